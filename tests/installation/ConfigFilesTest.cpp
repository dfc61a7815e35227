#include "installation/ConfigFiles.h"

#include <gtest/gtest.h>

#include "InstallationFixture.h"

namespace pelmorra {
namespace {

using Strings = std::vector<std::string>;

struct YamlCase {
    const char* name;
    const char* yaml;
    std::optional<std::string> prefix;
};

void PrintTo(const YamlCase& c, std::ostream* out)
{
    *out << c.name;
}

class LutrisYaml : public ::testing::TestWithParam<YamlCase> {};

TEST_P(LutrisYaml, GivesThePrefixOfTheGameSection)
{
    EXPECT_EQ(LutrisGamePrefix(GetParam().yaml, "/home/player"), GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LutrisYaml,
    ::testing::Values(
        YamlCase{"Plain", "game:\n  exe: x.exe\n  prefix: /home/player/Games/ut\n", "/home/player/Games/ut"},
        YamlCase{"SingleQuoted", "game:\n  prefix: '/home/player/It''s here' # comment\n", "/home/player/It's here"},
        YamlCase{"DoubleQuotedCrlf", "game:\r\n    prefix: \"/home/player/ut 2004\"\r\n", "/home/player/ut 2004"},
        YamlCase{"BareWithComment", "game:\n  prefix: /opt/pfx # where\n", "/opt/pfx"},
        YamlCase{"HomeShorthand", "game:\n  prefix: ~/Games/ut\n", "/home/player/Games/ut"},
        // only the game section's own keys count, not those of other sections or nested ones
        YamlCase{"OtherSection", "system:\n  prefix: /a\nwine:\n  prefix: /b\n", std::nullopt},
        YamlCase{"NestedKey", "game:\n  launch:\n    prefix: /nested\n  exe: x\n", std::nullopt},
        YamlCase{"AfterTheSectionEnds", "game:\n  exe: x\nprefix: /top\n", std::nullopt},
        YamlCase{"Relative", "game:\n  prefix: Games/ut\n", std::nullopt},
        YamlCase{"Empty", "", std::nullopt},
        YamlCase{"Garbage", "\x01\x02game: [\n\t- }}}\n  prefix: \"/unterminated\n", std::nullopt},
        YamlCase{"UnterminatedQuote", "game:\n  prefix: \"/unterminated\n", "/unterminated"}),
    [](const auto& info) { return std::string(info.param.name); });

std::string replaced(std::string text, const std::string& placeholder, const std::string& value)
{
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

struct VdfCase {
    const char* name;
    std::string vdf;
    Strings folders;
};

void PrintTo(const VdfCase& c, std::ostream* out)
{
    *out << c.name;
}

class SteamVdf : public ::testing::TestWithParam<VdfCase> {};

TEST_P(SteamVdf, ListsTheLibraryFoldersInFileOrder)
{
    EXPECT_EQ(SteamLibraryFolders(GetParam().vdf), GetParam().folders);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SteamVdf,
    ::testing::Values(
        VdfCase{"Current",
                replaced(replaced(test::fixture("homes/libraryfolders.vdf"), "@HOME@", "/home/player"), "@LIBRARY@",
                         "/mnt/games/SteamLibrary"),
                {"/home/player/.local/share/Steam", "/mnt/games/SteamLibrary"}},
        // the older form numbers the extra libraries on the top level
        VdfCase{"Older",
                "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n\t\"ContentStatsID\"\t\t\"-42\"\n"
                "\t\"1\"\t\t\"/mnt/games/Steam\"\n\t\"2\"\t\t\"/media/\\\"quoted\\\"\"\n}\n",
                {"/mnt/games/Steam", "/media/\"quoted\""}},
        VdfCase{"RelativeAndWindowsPathsSkipped",
                "\"libraryfolders\" { \"0\" { \"path\" \"D:\\\\Steam\" } \"1\" { \"path\" \"Steam\" } }", {}},
        VdfCase{"UnbalancedStopsAtTheBreak",
                "\"libraryfolders\" { \"0\" { \"path\" \"/first\" } } } \"1\" { \"path\" \"/after\" }", {"/first"}},
        VdfCase{"Unterminated", "\"libraryfolders\" { \"0\" { \"path\" \"/cut", {"/cut"}},
        VdfCase{"Binary", std::string("\0\x01\xff{{\"", 6), {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DesktopCase {
    const char* name;
    std::string entry;
    std::optional<Strings> arguments; // nothing: no launch at all
    std::string workingFolder;
};

void PrintTo(const DesktopCase& c, std::ostream* out)
{
    *out << c.name;
}

class DesktopEntries : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(DesktopEntries, GiveTheArgumentsOfTheEntrysExecLine)
{
    const auto launch = DesktopEntryLaunch(GetParam().entry);
    ASSERT_EQ(launch.has_value(), GetParam().arguments.has_value());
    if (launch) {
        EXPECT_EQ(launch->arguments, *GetParam().arguments);
        EXPECT_EQ(launch->workingFolder, GetParam().workingFolder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DesktopEntries,
    ::testing::Values(
        DesktopCase{"QuotedProgramFieldCodeDropped", test::fixture("homes/ut2004.desktop"),
                    Strings{"@HOME@/Games/UT2004 Community/System64/ut2004-bin-linux-amd64"}, ""},
        DesktopCase{"WorkingFolder", test::fixture("homes/ut-relative.desktop"),
                    Strings{"env", "SDL_VIDEODRIVER=x11", "./ut-bin"}, "@HOME@/UnrealTournament/System64"},
        // "\s" is a blank of the value, so it separates arguments like any other blank
        DesktopCase{"Escapes", "[Desktop Entry]\nExec=\"/games/UT GOTY/System/ut-bin\"\\s\"a \\\\\"b\\\\\" c\" %%\n",
                    Strings{"/games/UT GOTY/System/ut-bin", "a \"b\" c", "%%"}, ""},
        DesktopCase{"LocalisedExecIgnored", "[Desktop Entry]\nExec[de]=/x\nExec = /y %f\n", Strings{"/y"}, ""},
        DesktopCase{"OnlyInAnotherGroup", "[Desktop Action Play]\nExec=/z\n", std::nullopt, ""},
        DesktopCase{"Binary", std::string("\x7f" "ELF\0\0[Desktop Entry\n", 19), std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pelmorra
