// The command line's options: what each argument list asks for.
#include "commandline/Options.h"
#include "commandline/Output.h"
#include "installation/Editions.h"
#include "installation/SettingsView.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>

namespace pelmorra::test {
namespace {

using Args = std::vector<std::string>;
using Action = CommandLineOptions::Action;

// Home folder handed to every parse below, so a leading "~" in the HomeFolder cases is expected to
// become "/home/player".
const std::string kHome = "/home/player";

// Every test parses with kHome except WithoutAHomeFolderATildeStays, which calls ParseCommandLine
// itself with an empty home to check that nothing is expanded.
CommandLineOptions parse(const Args& arguments)
{
    return ParseCommandLine(arguments, kHome);
}

std::string upperCase(std::string_view text)
{
    std::string upper(text);
    // Each char is cast to unsigned char before std::toupper, because passing a negative char
    // value to it is undefined behaviour.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// What --edition says of a value it does not take: the table's names and numbers, as in
// "--edition takes ut2004, ut2003 or ut (or 0, 1 or 2), not "ut3"".
std::string editionRefusal(const std::string& value)
{
    std::string names;
    std::string numbers;
    // Builds the expected refusal from the edition table itself, so these tests follow the table
    // when editions are added or removed.
    for (GameEdition index = 0; index < kEditionCount; ++index) {
        // The first entry gets no separator, the last gets " or " and any other gets ", ". With
        // one edition only its name appears, with no separator.
        const std::string separator = index == 0 ? "" : index + 1 == kEditionCount ? " or " : ", ";
        names += separator + std::string(editionAt(index)->name);
        numbers += separator + std::to_string(index);
    }
    return "--edition takes " + names + " (or " + numbers + "), not \"" + value + "\"";
}

// Mixes the "--name value" and "--name=value" forms to show that both are read, and gives the
// edition by its number.
TEST(CommandLineOptions, ConvertWithEveryOverride)
{
    const auto options = parse({"--convert", "--watch", "--game-dir", "/games/UT2004", "--edition=1", "--option", "2",
                                "--destination=/shots", "--no-rename"});
    // ASSERT stops the test here, so the field checks never run on a parse that did not pick
    // Convert.
    ASSERT_EQ(options.action, Action::Convert);
    EXPECT_TRUE(options.watch);
    // Folders and files come with the system's separators throughout.
    EXPECT_EQ(options.gameFolder, nativePath("/games/UT2004"));
    EXPECT_EQ(options.edition, 1);
    EXPECT_EQ(options.option, 2);
    EXPECT_EQ(options.destination, nativePath("/shots"));
    // Compared with false rather than tested with EXPECT_FALSE: rename is optional, and this
    // checks that it holds false, which is not the same as being unset.
    EXPECT_EQ(options.rename, false);
    // No window options were given, so nothing is noted.
    EXPECT_TRUE(options.notes.empty());
}

TEST(CommandLineOptions, ConvertAloneOverridesNothing)
{
    const auto options = parse({"--convert"});
    ASSERT_EQ(options.action, Action::Convert);
    EXPECT_FALSE(options.watch);
    // Each override is an optional. The whole || is false only when every one of them is unset.
    EXPECT_FALSE(options.gameFolder || options.edition || options.option || options.destination || options.rename);
    // A later --rename undoes an earlier --no-rename, so the optional ends up holding true.
    EXPECT_EQ(parse({"--convert", "--no-rename", "--rename"}).rename, true) << "the last one counts";
}

TEST(CommandLineOptions, ChoicesAndGivenFilesAndFolders)
{
    // Files may sit among options after --convert, and "/more shots" stays one argument despite
    // its space. After "--", "-odd.bmp" is read as a file, not an option.
    const auto options = parse({"--convert", "--originals", "trash", "--stamp=sortable", "--format", "webp",
                                "--quality=75", "/shots/a.bmp", "/more shots", "--rename", "--", "-odd.bmp"});
    // The parser's problem text is streamed so that a failed assertion shows why the parse was
    // refused.
    ASSERT_EQ(options.action, Action::Convert) << options.problem;
    EXPECT_EQ(options.originals, Originals::Trash);
    EXPECT_EQ(options.stamp, StampPattern::Sortable);
    EXPECT_EQ(options.format, OutputFormat::WebP);
    EXPECT_EQ(options.quality, 75);
    EXPECT_EQ(options.rename, true);
    EXPECT_EQ(options.paths, (Args{nativePath("/shots/a.bmp"), nativePath("/more shots"), "-odd.bmp"}));
    const auto none = parse({"--convert"});
    // A choice stays unset unless its own option is given.
    EXPECT_FALSE(none.originals || none.stamp || none.format || none.quality);
    EXPECT_TRUE(none.paths.empty());
}

// Every edition of the table by its name in either letter case and by its number.
TEST(CommandLineOptions, EveryEditionByItsNameInAnyCaseOrItsNumber)
{
    for (GameEdition index = 0; index < kEditionCount; ++index) {
        const std::string_view name = editionAt(index)->name;
        // Each edition is tried in three spellings: its table name, the same name in upper case,
        // and its index as a decimal number. Each must resolve to the same index.
        for (const std::string& given : {std::string(name), upperCase(name), std::to_string(index)}) {
            const auto options = parse({"--convert", "--edition=" + given});
            ASSERT_EQ(options.action, Action::Convert) << given << ": " << options.problem;
            EXPECT_EQ(options.edition, index) << given;
        }
    }
    // The same three spellings are tried for each conversion mode. kConversionModeNames is indexed
    // by the mode number, hence the cast to size_t.
    for (int mode = 0; mode < kConversionModeCount; ++mode) {
        const std::string_view name = kConversionModeNames[static_cast<std::size_t>(mode)];
        for (const std::string& given : {std::string(name), upperCase(name), std::to_string(mode)})
            EXPECT_EQ(parse({"--convert", "--option", given}).option, mode) << given;
    }
}

// An expected std::nullopt means the selector was not given and must stay unset.
struct SelectorCase {
    const char* name;
    Args arguments;
    std::optional<int> edition;
    std::optional<int> option;
};

class SelectorNames : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(SelectorNames, GiveTheirItem)
{
    const auto options = parse(GetParam().arguments);
    ASSERT_EQ(options.action, Action::Convert) << options.problem;
    EXPECT_EQ(options.edition, GetParam().edition);
    EXPECT_EQ(options.option, GetParam().option);
}

// The lambda turns each case's name into the test's name, so names must be unique and made only of
// letters, digits and underscores. "LastOneCounts" shows that a later --edition=0 replaces an
// earlier "ut".
INSTANTIATE_TEST_SUITE_P(
    Arguments, SelectorNames,
    ::testing::Values(SelectorCase{"Ut2004", {"--convert", "--edition", "ut2004"}, 0, std::nullopt},
                      SelectorCase{"UT2003Upper", {"--convert", "--edition=UT2003"}, 1, std::nullopt},
                      SelectorCase{"UtMixed", {"--convert", "--edition", "Ut"}, 2, std::nullopt},
                      SelectorCase{"Beside", {"--convert", "--option=beside"}, std::nullopt, 0},
                      SelectorCase{"Destination", {"--convert", "--option", "Destination"}, std::nullopt, 1},
                      SelectorCase{"Move", {"--convert", "--option", "MOVE"}, std::nullopt, 2},
                      SelectorCase{"NameAndNumber", {"--convert", "--edition", "ut", "--option", "1"}, 2, 1},
                      SelectorCase{"LastOneCounts", {"--convert", "--edition", "ut", "--edition=0"}, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<SelectorCase>& info) { return std::string(info.param.name); });

// problem is the exact message expected, compared as a whole string.
struct ProblemCase {
    const char* name;
    Args arguments;
    std::string problem;
};

class Problems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(Problems, AreSaid)
{
    const auto options = parse(GetParam().arguments);
    // A refused parse must both report BadUsage and give exactly the expected text.
    EXPECT_EQ(options.action, Action::BadUsage);
    EXPECT_EQ(options.problem, GetParam().problem);
}

// The edition is refused when its number equals kEditionCount (one past the last index), when it
// is only a prefix of a name ("ut200"), when it has a leading zero ("01", though 1 is in range)
// and when it is empty after "=".
INSTANTIATE_TEST_SUITE_P(
    Arguments, Problems,
    ::testing::Values(
        ProblemCase{"UnknownEdition", {"--convert", "--edition", "ut3"}, editionRefusal("ut3")},
        ProblemCase{"EditionPastTheTable",
                    {"--convert", "--edition=" + std::to_string(kEditionCount)},
                    editionRefusal(std::to_string(kEditionCount))},
        ProblemCase{"EditionPartOfAName", {"--convert", "--edition", "ut200"}, editionRefusal("ut200")},
        ProblemCase{"EditionNumberWithZero", {"--convert", "--edition", "01"}, editionRefusal("01")},
        ProblemCase{"EmptyEdition", {"--convert", "--edition="}, editionRefusal("")},
        ProblemCase{"UnknownOption",
                    {"--convert", "--option", "copy"},
                    "--option takes beside, destination or move (or 0, 1 or 2), not \"copy\""},
        ProblemCase{"OptionNegative",
                    {"--convert", "--option=-1"},
                    "--option takes beside, destination or move (or 0, 1 or 2), not \"-1\""},
        ProblemCase{"StrayFile",
                    {"Shot00001.bmp"},
                    "\"Shot00001.bmp\" is not an option: give files and folders to convert after --convert "
                    "(--convert FILE|FOLDER...)"},
        ProblemCase{"StrayFolderBeforeConvert",
                    {"~/shots", "--convert"},
                    "\"~/shots\" is not an option: give files and folders to convert after --convert "
                    "(--convert FILE|FOLDER...)"},
        ProblemCase{"OptionWithoutDashes", {"convert"}, "unknown argument \"convert\"; did you mean --convert?"},
        ProblemCase{"WindowOptionWithoutItsValue",
                    {"--convert", "-platform"},
                    "-platform is an option of the window and needs a value"},
        ProblemCase{"WindowFlagWithAValue",
                    {"--convert", "-reverse=yes"},
                    "-reverse is an option of the window and takes no value"},
        ProblemCase{"SingleDashUnknown", {"--convert", "-fast"}, "unknown option \"-fast\""},
        ProblemCase{"GameFolderEmpty", {"--convert", "--game-dir="}, "--game-dir needs a folder"},
        ProblemCase{"EmptyFileWithoutConvert", {""}, "an empty file or folder name was given"}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

// An empty expected string stands for an unset option, because the test compares value_or("")
// against it.
struct HomeCase {
    const char* name;
    Args arguments;
    std::string gameFolder;
    std::string destination;
    Args paths;
};

class HomeFolder : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeFolder, StandsForALeadingTilde)
{
    const auto options = parse(GetParam().arguments);
    ASSERT_EQ(options.action, Action::Convert) << options.problem;
    EXPECT_EQ(options.gameFolder.value_or(""), nativePath(GetParam().gameFolder));
    EXPECT_EQ(options.destination.value_or(""), nativePath(GetParam().destination));
    // Expected files go through nativePath, as the parser hands back files with the system's
    // separators.
    Args paths;
    for (const std::string& path : GetParam().paths)
        paths.push_back(nativePath(path));
    EXPECT_EQ(options.paths, paths);
}

// "~" alone and "~/" both expand, the latter keeping its trailing slash. "~other" and a tilde
// inside a path stay as given.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HomeFolder,
    ::testing::Values(
        HomeCase{"GameFolderAfterEquals", {"--convert", "--game-dir=~/.ut2004"}, "/home/player/.ut2004", "", {}},
        HomeCase{
            "DestinationAfterEquals", {"--convert", "--destination=~/Pictures/UT"}, "", "/home/player/Pictures/UT", {}},
        HomeCase{"QuotedDestination", {"--convert", "--destination", "~/shots"}, "", "/home/player/shots", {}},
        HomeCase{
            "HomeItself", {"--convert", "--destination=~", "--game-dir", "~/"}, "/home/player/", "/home/player", {}},
        HomeCase{"AnotherUsersHomeStays", {"--convert", "--game-dir=~other/ut"}, "~other/ut", "", {}},
        HomeCase{"TildeInsideStays", {"--convert", "--destination=/shots/~/x"}, "", "/shots/~/x", {}},
        HomeCase{"GivenFiles",
                 {"--convert", "~/Shot00001.bmp", "~", "shots/~/a.bmp", "--", "~/-odd.bmp"},
                 "",
                 "",
                 {"/home/player/Shot00001.bmp", "~", "shots/~/a.bmp", "/home/player/-odd.bmp"}}),
    [](const ::testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

TEST(CommandLineOptions, WithoutAHomeFolderATildeStays)
{
    // An empty home folder leaves every tilde as it is, in options and in files alike.
    const auto options = ParseCommandLine({"--convert", "--game-dir=~/ut", "~/a.bmp"}, "");
    EXPECT_EQ(options.gameFolder, nativePath("~/ut"));
    EXPECT_EQ(options.paths, Args{nativePath("~/a.bmp")});
}

struct WindowCase {
    const char* name;
    Args arguments;
    // notes holds the exact lines expected, in the order the window options appear.
    Args notes;
    Args paths;
};

class WindowOptionsWithConvert : public ::testing::TestWithParam<WindowCase> {};

// A launcher that always gives Qt's options still converts; what it gave is said to have no effect.
TEST_P(WindowOptionsWithConvert, AreNotedAndPassedOverWithTheirValues)
{
    const auto options = parse(GetParam().arguments);
    ASSERT_EQ(options.action, Action::Convert) << options.problem;
    EXPECT_EQ(options.notes, GetParam().notes);
    EXPECT_EQ(options.paths, GetParam().paths);
}

// A note is the window option as given, then its value after a space if it takes one, then this
// suffix.
const std::string kIgnored = " is an option of the window; it has no effect on a conversion and is ignored";

// A window option is accepted before --convert, unlike a stray file, and with two dashes too. Its
// value ("Shots") is consumed, so it never lands among the files. A flag such as -reverse consumes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowOptionsWithConvert,
    ::testing::Values(
        WindowCase{"PlatformAfter", {"--convert", "-platform", "offscreen"}, {"-platform offscreen" + kIgnored}, {}},
        WindowCase{"StyleBefore", {"-style=Fusion", "--convert"}, {"-style=Fusion" + kIgnored}, {}},
        WindowCase{"TwoDashes", {"--convert", "--display", ":1"}, {"--display :1" + kIgnored}, {}},
        WindowCase{"Flag", {"--convert", "-reverse"}, {"-reverse" + kIgnored}, {}},
        WindowCase{"BesideFiles",
                   {"--convert", "a.bmp", "-qwindowtitle", "Shots", "b.bmp"},
                   {"-qwindowtitle Shots" + kIgnored},
                   {"a.bmp", "b.bmp"}},
        WindowCase{"Several",
                   {"-platform", "xcb", "--convert", "-stylesheet", "look.qss"},
                   {"-platform xcb" + kIgnored, "-stylesheet look.qss" + kIgnored},
                   {}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

struct RouteCase {
    const char* name;
    Args arguments;
    // window is the expected result of OpensTheWindow, and platformChosen that of
    // ChoosesQtPlatform, for the same arguments.
    bool window;
    bool platformChosen;
};

class Routing : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routing, OpensTheWindowOnlyForNoArgumentsOrQtsOwn)
{
    EXPECT_EQ(OpensTheWindow(GetParam().arguments), GetParam().window);
    EXPECT_EQ(ChoosesQtPlatform(GetParam().arguments), GetParam().platformChosen);
}

// "--platform=offscreen" counts as choosing a platform, but "-platformtheme" does not. In "-style
// -platform", "-platform" is the style's value. A lone "-platform" lacks its value, so the window
// does not open.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Routing,
    ::testing::Values(RouteCase{"None", {}, true, false}, RouteCase{"Platform", {"-platform", "offscreen"}, true, true},
                      RouteCase{"PlatformJoined", {"--platform=offscreen"}, true, true},
                      RouteCase{"StyleAndFlag", {"-style", "Fusion", "-reverse"}, true, false},
                      RouteCase{"PlatformTheme", {"-platformtheme", "gtk3"}, true, false},
                      RouteCase{"StyleNamedPlatform", {"-style", "-platform"}, true, false},
                      RouteCase{"ValueMissing", {"-platform"}, false, false},
                      RouteCase{"Convert", {"--convert"}, false, false},
                      RouteCase{"PlatformAndConvert", {"-platform", "offscreen", "--convert"}, false, true},
                      RouteCase{"StrayFile", {"Shot00001.bmp"}, false, false},
                      RouteCase{"HelpWins", {"-style", "--help"}, false, false},
                      RouteCase{"UnknownSingleDash", {"-fast"}, false, false}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    Args arguments;
    Action action;
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, GivesTheAction)
{
    const auto options = parse(GetParam().arguments);
    EXPECT_EQ(options.action, GetParam().action);
    // A problem text is given exactly when the action is BadUsage, and is empty for every other
    // action.
    EXPECT_EQ(options.problem.empty(), GetParam().action != Action::BadUsage) << options.problem;
}

// --help and --version win over arguments that would otherwise be refused. --watch needs
// --convert, and once --watch is given, files are refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Usage,
    ::testing::Values(
        UsageCase{"Help", {"--help"}, Action::Help}, UsageCase{"ShortHelp", {"-h"}, Action::Help},
        UsageCase{"HelpWinsOverBadUsage", {"--bogus", "--help"}, Action::Help},
        UsageCase{"Version", {"--version"}, Action::Version},
        UsageCase{"VersionWinsOverAStrayFile", {"Shot00001.bmp", "--version"}, Action::Version},
        UsageCase{"UnknownOption", {"--convert", "--bogus"}, Action::BadUsage},
        UsageCase{"WatchWithoutConvert", {"--watch"}, Action::BadUsage},
        UsageCase{"PlainWord", {"convert"}, Action::BadUsage},
        UsageCase{"EditionOutOfRange", {"--convert", "--edition", std::to_string(kEditionCount)}, Action::BadUsage},
        UsageCase{"OptionNotANumber", {"--convert", "--option", "one"}, Action::BadUsage},
        UsageCase{"MissingValue", {"--convert", "--game-dir"}, Action::BadUsage},
        UsageCase{"EmptyFolder", {"--convert", "--destination="}, Action::BadUsage},
        UsageCase{"ValueOnAFlag", {"--convert=yes"}, Action::BadUsage},
        UsageCase{"ValueOnVersion", {"--convert", "--version=1"}, Action::BadUsage},
        UsageCase{"OriginalsUnknown", {"--convert", "--originals", "shred"}, Action::BadUsage},
        UsageCase{"StampUnknown", {"--convert", "--stamp=iso"}, Action::BadUsage},
        UsageCase{"FormatUnknown", {"--convert", "--format", "gif"}, Action::BadUsage},
        UsageCase{"QualityZero", {"--convert", "--quality", "0"}, Action::BadUsage},
        UsageCase{"QualityTooHigh", {"--convert", "--quality=101"}, Action::BadUsage},
        UsageCase{"QualityMissing", {"--convert", "--quality"}, Action::BadUsage},
        UsageCase{"QualityHighest", {"--convert", "--quality", "100"}, Action::Convert},
        UsageCase{"FileBeforeConvert", {"a.bmp", "--convert"}, Action::BadUsage},
        UsageCase{"EmptyFileName", {"--convert", ""}, Action::BadUsage},
        UsageCase{"FilesWithWatch", {"--convert", "--watch", "a.bmp"}, Action::BadUsage},
        UsageCase{"SeparatorBeforeConvert", {"--", "a.bmp"}, Action::BadUsage},
        UsageCase{"LoneDash", {"--convert", "-"}, Action::BadUsage},
        UsageCase{"FileAfterConvert", {"--convert", "a.bmp"}, Action::Convert}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The usage text, from which the readme and the man page are made, lists every option the command
// line reads and every name of an edition and of a conversion option.
TEST(UsageText, ListsEveryOptionAndEveryName)
{
    // The program name given here appears in the usage text, but the checks below do not depend on
    // it.
    const std::string usage = UsageText("Pelmorra");
    for (const std::string_view option : CommandLineOptionNames()) {
        // The leading newline and two spaces require the option to start an indented line, and the
        // trailing space requires it to be followed by more text. A mere mention elsewhere in the
        // text does not pass.
        const std::string line = "\n  " + std::string(option) + " ";
        EXPECT_NE(usage.find(line), std::string::npos) << option;
    }
    for (const Edition& edition : kEditions) {
        // Each edition name must appear followed by " or ", and each caption must appear
        // somewhere.
        EXPECT_NE(usage.find(std::string(edition.name) + " or "), std::string::npos) << edition.name;
        EXPECT_NE(usage.find(edition.caption), std::string::npos) << edition.caption;
    }
    for (const std::string_view mode : kConversionModeNames)
        EXPECT_NE(usage.find(std::string(mode) + " or "), std::string::npos) << mode;
    // Builds the synopsis line from the table: the first name follows a space and each later one a
    // '|', giving "  --edition ut2004|ut2003|ut" for three editions.
    std::string editionLine = "  --edition";
    for (const Edition& edition : kEditions) {
        // The first entry is found by address, comparing against kEditions.front().
        editionLine += &edition == &kEditions.front() ? ' ' : '|';
        editionLine += edition.name;
    }
    EXPECT_NE(usage.find(editionLine + "\n"), std::string::npos) << usage;
    // The option line is written out here rather than built from kConversionModeNames, so it must
    // change by hand if the modes change.
    EXPECT_NE(usage.find("  --option beside|destination|move\n"), std::string::npos) << usage;
}

TEST(ProgressBar, FillsWithTheFilesAndFitsTheTerminal)
{
    // At a width of 80 the bar has 26 cells between its brackets, and it is followed by
    // "done/total" and the file name.
    EXPECT_EQ(ProgressBarText(0, 4, "Shot00001.bmp", 80), "[..........................] 0/4 Shot00001.bmp");
    // 2 of 4 files fills half the cells: 26 × 2 / 4 = 13 '#' and 13 '.'.
    EXPECT_EQ(ProgressBarText(2, 4, "Shot00002.bmp", 80), "[#############.............] 2/4 Shot00002.bmp");
    EXPECT_EQ(ProgressBarText(4, 4, "Shot00004.bmp", 80), "[##########################] 4/4 Shot00004.bmp");
    // A 200-character name is cut so the whole line is 39 characters, one less than the terminal
    // width of 40.
    EXPECT_EQ(ProgressBarText(1, 3, std::string(200, 'x'), 40).size(), 39u);
}

} // namespace
} // namespace pelmorra::test
