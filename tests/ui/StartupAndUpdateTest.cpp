/*
 * Drives the main window at start-up and through its update commands, using the doubles that
 * WindowFixture sets up. Each test arranges its inputs before createWindow: a settings file,
 * queued dialog answers, an update server body or failure. It then reads the controls and the
 * dialogs recorded as "kind: text", e.g. "error: ..." or "confirm: ...". The settings test
 * destroys the window so that the INI file it writes back can be compared byte for byte. The
 * update tests first put a versioned executable in place, so the announced version has the
 * program's own version to compare against.
 */
#include "BuildVersion.h"
#include "WindowFixture.h"

#include "installation/Editions.h"
#include "ui/Controls.h"
#include "ui/RadioGroup.h"
#include "version/MakerSite.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace pelmorra::test {
namespace {

std::string announcing(int major, int minor, int release, int build)
{
    return "<XML><Program_Version>" + std::to_string(major) + '.' + std::to_string(minor) + '.' +
           std::to_string(release) + '.' + std::to_string(build) + "</Program_Version></XML>";
}

// The maker's file announcing the program's own version with a later build (no update), and a
// later minor version.
const std::string kNoUpdate =
    announcing(kFileVersionMajor, kFileVersionMinor, kFileVersionRelease, kFileVersionBuild + 1);
const std::string kNewer = announcing(kFileVersionMajor, kFileVersionMinor + 1, 0, 0);

// Adds nothing to the fixture; it only groups the start-up tests.
class StartedWindow : public WindowFixture {};

TEST_F(StartedWindow, FirstStartWithNothingFoundAsksNothingAndNormalisesTheFolders)
{
    TFormMain& form = createWindow();

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(form.RadioGroupVersion->itemIndex(), kEditionCount - 1) << "the search ends on the last edition";
    EXPECT_EQ(form.RadioGroupOption->itemIndex(), 0);
    // With no stored or found folder, the game folder becomes "/" and the drop folder is built
    // from it as "/ScreenShots/".
    EXPECT_EQ(form.EditUTDir->text(), QStringLiteral("/"));
    EXPECT_EQ(form.EditDropDirectory->text(), QStringLiteral("/ScreenShots/"));
    EXPECT_TRUE(form.ButtonSearch->isVisibleTo(&form));
    EXPECT_TRUE(form.EditUTDir->isEnabled());
}

TEST_F(StartedWindow, AProgramInsideAGameFolderFixesEditionAndFolder)
{
    QDir(root()).mkpath(QStringLiteral("app/System"));
    // An empty UT2004.exe under the executable's own folder is enough for the program to count as
    // inside a UT2004 folder; the file is only created.
    QFile(QString::fromStdString(path(QStringLiteral("app/System/UT2004.exe")))).open(QIODevice::WriteOnly);

    TFormMain& form = createWindow();

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(form.EditUTDir->text().toStdString(), path(QStringLiteral("app/")));
    EXPECT_EQ(form.RadioGroupVersion->itemIndex(), 0);
    EXPECT_FALSE(form.RadioGroupVersion->isEnabled());
    EXPECT_FALSE(form.EditUTDir->isEnabled());
    EXPECT_FALSE(form.ButtonSearch->isVisibleTo(&form));
    EXPECT_EQ(form.RadioGroupOption->itemText(0), QStringLiteral("Convert to jpg and leave in ScreenShots folder"));
}

TEST_F(StartedWindow, StoredSettingsComeBackAndAreWrittenBackAtTheEnd)
{
    QDir(root()).mkpath(QStringLiteral("game/System"));
    QDir(root()).mkpath(QStringLiteral("dest"));
    QFile(QString::fromStdString(path(QStringLiteral("game/System/UT2003.exe")))).open(QIODevice::WriteOnly);
    // DTRename=2 comes back as checked and is written back as 1, and the UT Dir stored without a
    // separator is written back with one.
    writeSettings("UT Dir=" + path(QStringLiteral("game")) + "\r\nScreen Shot Dir=" + path(QStringLiteral("dest/")) +
                  "\r\nDTRename=2\r\nConvertMode=1\r\nGameType=1\r\n");

    TFormMain& form = createWindow();

    // gtest builds the streamed message only when the check fails, so front() is called only when
    // shown is not empty.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
    EXPECT_EQ(form.EditUTDir->text().toStdString(), path(QStringLiteral("game/")));
    EXPECT_TRUE(form.CheckBoxRename->isChecked());
    EXPECT_EQ(form.RadioGroupOption->itemIndex(), 1);
    EXPECT_TRUE(form.EditDropDirectory->isEnabled());
    EXPECT_EQ(form.RadioGroupVersion->itemIndex(), 1);

    // The window writes the settings file while it is destroyed, which is why the file is read
    // only after this call.
    destroyWindow();
    QFile saved(QString::fromStdString(path(QStringLiteral("app/Pelmorra.INI"))));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // AutoUpdateCheck=0 is written even though the stored file had no such key, and the keys keep
    // a fixed order.
    const std::string expected = "[Pelmorra Settings]\r\nUT Dir=" + path(QStringLiteral("game/")) +
                                 "\r\nScreen Shot Dir=" + path(QStringLiteral("dest/")) +
                                 "\r\nDTRename=1\r\nConvertMode=1\r\nGameType=1\r\nAutoUpdateCheck=0\r\n";
    EXPECT_EQ(saved.readAll().toStdString(), expected);
}

TEST_F(StartedWindow, AutomaticCheckShowsItsConnectionErrorBeforeTheInstallationQuestion)
{
    writeSettings("UT Dir=/nowhere/\r\nScreen Shot Dir=" + path(QStringLiteral("app/")) +
                  "\r\nAutoUpdateCheck=1\r\nGameType=0\r\n");
    // Makes the client the server hands out fail with this message instead of returning a body.
    updateServer.failure = "Could not resolve host: www.ferrowind.com";

    createWindow();

    // The automatic check's error is shown first, then the question about the invalid stored game
    // folder.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0], "error: Error connecting to server: Could not resolve host: www.ferrowind.com\n"
                                "Make sure you are connected to the Internet.");
    EXPECT_EQ(dialogs.shown[1],
              "confirm: Your UT2K4 path appears to be invalid.  Would you like to Search forfor UT2004?");
}

