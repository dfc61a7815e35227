// Convert > Watch Folder in the window: the real kernel notifications over a temporary game folder,
// delivered through the window's event loop.
#include "WindowFixture.h"

#include "ui/Controls.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QLabel>
#include <QCheckBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace pelmorra::test {
namespace {

// Lets the event loop run until the condition holds; the generous limit only ends a broken test.
bool eventually(const std::function<bool()>& condition)
{
    // Ten seconds, which ends a hanging test and nothing more.
    const QDeadlineTimer limit(10000);
    while (!condition()) {
        if (limit.hasExpired())
            return false;
        // Waits up to 50 ms for events instead of spinning, so the watch's notifications, which
        // reach the window as events, get handled between checks.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Turns the watch on over a UT2004-layout game folder. Edition 0 and option 0 are set before the
// menu item is checked, so the watch starts on that folder's ScreenShots/. game holds that folder
// with its trailing separator.
class WatchFolder : public WindowFixture {
protected:
    TFormMain& watchingWindow()
    {
        TFormMain& form = createWindow();
        game = makeGameFolder(0);
        form.EditUTDir->setText(QString::fromStdString(game));
        form.RadioGroupVersion->setItemIndex(0);
        form.RadioGroupOption->setItemIndex(0);
        form.miWatchFolder->setChecked(true);
        return form;
    }
    QString watching(int converted) const
    {
        // The status expected while watching, e.g. watching(1) is "Watching <game>ScreenShots/: 1
        // converted".
        return QStringLiteral("Watching %1ScreenShots/: %2 converted").arg(QString::fromStdString(game)).arg(converted);
    }
    std::string game;
};

TEST_F(WatchFolder, IsACheckableConvertMenuItemThatStartsOff)
{
    TFormMain& form = createWindow();
    // actions()[1] is the second top-level menu, Convert; it has three entries, with Go first and
    // Watch Folder second.
    const QList<QAction*> convertMenu = form.menuBar()->actions()[1]->menu()->actions();
    ASSERT_EQ(convertMenu.size(), 3);
    EXPECT_EQ(convertMenu[0]->text(), QStringLiteral("&Go"));
    EXPECT_EQ(convertMenu[1], form.miWatchFolder);
    EXPECT_EQ(form.miWatchFolder->text(), QStringLiteral("&Watch Folder"));
    EXPECT_TRUE(form.miWatchFolder->isCheckable());
    EXPECT_FALSE(form.miWatchFolder->isChecked());
    EXPECT_EQ(form.watchedFolder(), "");
}

TEST_F(WatchFolder, ConvertsANewScreenshotAndCountsItInTheStatusBar)
{
    TFormMain& form = watchingWindow();
    EXPECT_EQ(form.statusText(), watching(0));

    writeBitmap(game + "ScreenShots/Shot00001.bmp");
    // Conversion happens on later events, so the test waits for the count. On failure it prints
    // the last status.
    ASSERT_TRUE(eventually([&] { return form.statusText() == watching(1); })) << form.statusText().toStdString();
    EXPECT_EQ(filesIn(QStringLiteral("game/ScreenShots")), QStringList{QStringLiteral("Shot00001.jpg")});

    form.CheckBoxRename->setChecked(true); // read for each file
    form.RadioGroupOption->setItemIndex(1);
    // With option 1 the next shot goes to the drop folder. That folder is made before the shot is
    // written, and only its .jpg suffix is checked because the new name is not fixed here.
    form.EditDropDirectory->setText(QString::fromStdString(path(QStringLiteral("drop"))));
    QDir(root()).mkpath(QStringLiteral("drop"));
    writeBitmap(game + "ScreenShots/Shot00002.bmp");
    ASSERT_TRUE(eventually([&] { return form.statusText() == watching(2); }));
    EXPECT_EQ(filesIn(QStringLiteral("drop")).size(), 1);
    EXPECT_TRUE(filesIn(QStringLiteral("drop"))[0].endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WatchFolder, TurnedOnConvertsTheScreenshotsAlreadyThereFirst)
{
    TFormMain& form = createWindow();
    game = makeGameFolder(0);
    writeBitmap(game + "ScreenShots/Shot00001.bmp");
    writeBitmap(game + "ScreenShots/Shot00002.bmp");
    form.EditUTDir->setText(QString::fromStdString(game));
    form.RadioGroupVersion->setItemIndex(0);
    form.RadioGroupOption->setItemIndex(0);
    // Both shots exist before the watch turns on, yet both are converted and counted.
    form.miWatchFolder->setChecked(true);

    ASSERT_TRUE(eventually([&] { return form.statusText() == watching(2); })) << form.statusText().toStdString();
    EXPECT_EQ(filesIn(QStringLiteral("game/ScreenShots")),
              QStringList({QStringLiteral("Shot00001.jpg"), QStringLiteral("Shot00002.jpg")}));
}

TEST_F(WatchFolder, TellsTheDesktopWhatItConvertsOnlyWhenAsked)
{
    TFormMain& form = watchingWindow();
    writeBitmap(game + "ScreenShots/Shot00001.bmp");
    ASSERT_TRUE(eventually([&] { return form.statusText() == watching(1); }));
    EXPECT_TRUE(notifications.empty()) << "off by default";

    // Changed on the live window; the notification below shows that the choice takes effect for
    // the next file.
    form.Choices.notify = true;
    writeBitmap(game + "ScreenShots/Shot00012.bmp");
    ASSERT_TRUE(eventually([&] { return form.statusText() == watching(2); }));
    // A file that is not a bitmap also produces a notification, with "failed" in place of
    // "converted".
    writeFile(game + "ScreenShots/Shot00013.bmp", "this is no bitmap");
    ASSERT_TRUE(eventually([&] { return notifications.size() == 2; })) << notifications.size();
    EXPECT_EQ(notifications, (std::vector<std::string>{"Shot00012.bmp converted", "Shot00013.bmp failed"}));
}

TEST_F(WatchFolder, AFailedScreenshotIsCountedAndListedLikeARunsFailures)
{
    TFormMain& form = watchingWindow();
    writeFile(game + "ScreenShots/Shot00001.bmp", "this is no bitmap");
    // A failure leaves the count at 0 and adds ". 1 failed." after it.
    const QString expected = watching(0) + QStringLiteral(". 1 failed.");
    ASSERT_TRUE(eventually([&] { return form.statusText() == expected; })) << form.statusText().toStdString();
    // The status bar's tooltip names each failed file by its full path.
    EXPECT_TRUE(form.StatusBar1->toolTip().contains(QString::fromStdString(game + "ScreenShots/Shot00001.bmp")));
    form.StatusBar1DblClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // rfind from position 0 equal to 0 is a prefix test: the list starts with the status line and
    // a blank line.
    EXPECT_EQ(dialogs.shown[0].rfind("list: " + expected.toStdString() + "\n\n", 0), 0u) << dialogs.shown[0];

    // Turned off, the watch's count and failures stay in the status bar and its list.
    form.miWatchFolder->setChecked(false);
    EXPECT_EQ(
        form.statusText(),
        QStringLiteral("Stopped watching %1ScreenShots/: 0 converted. 1 failed.").arg(QString::fromStdString(game)));
    EXPECT_TRUE(form.StatusBar1->toolTip().contains(QString::fromStdString(game + "ScreenShots/Shot00001.bmp")));
}

TEST_F(WatchFolder, TurnedOffNothingMoreIsConverted)
{
    TFormMain& form = watchingWindow();
    form.miWatchFolder->setChecked(false);
    EXPECT_EQ(form.watchedFolder(), "");
    EXPECT_EQ(form.statusText(),
              QStringLiteral("Stopped watching %1ScreenShots/: 0 converted").arg(QString::fromStdString(game)));
    // Once the watch is off, a new shot stays a .bmp; the single processEvents call lets any
    // pending notification be handled first.
    writeBitmap(game + "ScreenShots/Shot00001.bmp");
    QCoreApplication::processEvents();
    EXPECT_EQ(filesIn(QStringLiteral("game/ScreenShots")), QStringList{QStringLiteral("Shot00001.bmp")});
}

TEST_F(WatchFolder, FollowsTheEditionAndTheGameFolder)
{
    TFormMain& form = watchingWindow();
    QDir(root()).mkpath(QStringLiteral("game/System"));
    // Edition 1 watches System/ under the same game folder, which is made beforehand so the watch
    // stays on.
    form.RadioGroupVersion->setItemIndex(1);
    EXPECT_EQ(form.watchedFolder(), game + "System/");
    EXPECT_TRUE(form.miWatchFolder->isChecked()) << form.statusText().toStdString();

    QDir(root()).mkpath(QStringLiteral("other/system"));
    form.EditUTDir->setText(QString::fromStdString(path(QStringLiteral("other"))));
    // Changing the game folder moves the watch there. The folder on disk is lower case here, and
    // the watched path follows it.
    EXPECT_EQ(form.watchedFolder(), path(QStringLiteral("other/system/")));

    writeBitmap(path(QStringLiteral("other/system/Shot00001.bmp")));
    ASSERT_TRUE(eventually(
        [&] { return filesIn(QStringLiteral("other/system")) == QStringList{QStringLiteral("Shot00001.jpg")}; }));
}

// Before the first screenshot the game has not made the folder: the watch waits for it.
TEST_F(WatchFolder, AScreenshotFolderNotMadeYetIsWaitedFor)
{
    TFormMain& form = watchingWindow();
    // Edition 2's folder does not exist yet, but the watch stays on and says it is waiting for it.
    form.RadioGroupVersion->setItemIndex(2); // game/system does not exist
    EXPECT_TRUE(form.miWatchFolder->isChecked());
    EXPECT_EQ(form.watchedFolder(), game + "system/");
    EXPECT_EQ(form.statusText(),
              QStringLiteral("Watching %1system/ (the game makes it with its first screenshot): 0 converted")
                  .arg(QString::fromStdString(game)));

    QDir(root()).mkpath(QStringLiteral("game/System"));
    // The folder is made as System, while the watch named system/, and the shot in it is still
    // converted.
    writeBitmap(game + "System/Shot00001.bmp");
    ASSERT_TRUE(eventually([&] {
        return filesIn(QStringLiteral("game/System")) == QStringList{QStringLiteral("Shot00001.jpg")};
    })) << form.statusText().toStdString();
}

TEST_F(WatchFolder, AGameFolderThatDoesNotExistEndsTheWatchWithAMessage)
{
    TFormMain& form = watchingWindow();
    // A game folder that does not exist turns the item off at once, with a status message and no
    // dialog.
    form.EditUTDir->setText(QString::fromStdString(path(QStringLiteral("nowhere"))));
    EXPECT_FALSE(form.miWatchFolder->isChecked());
    EXPECT_EQ(form.watchedFolder(), "");
    EXPECT_TRUE(form.statusText().startsWith(QStringLiteral("Cannot watch"))) << form.statusText().toStdString();
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WatchFolder, TheFolderRemovedEndsTheWatchWithAMessage)
{
    TFormMain& form = watchingWindow();
    ASSERT_TRUE(QDir(QString::fromStdString(game + "ScreenShots")).removeRecursively());
    // The removal is noticed later, through events, so the test waits for the item to be
    // unchecked.
    ASSERT_TRUE(eventually([&] { return !form.miWatchFolder->isChecked(); }));
    EXPECT_EQ(form.statusText(),
              QStringLiteral("Stopped watching %1ScreenShots/: the folder is gone.").arg(QString::fromStdString(game)));
    EXPECT_EQ(form.watchedFolder(), "");
}

TEST_F(WatchFolder, ARunWhileWatchingHandlesEachShotOnceAndTheWatchGoesOnAfterIt)
{
    TFormMain& form = watchingWindow();
    writeBitmap(game + "ScreenShots/Shot00001.bmp");
    writeBitmap(game + "ScreenShots/Shot00002.bmp");
    // The watch's thread may have taken either shot already: the run leaves it to the watch and
    // counts it as handled, and neither is converted twice.
    form.ButtonConvert->click();
    // The run counts both shots as converted, whether it or the watch handled each one.
    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 2 of 2 files."));

    writeBitmap(game + "ScreenShots/Shot00003.bmp");
    const QStringList all{QStringLiteral("Shot00001.jpg"), QStringLiteral("Shot00002.jpg"),
                          QStringLiteral("Shot00003.jpg")};
    // A shot written after the run is still converted, which shows the watch went on.
    ASSERT_TRUE(eventually([&] { return filesIn(QStringLiteral("game/ScreenShots")) == all; }))
        << filesIn(QStringLiteral("game/ScreenShots")).join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(eventually([&] {
        // The watch's own count is 1 to 3, depending on how many shots its thread took before the
        // run.
        return form.statusText() == watching(1) || form.statusText() == watching(2) || form.statusText() == watching(3);
    })) << form.statusText().toStdString();
}

TEST_F(WatchFolder, IsNotASetting)
{
    TFormMain& form = watchingWindow();
    ASSERT_TRUE(form.miWatchFolder->isChecked());
    destroyWindow();
    QFile file(QString::fromStdString(path(QStringLiteral("app/Pelmorra.INI"))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The section line plus the six keys of the stored-settings test; there is no line for the
    // watch.
    EXPECT_EQ(lines.size(), 7) << lines.join(QLatin1Char('|')).toStdString();

    createWindow();
    // A new window starts with the watch off, whatever the last one had.
    EXPECT_FALSE(window->miWatchFolder->isChecked());
}

} // namespace
} // namespace pelmorra::test
