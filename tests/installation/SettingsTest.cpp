/*
 * Checks how the settings layer names its title, file and section from the executable's path, how
 * it parses profile integers, and how LoadSettings and SaveSettings move six keys and the optional
 * conversion choices between an INI file and a view. The SettingsFile fixture gives each test a
 * temporary program folder, a temporary prefix whose drives LoadSettings uses to resolve its
 * default folders, a fake view and scripted dialogs, all writing to one event log. Dialogs answer
 * only the questions queued with expectConfirm, and TearDown checks that every queued question was
 * asked. Loading asks about a missing destination folder and either creates it or throws Error.
 * Saving rewrites its own keys in place and keeps every other line.
 */
#include "installation/Settings.h"

#include <gtest/gtest.h>

#include "InstallationFixture.h"
#include "platform/Error.h"

namespace pelmorra {
namespace {

using test::EventLog;

// The title is the file name up to its first dot, with the first letter kept and the rest
// lowercased: "MY.TOOL.exe" gives "My" and "pELMORRA" gives "pelmorra". The settings file replaces
// only the last extension with ".INI", or appends ".INI" when there is none.
TEST(SettingsNames, TitleAndFileFollowTheExecutablesName)
{
    const struct {
        const char* executable;
        const char* title;
        const char* file;
    } cases[] = {
        {"/opt/pelmorra/Pelmorra", "Pelmorra", "/opt/pelmorra/Pelmorra.INI"},
        {"/opt/pelmorra/Pelmorra.exe", "Pelmorra", "/opt/pelmorra/Pelmorra.INI"},
        {"/opt/my.tools/MY.TOOL.exe", "My", "/opt/my.tools/MY.TOOL.INI"},
        {"/opt/my.tools/pELMORRA", "pelmorra", "/opt/my.tools/pELMORRA.INI"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationTitle(c.executable), c.title) << c.executable;
        EXPECT_EQ(SettingsFilePath(c.executable), c.file) << c.executable;
    }
    // The section name is the title followed by " Settings".
    EXPECT_EQ(SettingsSectionName("/opt/pelmorra/Pelmorra"), "Pelmorra Settings");
}

// Leading spaces or tabs, one sign, decimal digits, or hex after "$", "0x" or "0X" are accepted,
// and anything after the digits is rejected, including a trailing space. Decimal must fit an int,
// but hex may use all 32 bits and wraps: "$FFFFFFFF" is -1, while "$100000000" and "2147483648"
// give nullopt. The sign must touch the digits, so "- 1" fails and "-$10" is -16.
TEST(ProfileInteger, DecodesLikeTheProfileReaders)
{
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"-1", -1},
        {"+3", 3},
        {"  7", 7},
        {"\t2", 2},
        {"007", 7},
        {"$1F", 31},
        {"0x1", 1},
        {"0X1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"yes", std::nullopt},
        {"1a", std::nullopt},
        {"2 ", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseProfileInteger(c.text), c.value) << '"' << c.text << '"';
}

// Fixture for tests that load from and save to a real INI file beside a temporary executable.
class SettingsFile : public ::testing::Test {
protected:
    void writeSettings(std::string_view content) { test::writeFile(iniPath, content); }
    // Resolves default folders against the temporary prefix's drives.
    void load() { LoadSettings(view, dialogs, executable, prefix.drives()); }

    test::TempFolder app;
    test::TemporaryPrefix prefix;
    std::string executable = app / "Pelmorra";
    std::string iniPath = app / "Pelmorra.INI";
    // The trailing slash is part of the text a test stores as its destination, and the folder is
    // made only by tests that call makeFolders.
    std::string existing = app / "shots/";
    EventLog log;
    test::FakeView view{log};
    test::ScriptedDialogs dialogs{log, test::ScriptedDialogs::OnlyExpected};

