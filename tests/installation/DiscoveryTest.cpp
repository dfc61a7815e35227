/*
 * Tests how the game folder is found and shown. DetectOwnInstallation probes around the program's
 * own folder. LocateInstallation reads the selected edition's map-file open command from a
 * registry and falls back to a default folder on drive c. SearchButtonClick adds the destination
 * and an information dialog. FakeView, FakeRegistry and ScriptedDialogs all write to one EventLog,
 * so tests check both the view's fields and the exact sequence of calls. Editions 0, 1 and 2 go
 * with UT2004, UT2003 and UnrealTournament here, and -1 selects none.
 */
#include "installation/Discovery.h"

#include <gtest/gtest.h>

#include "InstallationFixture.h"
#include "platform/Error.h"
#include "platform/Paths.h"

namespace pelmorra {
namespace {

using test::EventLog;

// ---- Detection around the program's own folder ------------------------------------------------

struct DetectionCase {
    const char* name;
    std::vector<const char*> files; // below <games>/UT/System/, the program's folder
    bool found;
    // "before" means the preset folder must stay untouched.
    const char* gameFolder; // relative to <games>/, "P" for the program's folder
    int edition;
    // The exact handler calls expected, with order and repeats.
    EventLog handlers;
};

void PrintTo(const DetectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Detection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(Detection, FindsTheGameAroundTheProgram)
{
    const DetectionCase& c = GetParam();
    test::TempFolder games;
    // The program folder ends in a separator, which is trimmed before the call below.
    const std::string program = games / "UT/System/";
    test::makeFolders(program);
    for (const char* file : c.files) {
        test::makeFolders(paths::folderPart(program + file));
        // Files are real, so a folder that only bears an executable's name can be told apart from
        // one.
        test::writeFile(program + file, "MZ");
    }
    EventLog log;
    test::FakeView view(log);
    // Preset so that a failed search can be seen to leave the folder alone.
    view.gameFolder = "before";

    // The folder is given without its separator, as the executable's folder may come.
    const bool found = DetectOwnInstallation(view, program.substr(0, program.size() - 1));

    EXPECT_EQ(found, c.found);
    // Maps the case's code to a full path: "P" is the program folder, "before" the preset,
    // anything else lies below games.
    const std::string expectedFolder = std::string(c.gameFolder) == "P"        ? program
                                       : std::string(c.gameFolder) == "before" ? "before"
                                                                               : games / c.gameFolder;
    EXPECT_EQ(view.gameFolder, expectedFolder);
    EXPECT_EQ(view.editionIndex, c.edition);
    // The edition stays open for the user to choose only when nothing was found.
    EXPECT_EQ(view.choosable, !c.found);
    EXPECT_EQ(log, c.handlers);
}

INSTANTIATE_TEST_SUITE_P(
    OwnFolder, Detection,
    ::testing::Values(
        // check A: the game's system folder below the program; mixed letter case on disk
        DetectionCase{
            "CheckA", {"SYSTEM/ut2003.EXE"}, true, "P", 1, {"RadioGroupVersionClick 1", "RadioGroupVersionClick 1"}},
        // check B: the program sits in the game's System folder; the parent has no separator
        DetectionCase{"CheckB",
                      {"UnrealTournament.exe"},
                      true,
                      "UT",
                      2,
                      {"RadioGroupVersionClick 2", "RadioGroupVersionClick 2"}},
        // editions are tried 2, 1, 0 and check A before check B: the last hit wins
        DetectionCase{"LastHitWins",
                      {"System/UnrealTournament.exe", "UT2003.exe", "System/UT2004.exe"},
                      true,
                      "P",
                      0,
                      {"RadioGroupVersionClick 2", "RadioGroupVersionClick 1", "RadioGroupVersionClick 0",
                       "RadioGroupVersionClick 0"}},
        DetectionCase{
            "CheckBAfterCheckA", {"System/UT2004.exe", "ut2004.exe"}, true, "UT", 0, {"RadioGroupVersionClick 0"}},
        // a folder named like the executable is no hit
        DetectionCase{"NothingFound", {"UT2004.exe/readme.txt"}, false, "before", 0, {"RadioGroupVersionClick 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The cutting rule -------------------------------------------------------------------------

TEST(FolderOfAssociationCommand, KeepsTheCommandUpToItsSecondToLastBackslash)
{
    // The command, quotes and arguments included, is cut after its second-to-last backslash. In
    // C:\UT2004\System\UT2004.exe %1 the backslashes follow C:, UT2004 and System, which leaves
    // C:\UT2004\. A leading quote is not kept.
    const struct {
        const char* command;
        const char* folder;
    } cases[] = {
        {"C:\\UT2004\\System\\UT2004.exe %1", "C:\\UT2004\\"},
        {"\"C:\\UT2004\\System\\UT2004.exe\" \"%1\"", "C:\\UT2004\\"},
        {"%ProgramFiles%\\UT2003\\System\\UT2003.exe", "%ProgramFiles%\\UT2003\\"},
        {"C:\\Games\\Unreal Tournament\\System\\UnrealTournament.exe %1", "C:\\Games\\Unreal Tournament\\"},
        {"D:\\System\\UT2004.exe", "D:\\"},
        // fewer than two backslashes: no folder
        {"C:\\UT2004.exe %1", ""},
        {"UT2004.exe %1", ""},
        {"\\UT2004.exe", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderOfAssociationCommand(c.command), c.folder) << c.command;
}

// ---- Lookup in the registry and the default install folder ------------------------------------

class Lookup : public ::testing::Test {
protected:
    Lookup() { view.gameFolder = "before"; }

    // Sets the edition, then runs the lookup against the fake registry and the temporary prefix's
    // drives.
    bool locate(int edition)
    {
        view.editionIndex = edition;
        return LocateInstallation(view, registry, prefix.drives());
    }
    void installDefault(const std::string& relative)
    {
        test::makeFolders(paths::folderPart(prefix.onDrive('c', relative)));
        test::writeFile(prefix.onDrive('c', relative), "MZ");
    }

    test::TemporaryPrefix prefix;
    // Declared before view and registry, which take it at construction, because members initialise
    // in declaration order.
    EventLog log;
    test::FakeView view{log};
    test::FakeRegistry registry{log};
};

TEST_F(Lookup, RegistryCommandGivesTheGameFolder)
{
    const struct {
        const char* command;
        std::string folder;
    } cases[] = {
        {"C:\\UT2004\\System\\UT2004.exe %1", prefix.onDrive('c', "UT2004/")},
        {"\"C:\\UT2004\\System\\UT2004.exe\" \"%1\"", prefix.onDrive('c', "UT2004/")},
        {"%ProgramFiles%\\UT2004\\System\\UT2004.exe", "%ProgramFiles%\\UT2004\\"},
    };
    for (const auto& c : cases) {
        // A C: command resolves into the prefix's drive c with "/" separators. A %ProgramFiles%
        // command is kept as Windows text.
        registry.values["\\UT2004.Map\\Shell\\open\\command"] = c.command;
        EXPECT_TRUE(locate(0)) << c.command;
        EXPECT_EQ(view.gameFolder, c.folder) << c.command;
    }
}

TEST_F(Lookup, CommandWithoutAFolderFallsBackToTheDefaultFolder)
{
    registry.values["\\UT2003.Map\\Shell\\open\\command"] = "UT2003.exe %1";
    // A command with no folder fails without touching the view until the default folder holds the
    // executable. That folder is found despite its letter case, and the result has no trailing
    // separator.
    EXPECT_FALSE(locate(1));
    EXPECT_EQ(view.gameFolder, "before");

    installDefault("ut2003/SYSTEM/ut2003.exe");
    EXPECT_TRUE(locate(1));
    EXPECT_EQ(view.gameFolder, prefix.onDrive('c', "UT2003"));
}

TEST_F(Lookup, DefaultFolderCountsOnlyWithItsExecutable)
{
    // The key exists without a value: no error, the default folder is tried.
    registry.values["\\Unreal.Map\\Shell\\open\\command"] = "";
    // An empty System folder, with no executable, does not count.
    test::makeFolders(prefix.onDrive('c', "UnrealTournament/System"));
    EXPECT_FALSE(locate(2));
    EXPECT_EQ(view.gameFolder, "before");

    installDefault("UnrealTournament/System/UnrealTournament.exe");
    EXPECT_TRUE(locate(2));
    EXPECT_EQ(view.gameFolder, prefix.onDrive('c', "UnrealTournament"));
}

TEST_F(Lookup, ValueOfAnotherTypeEndsTheLookupBeforeTheDefaultFolder)
{
    installDefault("UT2004/System/UT2004.exe");
    registry.notText.push_back("\\UT2004.Map\\Shell\\open\\command");
    try {
        // A value that is not text raises Error before the default folder is tried, even though
        // the default install exists.
        locate(0);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for ''");
    }
    EXPECT_EQ(view.gameFolder, "before");
}

TEST_F(Lookup, NoEditionSelectedFindsNothing)
{
    installDefault("UT2004/System/UT2004.exe");
    // With no edition selected, nothing is read or logged.
    EXPECT_FALSE(locate(-1));
    EXPECT_TRUE(log.empty());
}

TEST_F(Lookup, ReadsTheWinePrefixRegistry)
{
    prefix.installFixtureRegistry();
    // Reads the prefix's own registry files. The fixture holds one command per edition, giving the
    // three folders below.
    WineRegistry wine(prefix.path());
    const std::string expected[] = {prefix.onDrive('c', "UT2004/"), "%ProgramFiles%\\UT2003\\",
                                    prefix.onDrive('c', "UnrealTournament/")};
    for (int edition = 0; edition < static_cast<int>(std::size(expected)); ++edition) {
        view.editionIndex = edition;
        EXPECT_TRUE(LocateInstallation(view, wine, prefix.drives()));
        EXPECT_EQ(view.gameFolder, expected[edition]);
    }
}

// ---- The Search button ----------------------------------------------------------------------

TEST_F(Lookup, SearchButtonSetsTheDestinationBelowTheFoundFolder)
{
    test::ScriptedDialogs dialogs(log, test::ScriptedDialogs::OnlyExpected);
    view.destination = "/old/";
    // Found through the default folder, so the destination is the found folder plus ScreenShots/,
    // with a separator added.
    installDefault("UT2004/System/UT2004.exe");
    SearchButtonClick(view, registry, prefix.drives(), dialogs);
    EXPECT_EQ(view.gameFolder, prefix.onDrive('c', "UT2004"));
    EXPECT_EQ(view.destination, prefix.onDrive('c', "UT2004/ScreenShots/"));

    registry.values["\\UT2004.Map\\Shell\\open\\command"] = "C:\\Games\\UT2004\\System\\UT2004.exe";
    // A registry command now takes precedence over the default folder that is still installed.
    SearchButtonClick(view, registry, prefix.drives(), dialogs);
    EXPECT_EQ(view.gameFolder, prefix.onDrive('c', "Games/UT2004/"));
    EXPECT_EQ(view.destination, prefix.onDrive('c', "Games/UT2004/ScreenShots/"));
    dialogs.verifyAllAsked();
}

TEST_F(Lookup, SearchButtonTellsWhenNothingIsFound)
{
    test::ScriptedDialogs dialogs(log, test::ScriptedDialogs::OnlyExpected);
    // On failure, the dialog is the only effect; the folder and destination stay as they were.
    dialogs.expectInformation("UT/UT2003/UT2004 information Not found in registry or at default install location");
    view.editionIndex = 1;
    view.destination = "/old/";
    SearchButtonClick(view, registry, prefix.drives(), dialogs);
    EXPECT_EQ(view.gameFolder, "before");
    EXPECT_EQ(view.destination, "/old/");
    dialogs.verifyAllAsked();
}

// ---- Texts ----------------------------------------------------------------------------------

TEST(FoundQuestion, JoinsCaptionAndFolderWithTwoBlanksBeforeOr)
{
    EXPECT_EQ(
        FoundQuestion(2, "/games/ut/"),
        "Found Unreal Tournament in /games/ut/.  Choose \"Yes\" to use this directory,  or \"No\" to keep looking?");
}

TEST(OptionZeroCaption, NamesTheEditionsScreenshotFolder)
{
    const std::string designed = "Convert to jpg and leave in system folder";
    // editions 1 and 2 leave the designed lower-case word alone
    EXPECT_EQ(OptionZeroCaption(designed, 2), designed);
    const std::string ut2004 = OptionZeroCaption(designed, 0);
    EXPECT_EQ(ut2004, "Convert to jpg and leave in ScreenShots folder");
    EXPECT_EQ(OptionZeroCaption(ut2004, 0), ut2004);
    EXPECT_EQ(OptionZeroCaption(ut2004, 1), "Convert to jpg and leave in System folder");
    // Edition 0 turns each spelling of System into ScreenShots but keeps the lower-case
    // screenshots. Any other edition, -1 included, turns ScreenShots in any case into System.
    EXPECT_EQ(OptionZeroCaption("SYSTEM or screenshots, System", 0), "ScreenShots or screenshots, ScreenShots");
    EXPECT_EQ(OptionZeroCaption("SCREENSHOTS and ScreenShots", -1), "System and System");
}

} // namespace
} // namespace pelmorra
