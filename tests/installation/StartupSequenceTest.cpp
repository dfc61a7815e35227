/*
 * Runs RunStartupSequence against a fake view, scripted dialogs, a fake registry and an
 * update-check callback, all logging to one event log, and checks the values the view ends with
 * and the order of events. The sequence loads Pelmorra.INI from the program folder and runs the
 * update check when the settings enable it. It lets an installation found around the program
 * override the stored folder. Otherwise it asks about an invalid stored folder, or searches every
 * edition through the registry and default folders and offers each one found until the player
 * answers Yes. installGame writes a stub executable, and the tests use it to make a folder look
 * like an installation.
 */
#include "installation/StartupSequence.h"

#include <gtest/gtest.h>

#include "InstallationFixture.h"
#include "installation/Discovery.h"
#include "platform/Error.h"
#include "platform/Paths.h"

namespace pelmorra {
namespace {

using test::EventLog;

// Keys the fake registry is given values for, one per edition, so that the search finds an
// installation there.
const char* const kUT2004Key = "\\UT2004.Map\\Shell\\open\\command";
const char* const kUT2003Key = "\\UT2003.Map\\Shell\\open\\command";
const char* const kUTKey = "\\Unreal.Map\\Shell\\open\\command";

class Startup : public ::testing::Test {
protected:
    // The program folder must exist before run writes or reads the settings file in it.
    Startup() { test::makeFolders(program); }
    void TearDown() override { dialogs.verifyAllAsked(); }

    void run()
    {
        // The executable lies in the program folder, so the settings file is program +
        // "Pelmorra.INI". The callback only records when the update check ran.
        RunStartupSequence(view, dialogs, registry, prefix.drives(), program + "Pelmorra",
                           [this] { log.push_back("update check"); });
    }
    void writeSettings(const std::string& content) { test::writeFile(program + "Pelmorra.INI", content); }
    // Only the file's presence matters, so its contents are a two-byte stub, and the folder is
    // returned for use in expectations.
    std::string installGame(const std::string& folder, const std::string& executable)
    {
        test::makeFolders(paths::folderPart(folder + executable));
        test::writeFile(folder + executable, "MZ");
        return folder;
    }
    // Entries of the log that are questions, in order.
    EventLog questions() const
    {
        EventLog asked;
        for (const std::string& entry : log)
            if (entry.starts_with("confirm: ") || entry.starts_with("information: "))
                asked.push_back(entry);
        return asked;
    }