    void TearDown() override { dialogs.verifyAllAsked(); }
};

// With no settings file, loading asks nothing, logs nothing and creates no file. The first save
// then writes the whole section with CRLF line ends and each flag as 0 or 1.
TEST_F(SettingsFile, FirstExitWritesTheSectionWithAllSixKeysInOrder)
{
    load();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(test::entryExists(iniPath));

    view.gameFolder = "/games/ut2004/";
    view.destination = "/games/shots";
    view.option = 1;
    view.editionIndex = 2;
    view.rename = true;
    SaveSettings(view, executable);
    EXPECT_EQ(test::readFile(iniPath), "[Pelmorra Settings]\r\n"
                                       "UT Dir=/games/ut2004/\r\n"
                                       "Screen Shot Dir=/games/shots\r\n"
                                       "ConvertMode=1\r\n"
                                       "GameType=2\r\n"
                                       "DTRename=1\r\n"
                                       "AutoUpdateCheck=0\r\n");

    // The reload gets its own log, view and dialogs, so only the second load's events are
    // compared.
    EventLog loadedLog;
    test::FakeView loaded(loadedLog);
    test::ScriptedDialogs quiet(loadedLog, test::ScriptedDialogs::OnlyExpected);
    // "/games/shots" does not exist, so the reload asks about it; answering No still lets every
    // value load.
    quiet.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                        Answer::No);
    LoadSettings(loaded, quiet, executable, prefix.drives());
    quiet.verifyAllAsked();
    EXPECT_EQ(loaded.gameFolder, view.gameFolder);
    EXPECT_EQ(loaded.destination, view.destination);
    EXPECT_EQ(loaded.option, 1);
    EXPECT_EQ(loaded.editionIndex, 2);
    EXPECT_TRUE(loaded.rename);
    EXPECT_FALSE(loaded.autoUpdate);
    EXPECT_EQ(loadedLog.front(),
              "confirm: Screen Capture Destination Directory Does not exist.  Would you like to create it?");
    // After the question the view logs the option's refresh, then the edition's refresh.
    EXPECT_EQ((EventLog{loadedLog.begin() + 1, loadedLog.end()}),
              (EventLog{"RadioGroupOptionClick 1", "RadioGroupVersionClick 2"}));
}

// One settings line, the values loading should give, and the whole line a save should write back.
struct ValueCase {
    const char* line;
    bool rename;
    int option;
    int edition;
    std::string writtenBack; // the line after a save
};

TEST_F(SettingsFile, ValuesAreDecodedAndClampedAndWrittenBackNormalised)
{
    // An edition above the table's last is clamped to the last one.
    const int lastEdition = kEditionCount - 1;
    // The out-of-range ConvertMode -5 is stored as -1, while GameType -1 is kept as -1. Any
    // nonzero DTRename reads as true, and text that does not parse reads as false. Hex and a
    // leading space follow ParseProfileInteger.
    const ValueCase cases[] = {
        {"GameType=7", false, 0, lastEdition, "GameType=" + std::to_string(lastEdition)},
        {"ConvertMode=-5", false, -1, 0, "ConvertMode=-1"},
        {"DTRename=2", true, 0, 0, "DTRename=1"},
        {"DTRename=yes", false, 0, 0, "DTRename=0"},
        {"ConvertMode=0x1", false, 1, 0, "ConvertMode=1"},
        {"ConvertMode= 2", false, 2, 0, "ConvertMode=2"},
        {"GameType=-1", false, 0, -1, "GameType=-1"},
        {"GameType=$1", false, 0, 1, "GameType=1"},
    };
    // The destination folder exists, so no load in the loop asks anything.
    test::makeFolders(existing);
    for (const ValueCase& c : cases) {
        // This file uses LF line ends, and each case's line is already in it.
        writeSettings("[Pelmorra Settings]\nScreen Shot Dir=" + existing + "\n" + c.line + "\n");
        EventLog caseLog;
        test::FakeView fresh(caseLog);
        LoadSettings(fresh, dialogs, executable, prefix.drives());
        EXPECT_EQ(fresh.rename, c.rename) << c.line;
        EXPECT_EQ(fresh.option, c.option) << c.line;
        EXPECT_EQ(fresh.editionIndex, c.edition) << c.line;
        SaveSettings(fresh, executable);
        // Bracketing the expected text with "\n" makes only a whole line match, not a prefix such
        // as "GameType=1" inside "GameType=10".
        EXPECT_NE(test::readFile(iniPath).find(std::string("\n") + c.writtenBack + "\n"), std::string::npos)
            << c.line << " gave\n"
            << test::readFile(iniPath);
    }
}

// Another program's section is ignored, so both folders take their defaults under drive C:.
// Answering Yes creates the screenshot folder inside the prefix.
TEST_F(SettingsFile, MissingSectionGivesTheDefaultFolderOfDriveC)
{
    writeSettings("[Another Tool Settings]\nUT Dir=/elsewhere/\n");
    dialogs.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                          Answer::Yes);
    load();
    EXPECT_EQ(view.gameFolder, prefix.onDrive('c', "UT2004/"));
    EXPECT_EQ(view.destination, prefix.onDrive('c', "UT2004/ScreenShots/"));
    EXPECT_TRUE(test::entryExists(prefix.onDrive('c', "UT2004/ScreenShots")));
}

