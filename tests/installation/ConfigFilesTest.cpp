/*
 * Tests the text readers that find installed games in launcher files. LutrisGameFile takes a game
 * file's text and a home folder and may give a game with a prefix and an exe. HeroicInstalledGames
 * and HeroicWinePrefix read two separate JSON texts linked by the app name. SteamLibraryFolders
 * lists library paths from a VDF text, and DesktopEntryLaunch splits an entry's Exec line into
 * arguments and a working folder. Each parameterised suite names its cases through PrintTo and a
 * name lambda, so a failure shows the case name rather than the raw text. Many cases feed
 * malformed, binary or relative input and expect an empty result.
 */
#include "installation/ConfigFiles.h"

#include <gtest/gtest.h>

#include "InstallationFixture.h"

namespace pelmorra {
namespace {

using Strings = std::vector<std::string>;

// One row of the game-file table: the case name, the file's text, and the expected prefix, which
// is empty when the reader must find none.
struct YamlCase {
    const char* name;
    const char* yaml;
    std::optional<std::string> prefix;
};

// gtest finds this overload by argument-dependent lookup; printing only the name keeps the raw
// file text out of failure messages.
void PrintTo(const YamlCase& c, std::ostream* out)
{
    *out << c.name;
}

class LutrisYaml : public ::testing::TestWithParam<YamlCase> {};

TEST_P(LutrisYaml, GivesThePrefixOfTheGameSection)
{
    // A missing game is mapped to nullopt, so one comparison covers both outcomes. HomeShorthand
    // expects ~ to be expanded against the home passed here: ~/Games/ut gives
    // /home/player/Games/ut. Relative shows that a prefix must be absolute to count.
    const auto game = LutrisGameFile(GetParam().yaml, "/home/player");
    EXPECT_EQ(game ? std::optional(game->prefix) : std::nullopt, GetParam().prefix);
}

// The last argument makes each case's name its test name, so names must stay unique and made of
// letters, digits and underscores.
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
        YamlCase{"Relative", "game:\n  prefix: Games/ut\n", std::nullopt}, YamlCase{"Empty", "", std::nullopt},
        YamlCase{"Garbage", "\x01\x02game: [\n\t- }}}\n  prefix: \"/unterminated\n", std::nullopt},
        YamlCase{"GameIsNoSection", "game: /home/player/Games/ut\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Lutris's own files, written by PyYAML (fixtures/homes/lutris-games.py).
TEST(LutrisYaml, ReadsWhatPyYamlWritesEscapedAndFolded)
{
    // Both fixtures give the same fields in different YAML forms. The folded one expects the exe
    // kept relative, exactly as it stands in the file, while the prefix is absolute.
    const struct {
        const char* fixture;
        LutrisGame expected;
    } cases[] = {
        {"homes/lutris-escaped.yml",
         {"/home/player/Games/Jeux vid\u00e9o/ut2004",
          "/home/player/Games/Jeux vid\u00e9o/ut2004/drive_c/Jeux/Epic/Unreal Tournament 2004/System/UT2004.exe"}},
        {"homes/lutris-folded.yml",
         {"/home/player/Games/Unreal Tournament 2004 Game of the Year Edition with every bonus pack",
          "drive_c/Jeux/Epic/Unreal Tournament 2004/System/UT2004.exe"}},
    };
    for (const auto& c : cases) {
        // LutrisGameFile is given the fixture's contents, as in the table above, not a path.
        const auto game = LutrisGameFile(test::fixture(c.fixture), "/home/player");
        ASSERT_TRUE(game) << c.fixture;
        EXPECT_EQ(game->prefix, c.expected.prefix) << c.fixture;
        EXPECT_EQ(game->exe, c.expected.exe) << c.fixture;
    }
}

TEST(HeroicJson, GivesTheInstalledGogGamesAndTheirPrefixes)
{
    // The fixture must yield exactly one installed entry. Its appName is then the key for
    // HeroicWinePrefix in the separate games config, and other keys give nothing.
    const std::vector<HeroicGame> games = HeroicInstalledGames(test::fixture("homes/heroic-installed.json"));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].appName, "1207658691");
    EXPECT_EQ(games[0].platform, "windows");
    EXPECT_EQ(games[0].installPath, "/home/player/Games/Heroic/Unreal Tournament 2004");

    const std::string config = test::fixture("homes/heroic-gamesconfig.json");
    EXPECT_EQ(HeroicWinePrefix(config, "1207658691"),
              "/home/player/Games/Heroic/Prefixes/default/Unreal Tournament 2004");
    EXPECT_EQ(HeroicWinePrefix(config, "version"), std::nullopt);
    EXPECT_EQ(HeroicWinePrefix(config, "1"), std::nullopt);
}

TEST(HeroicJson, SkipsWhatIsNoInstalledGame)
{
    // Each input lacks a usable entry: empty or non-JSON text, an array top level, installed as an
    // object, an entry with a relative install path, one with no appName, and a bare number.
    for (const char* json : {"", "not json", "[]", "{\"installed\": {}}",
                             "{\"installed\": [{\"appName\": \"1\", \"install_path\": \"relative\"},"
                             " {\"install_path\": \"/no/name\"}, 7]}"})
        EXPECT_TRUE(HeroicInstalledGames(json).empty()) << json;
    // A relative winePrefix is rejected just as a relative install path is.
    EXPECT_EQ(HeroicWinePrefix("{\"1\": {\"winePrefix\": \"Games/relative\"}}", "1"), std::nullopt);
}

// Replaces every occurrence, resuming the search after the inserted value, so a value that
// contains the placeholder is not expanded again. For example, "@HOME@/x @HOME@" gives
// "/home/player/x /home/player".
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

// The folders must come back in the order they appear in the text.
TEST_P(SteamVdf, ListsTheLibraryFoldersInFileOrder)
{
    EXPECT_EQ(SteamLibraryFolders(GetParam().vdf), GetParam().folders);
}

// Older: only numbered top-level keys are libraries, and an escaped quote is decoded. Windows and
// relative paths are dropped. A surplus closing brace ends the parse, losing /after. A value cut
// off by the end of the text is still kept.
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
                "\"libraryfolders\" { \"0\" { \"path\" \"D:\\\\Steam\" } \"1\" { \"path\" \"Steam\" } }",
                {}},
        VdfCase{"UnbalancedStopsAtTheBreak",
                "\"libraryfolders\" { \"0\" { \"path\" \"/first\" } } } \"1\" { \"path\" \"/after\" }",
                {"/first"}},
        VdfCase{"Unterminated", "\"libraryfolders\" { \"0\" { \"path\" \"/cut", {"/cut"}},
        VdfCase{"Binary", std::string("\0\x01\xff{{\"", 6), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One Exec-line case. workingFolder is empty when the entry names none.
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
    // Whether a launch was found must match first; only then is the expected list dereferenced.
    const auto launch = DesktopEntryLaunch(GetParam().entry);
    ASSERT_EQ(launch.has_value(), GetParam().arguments.has_value());
    if (launch) {
        EXPECT_EQ(launch->arguments, *GetParam().arguments);
        EXPECT_EQ(launch->workingFolder, GetParam().workingFolder);
    }
}

// The quoted program stays one argument and the field code after it is dropped. @HOME@ is compared
// as written, because the fixtures are used unsubstituted. LocalisedExecIgnored also shows that
// blanks around "=" are allowed and that %f is dropped.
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
        DesktopCase{"Binary",
                    std::string("\x7f"
                                "ELF\0\0[Desktop Entry\n",
                                19),
                    std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pelmorra