    test::TempFolder root;
    std::string program = root / "app/";
    std::string games = root / "games/";
    test::TemporaryPrefix prefix;
    EventLog log;
    test::FakeView view{log};
    test::ScriptedDialogs dialogs{log, test::ScriptedDialogs::OnlyExpected};
    test::FakeRegistry registry{log};
};

// With no settings and no installation, every edition is searched and none is offered. The
// sequence ends on the last edition with the root folder, leaves the choice open and writes no
// settings file.
TEST_F(Startup, FirstStartWithNothingFoundEndsOnTheLastEditionAndTheRootFolder)
{
    run();
    EXPECT_EQ(view.editionIndex, kEditionCount - 1);
    EXPECT_EQ(view.option, 0);
    EXPECT_EQ(view.gameFolder, test::nativePath("/"));
    EXPECT_EQ(view.destination, test::nativePath("/ScreenShots/"));
    EXPECT_TRUE(view.choosable);
    // DetectOwnInstallation's refresh, then every edition in turn looked up in the registry.
    EventLog expected{"RadioGroupVersionClick 0"};
    for (GameEdition index = 0; index < kEditionCount; ++index) {
        if (index > 0)
            expected.push_back("RadioGroupVersionClick " + std::to_string(index));
        expected.push_back("registry: " + std::string(editionAt(index)->registryKey));
    }
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(test::entryExists(program + "Pelmorra.INI"));
}

// A stored folder that holds the stored edition's executable is kept without a question and
// without any registry lookup.
TEST_F(Startup, ValidStoredFolderAsksNothing)
{
    const std::string ut = installGame(games + "UT/", "system/unrealtournament.exe");
    test::makeFolders(games + "shots");
    writeSettings("[Pelmorra Settings]\nUT Dir=" + ut + "\nScreen Shot Dir=" + games + "shots\nGameType=2\n");
    run();
    EXPECT_EQ(view.gameFolder, ut);
    EXPECT_EQ(view.destination, games + "shots");
    EXPECT_EQ(view.editionIndex, 2);
    EXPECT_TRUE(questions().empty());
    for (const std::string& entry : log)
        EXPECT_FALSE(entry.starts_with("registry")) << "searched: " << entry;
}

// Answering No keeps the invalid stored folder, now ending in a separator, and skips the search.
// ConvertMode is still applied.
TEST_F(Startup, InvalidStoredFolderKeptOnNo)
{
    test::makeFolders(games + "shots");
    writeSettings("[Pelmorra Settings]\nUT Dir=" + games + "gone\nScreen Shot Dir=" + games +
                  "shots\nGameType=1\nConvertMode=2\n");
    dialogs.expectConfirm("Your UT2K3 path appears to be invalid.  Would you like to Search forfor UT2003?",
                          Answer::No);
    run();
    EXPECT_EQ(view.gameFolder, games + test::nativePath("gone/"));
    EXPECT_EQ(view.editionIndex, 1);
    EXPECT_EQ(view.option, 2);
    for (const std::string& entry : log)
        EXPECT_FALSE(entry.starts_with("registry")) << "searched: " << entry;
}

// Closing the question by its close box answers neither: only No keeps the folder, so the
// search follows.
TEST_F(Startup, InvalidStoredFolderQuestionClosedLeadsToTheSearch)
{
    test::makeFolders(games + "shots");
    writeSettings("[Pelmorra Settings]\nUT Dir=" + games + "gone\nScreen Shot Dir=" + games + "shots\nGameType=0\n");
    // No registry value is set, so this installation is found in its default folder on drive C:.
    installGame(prefix.onDrive('c', "UT2004/"), "System/UT2004.exe");
    dialogs
        .expectConfirm("Your UT2K4 path appears to be invalid.  Would you like to Search forfor UT2004?", Answer::None)
        .expectConfirm(FoundQuestion(0, prefix.onDrive('c', "UT2004")), Answer::Yes);
    run();
    EXPECT_EQ(view.editionIndex, 0);
    EXPECT_EQ(view.gameFolder, prefix.onDrive('c', "UT2004/"));
}

// UT2004 is found from its quoted command line, UT2003 from its default folder and UT from an
// unquoted command line. Each folder is the executable's folder minus "System". Yes to the second
// offer ends the search, so the third is never offered. The question shows a registry find with a
// trailing separator and a default-folder find without one.
TEST_F(Startup, SeveralEditionsFoundAreOfferedInOrderUntilYes)
{
    registry.values[kUT2004Key] = "\"C:\\UT2004\\System\\UT2004.exe\" \"%1\"";
    installGame(prefix.onDrive('c', "UT2003/"), "System/UT2003.exe");
    registry.values[kUTKey] = "C:\\UnrealTournament\\System\\UnrealTournament.exe %1";
    dialogs.expectConfirm(FoundQuestion(0, prefix.onDrive('c', "UT2004/")), Answer::No)
        .expectConfirm(FoundQuestion(1, prefix.onDrive('c', "UT2003")), Answer::Yes);
    run();
    EXPECT_EQ(view.editionIndex, 1);
    EXPECT_EQ(view.gameFolder, prefix.onDrive('c', "UT2003/"));
    EXPECT_EQ(view.destination, prefix.onDrive('c', "UT2003/ScreenShots/"));
    EXPECT_EQ(log.back(), "confirm: " + FoundQuestion(1, prefix.onDrive('c', "UT2003")));
}

// The search follows a Yes, and UT2003 has nothing to offer. After No to every find, the last one
// found stays, the edition index runs to the last edition and the option is reset with a logged
// refresh. The stored destination is kept.
TEST_F(Startup, NoToEveryFolderFoundKeepsTheLastAndResetsTheOption)
{
    test::makeFolders(games + "shots");
    writeSettings("[Pelmorra Settings]\nUT Dir=" + games + "gone\nScreen Shot Dir=" + games +
                  "shots\nGameType=0\nConvertMode=2\n");
    registry.values[kUT2004Key] = "D:\\UT2004\\System\\UT2004.exe";
    registry.values[kUTKey] = "C:\\Games\\UT\\System\\UnrealTournament.exe";
    dialogs
        .expectConfirm("Your UT2K4 path appears to be invalid.  Would you like to Search forfor UT2004?", Answer::Yes)
        .expectConfirm(FoundQuestion(0, prefix.onDrive('d', "UT2004/")), Answer::No)
        .expectConfirm(FoundQuestion(2, prefix.onDrive('c', "Games/UT/")), Answer::No);
    run();
    EXPECT_EQ(view.editionIndex, kEditionCount - 1) << "the search ends on the last edition";
    EXPECT_EQ(view.option, 0);
    EXPECT_EQ(log.back(), "RadioGroupOptionClick 0");
    EXPECT_EQ(view.gameFolder, prefix.onDrive('c', "Games/UT/"));
    EXPECT_EQ(view.destination, games + "shots");
}

// An executable under the program folder sets the edition and both folders whatever the settings
// say, and it stops the player from choosing.
TEST_F(Startup, InstallationAroundTheProgramOverridesTheSettings)
{
    installGame(program, "System/UT2004.exe");
    writeSettings("[Pelmorra Settings]\nUT Dir=/nowhere/\nGameType=1\nScreen Shot Dir=\n");
    dialogs.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                          Answer::No);
    run();
    EXPECT_EQ(view.editionIndex, 0);
    EXPECT_EQ(view.gameFolder, program);
    EXPECT_EQ(view.destination, program + test::nativePath("ScreenShots/"));
    EXPECT_FALSE(view.choosable);
}

// The throw during loading stops everything after it: the stored folder keeps its raw text, later
// keys such as GameType and AutoUpdateCheck are never read, and the log holds only the question.
TEST_F(Startup, YesToAnEmptyDestinationEndsTheSequence)
{
    writeSettings("[Pelmorra Settings]\nUT Dir=" + games + "gone\nScreen Shot Dir=\nAutoUpdateCheck=1\nGameType=2\n");
    dialogs.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                          Answer::Yes);
    try {
        run();
        ADD_FAILURE() << "start-up went on";
    } catch (const Error& error) {
        EXPECT_EQ(errorReportText(error.what()), "Unable to create directory.");
    }
    EXPECT_EQ(view.gameFolder, games + "gone");
    EXPECT_EQ(view.destination, "");
    EXPECT_EQ(view.editionIndex, 0);
    EXPECT_FALSE(view.autoUpdate);
    EXPECT_EQ(log.size(), 1u) << "ran past the error";
}

// GameType -1 names no edition, so no question is asked about the stored folder. The update check
// is logged before the own-installation refresh.
TEST_F(Startup, AutomaticUpdateCheckComesBeforeTheInstallationQuestions)
{
    test::makeFolders(games + "shots");
    writeSettings("[Pelmorra Settings]\nUT Dir=" + games + "gone\nScreen Shot Dir=" + games +
                  "shots\nAutoUpdateCheck=1\nGameType=-1\n");
    run(); // no edition stored: no question about the stored folder, the search finds nothing
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "update check");
    EXPECT_EQ(log[1], "RadioGroupVersionClick -1"); // DetectOwnInstallation's refresh
}

} // namespace
} // namespace pelmorra