// No Wine prefix yet: C: does not exist, and answering Yes must not make a fresh ~/.wine with a
// folder where Wine expects its link to drive_c. On Windows: C: stands for a drive letter that no
// volume has.
TEST_F(SettingsFile, WithoutAPrefixTheDefaultFolderIsOnAMissingDriveAndNothingIsCreated)
{
    // Supplies drives whose C: has no folder behind it.
    const test::MissingDriveC missing;
    writeSettings("[Pelmorra Settings]\nGameType=0\n");
    dialogs.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                          Answer::Yes);
    LoadSettings(view, dialogs, executable, missing.drives());
    // The default game folder is still reported on the missing drive.
    EXPECT_EQ(view.gameFolder, missing.driveC() + test::nativePath("/UT2004/"));
    EXPECT_FALSE(test::entryExists(missing.outermostMissing())) << "a prefix was made";

    // A prefix whose drive C: is not set up yet: the folder is not made in its place either.
    missing.makeAllButTheDrive();
    dialogs.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                          Answer::Yes);
    LoadSettings(view, dialogs, executable, missing.drives());
    EXPECT_FALSE(test::entryExists(missing.driveC()));
}

// With no Screen Shot Dir key, the destination is the stored UT Dir with "ScreenShots/" appended
// and no separator added, so "…ut" becomes "…utScreenShots/". Answering No creates nothing.
TEST_F(SettingsFile, DestinationDefaultsToTheStoredFolderFollowedDirectly)
{
    writeSettings("[Pelmorra Settings]\nUT Dir=" + app.path() + "ut\n");
    dialogs.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                          Answer::No);
    load();
    EXPECT_EQ(view.destination, app.path() + test::nativePath("utScreenShots/"));
    EXPECT_FALSE(test::entryExists(app.path() + "utScreenShots"));
}

// An empty Screen Shot Dir stays empty when the answer is No, and loading goes on to DTRename.
TEST_F(SettingsFile, EmptyDestinationIsKeptOrCannotBeCreated)
{
    writeSettings("[Pelmorra Settings]\nScreen Shot Dir=\nDTRename=1\nGameType=2\n");
    dialogs.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                          Answer::No);
    load();
    EXPECT_EQ(view.destination, "");
    EXPECT_TRUE(view.rename);

    EventLog otherLog;
    test::FakeView other(otherLog);
    test::ScriptedDialogs yes(otherLog, test::ScriptedDialogs::OnlyExpected);
    yes.expectConfirm("Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                      Answer::Yes);
    // Answering Yes tries to create a folder with an empty name, which throws. errorReportText
    // adds the closing period to the message.
    try {
        LoadSettings(other, yes, executable, prefix.drives());
        ADD_FAILURE() << "an empty folder name was created";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Unable to create directory");
        EXPECT_EQ(errorReportText(error.what()), "Unable to create directory.");
    }
    // loading ended before the check boxes and selectors
    EXPECT_FALSE(other.rename);
    EXPECT_EQ(other.editionIndex, 0);
    yes.verifyAllAsked();
}