TEST_F(StartedWindow, AYesOnEmptyDestinationReportsTheErrorAndSkipsTheRestOfStartUp)
{
    writeSettings("UT Dir=/games/stored\r\nScreen Shot Dir=\r\nConvertMode=2\r\n");
    // The single queued Yes answers the create question; creating an empty path fails and gives
    // the report.
    dialogs.answers = {Answer::Yes};

    TFormMain& form = createWindow();

    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>(
                  {"confirm: Screen Capture Destination Directory Does not exist.  Would you like to create it?",
                   "report: Unable to create directory."}));
    // The folder stays without a separator, unlike the stored-settings test, because start-up
    // stops after the report.
    EXPECT_EQ(form.EditUTDir->text(), QStringLiteral("/games/stored")); // no separator added
    EXPECT_EQ(form.EditDropDirectory->text(), QString());
    EXPECT_EQ(form.RadioGroupOption->itemIndex(), 0); // ConvertMode was never read
}

class UpdateCommand : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Must run before createWindow, so the executable is in place when the window starts.
        useVersionedExecutable(); // the program's own version
    }
};

TEST_F(UpdateCommand, MenuAndLabelReportWhenNothingNewIsPublished)
{
    TFormMain& form = createWindow();
    // Set after createWindow, so only the two commands below fetch it.
    updateServer.body = kNoUpdate;

    form.miCheckForUpdate->trigger();
    form.lblCheckForUpdatesClick();

    // The menu item and the label each fetch once and each show their own message.
    EXPECT_EQ(updateServer.fetches, 2);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>(2, "information: No Updates are available"));
    EXPECT_FALSE(form.tmrGetUpdate->isActive());
}

TEST_F(UpdateCommand, YesOpensTheDownloadPageOnceFromTheTimer)
{
    TFormMain& form = createWindow();
    updateServer.body = kNewer;
    dialogs.answers = {Answer::Yes};

    form.miCheckForUpdate->trigger();

    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>({"confirm: An Update is available.  Do you want to download it now?"}));
    EXPECT_TRUE(shell.opened.empty()) << "opened before the timer fired";
    EXPECT_TRUE(form.tmrGetUpdate->isActive());
    // Yes only arms a 1000 ms timer; the download page opens when that timer fires.
    EXPECT_EQ(form.tmrGetUpdate->interval(), 1000);

    QSignalSpy ticks(form.tmrGetUpdate, &QTimer::timeout);
    // Runs the event loop for up to five seconds until the first tick; after that tick the timer
    // is stopped and the page has been opened exactly once.
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_FALSE(form.tmrGetUpdate->isActive());
    EXPECT_EQ(shell.opened, std::vector<std::string>({downloadPageAddress()}));
}

TEST_F(UpdateCommand, NoLeavesTheTimerOff)
{
    TFormMain& form = createWindow();
    updateServer.body = kNewer;
    dialogs.answers = {Answer::No};

    // The label takes the same path as the menu item; No queues nothing.
    form.lblCheckForUpdatesClick();

    EXPECT_FALSE(form.tmrGetUpdate->isActive());
    EXPECT_TRUE(shell.opened.empty());
}

} // namespace
} // namespace pelmorra::test