TEST_F(SettingsFile, SaveKeepsEverythingElseByteForByte)
{
    // The section header and key names differ in case from the ones SaveSettings writes, and the
    // file has comments, an extra key and other sections.
    writeSettings("; written by hand\r\n"
                  "[Window]\r\n"
                  "Left=10\r\n"
                  "\r\n"
                  "[pelmorra settings]\r\n"
                  "ut dir = /old/\r\n"
                  "; the user's note\r\n"
                  "Extra=kept\r\n"
                  "GameType=1\r\n"
                  "\r\n"
                  "[Last]\r\n"
                  "X=y\r\n");
    view.gameFolder = "/games/";
    view.destination = "/shots/";
    view.editionIndex = 0;
    SaveSettings(view, executable);
    // The section and "ut dir" are matched without regard to case. A key's text up to and
    // including '=' is kept while its value is replaced, so the space after '=' is dropped.
    // GameType is rewritten where it was, and the four missing keys follow the section's last line
    // in their fixed order, before the blank line that precedes "[Last]".
    EXPECT_EQ(test::readFile(iniPath), "; written by hand\r\n"
                                       "[Window]\r\n"
                                       "Left=10\r\n"
                                       "\r\n"
                                       "[pelmorra settings]\r\n"
                                       "ut dir =/games/\r\n"
                                       "; the user's note\r\n"
                                       "Extra=kept\r\n"
                                       "GameType=0\r\n"
                                       "Screen Shot Dir=/shots/\r\n"
                                       "ConvertMode=0\r\n"
                                       "DTRename=0\r\n"
                                       "AutoUpdateCheck=0\r\n"
                                       "\r\n"
                                       "[Last]\r\n"
                                       "X=y\r\n");
}

TEST_F(SettingsFile, UnwritableSettingsFileNamesItsPath)
{
    // A folder at the INI path makes the write fail, and the error names that path.
    test::makeFolders(iniPath);
    try {
        SaveSettings(view, executable);
        ADD_FAILURE() << "saved into a folder";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), "Unable to write to " + iniPath);
    }
}

TEST_F(SettingsFile, LeavingTheDestinationOffersToCreateIt)
{
    // Leaving the destination field asks a different question from the one at load time.
    const std::string question = "That Directory Does not exist.  Would you like to create it?";
    view.destination = existing;
    test::makeFolders(existing);
    DestinationExit(view, dialogs); // exists: nothing asked

    view.destination = app / "new/deep";
    // expectConfirm returns the dialogs, so questions chain and are answered in the order queued.
    dialogs.expectConfirm(question, Answer::No).expectConfirm(question, Answer::Yes);
    // No leaves the folder missing and the text unchanged. The next exit asks again, and Yes
    // creates both levels.
    DestinationExit(view, dialogs);
    EXPECT_FALSE(test::entryExists(view.destination));
    DestinationExit(view, dialogs);
    EXPECT_TRUE(test::entryExists(view.destination));
    EXPECT_EQ(view.destination, app / "new/deep");

    view.destination = "";
    dialogs.expectConfirm(question, Answer::Yes);
    // Yes to an empty destination fails to create it and throws, as it does at load.
    EXPECT_THROW(DestinationExit(view, dialogs), Error);
}

// The choices beside the six settings.
class SettingsChoices : public SettingsFile {
protected:
    // A file as the program writes it for a player who never made a choice.
    std::string sixKeys() const
    {
        return "[Pelmorra Settings]\r\n"
               "UT Dir=/games/ut2004/\r\n"
               "Screen Shot Dir=" +
               existing +
               "\r\n"
               "ConvertMode=1\r\n"
               "GameType=0\r\n"
               "DTRename=1\r\n"
               "AutoUpdateCheck=0\r\n";
    }
    // The destination must exist so that no load in these tests asks about it.
    void SetUp() override { test::makeFolders(existing); }
};

// Default choices add no keys, so a file with only the six keys is written back unchanged.
TEST_F(SettingsChoices, AFileWithoutThemIsWrittenBackByteForByte)
{
    writeSettings(sixKeys());
    load();
    EXPECT_EQ(view.conversionChoices, ConversionChoices{});
    SaveSettings(view, executable);
    EXPECT_EQ(test::readFile(iniPath), sixKeys());
}

// Only fields that differ from the defaults are appended, always in the order Originals,
// StampPattern, OutputFormat, JpegQuality, Notify. Enum values are written in lower case and
// Notify as 1. Reloading must give back the same choices.
TEST_F(SettingsChoices, OnlyChoicesThatDifferFromTheDefaultAreWrittenAndReadBack)
{
    ConversionChoices trash;
    trash.originals = Originals::Trash;
    ConversionChoices everything;
    everything.originals = Originals::Keep;
    everything.stamp = StampPattern::Sortable;
    everything.format = OutputFormat::WebP;
    everything.jpegQuality = 75;
    everything.notify = true;
    ConversionChoices png;
    png.format = OutputFormat::Png;
    const struct {
        ConversionChoices choices;
        std::string added;
    } cases[] = {
        {trash, "Originals=trash\r\n"},
        {png, "OutputFormat=png\r\n"},
        {everything, "Originals=keep\r\nStampPattern=sortable\r\nOutputFormat=webp\r\nJpegQuality=75\r\nNotify=1\r\n"},
    };
    for (const auto& c : cases) {
        writeSettings(sixKeys());
        load();
        view.conversionChoices = c.choices;
        SaveSettings(view, executable);
        EXPECT_EQ(test::readFile(iniPath), sixKeys() + c.added);

        // A fresh view shows what the saved file holds, not what is left in the fixture's view.
        test::FakeView again{log};
        LoadSettings(again, dialogs, executable, prefix.drives());
        EXPECT_EQ(again.conversionChoices, c.choices) << c.added;
    }
}

// Keys already in the file are rewritten with the default's text rather than dropped, so the reset
// is stored as "delete" and 90.
TEST_F(SettingsChoices, AChoiceSetBackToItsDefaultIsWrittenSoThatItStaysSo)
{
    writeSettings(sixKeys() + "Originals=keep\r\nJpegQuality=60\r\n");
    load();
    EXPECT_EQ(view.conversionChoices.originals, Originals::Keep);
    EXPECT_EQ(view.conversionChoices.jpegQuality, 60);
    view.conversionChoices = {};
    SaveSettings(view, executable);
    EXPECT_EQ(test::readFile(iniPath), sixKeys() + "Originals=delete\r\nJpegQuality=90\r\n");
}

// Unknown names and out-of-range or unparsable numbers fall back to the default. Names match
// without regard to case ("TRASH", "Png"). JpegQuality accepts 1 but not 0 or 101. The expected
// values list originals, stamp, format and quality in that order.
TEST_F(SettingsChoices, ValuesThatAreNoChoiceReadAsTheDefault)
{
    const struct {
        const char* line;
        ConversionChoices expected;
    } cases[] = {
        {"Originals=burn", {}},
        {"Originals=TRASH", {Originals::Trash}},
        {"StampPattern=", {}},
        {"OutputFormat=gif", {}},
        {"OutputFormat=Png", {Originals::Delete, StampPattern::Classic, OutputFormat::Png}},
        {"JpegQuality=0", {}},
        {"JpegQuality=101", {}},
        {"JpegQuality=1", {Originals::Delete, StampPattern::Classic, OutputFormat::Jpeg, 1}},
        {"Notify=yes", {}},
    };
    for (const auto& c : cases) {
        writeSettings(sixKeys() + c.line + "\r\n");
        test::FakeView fresh{log};
        LoadSettings(fresh, dialogs, executable, prefix.drives());
        EXPECT_EQ(fresh.conversionChoices, c.expected) << c.line;
    }
}

} // namespace
} // namespace pelmorra
