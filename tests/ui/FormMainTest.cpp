/*
 * Drives the main window through the window fixture, whose shell, registry and dialogs record what
 * the window asks of the system. Most tests build a game folder of bitmap shots, start a
 * conversion by a button, a menu item, a key or a drop, and then check the status text, the files
 * left in each folder and the dialogs shown. The others cover what the edition and option choices
 * enable or caption, the ways of closing and when the settings are written, and the About,
 * Options, Browse and Help commands.
 */
#include "WindowFixture.h"

#include "installation/Editions.h"
#include "ui/Controls.h"
#include "ui/FormAbout.h"
#include "ui/FormOptions.h"
#include "ui/QtShell.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>
#include <QUrl>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>

namespace pelmorra::test {
namespace {

class MainWindow : public WindowFixture {
protected:
    // A window set to convert the shots of a UT2004 game folder beside themselves.
    TFormMain& windowOverGame(int shots)
    {
        // The window must exist first, so the folder text and both choices are set on it
        // afterwards. Edition 0 is UT2004 and option 0 converts each shot beside itself.
        TFormMain& form = createWindow();
        form.EditUTDir->setText(QString::fromStdString(makeGameFolder(shots)));
        form.RadioGroupVersion->setItemIndex(0);
        form.RadioGroupOption->setItemIndex(0);
        return form;
    }
};

// One way of starting a run; its name becomes the suffix of the test's name through the name
// generator below.
struct GoTrigger {
    const char* name;
    std::function<void(TFormMain&)> fire;
};

class GoTriggers : public MainWindow, public ::testing::WithParamInterface<GoTrigger> {};

TEST_P(GoTriggers, ConvertEveryShotAndReportTheFinalCount)
{
    TFormMain& form = windowOverGame(2);

    // Whichever way is used, it must start a single run over both shots.
    GetParam().fire(form);

    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 2 of 2 files."));
    EXPECT_EQ(filesIn(QStringLiteral("game/ScreenShots")),
              QStringList({QStringLiteral("Shot00001.jpg"), QStringLiteral("Shot00002.jpg")}));
    EXPECT_TRUE(dialogs.shown.empty());
    // A run without failures leaves the status bar without a tooltip.
    EXPECT_EQ(form.StatusBar1->toolTip(), QString());
}

// Six ways to start a run: the Go button, the Go menu item, Return in the game folder edit, keypad
// Enter in the destination edit, and Return on a radio button or on the check box.
INSTANTIATE_TEST_SUITE_P(
    Triggers, GoTriggers,
    ::testing::Values(
        GoTrigger{"GoButton", [](TFormMain& f) { f.ButtonConvert->click(); }},
        GoTrigger{"ConvertGoMenu", [](TFormMain& f) { f.Go1->trigger(); }},
        GoTrigger{"EnterInGameFolder", [](TFormMain& f) { QTest::keyClick(f.EditUTDir, Qt::Key_Return); }},
        GoTrigger{"EnterInDestination",
                  [](TFormMain& f) { QTest::keyClick(f.EditDropDirectory, Qt::Key_Enter, Qt::KeypadModifier); }},
        GoTrigger{"EnterOnRadioButton",
                  [](TFormMain& f) { QTest::keyClick(f.RadioGroupOption->button(0), Qt::Key_Return); }},
        GoTrigger{"EnterOnCheckBox", [](TFormMain& f) { QTest::keyClick(f.cbxAutoUpdateCheck, Qt::Key_Return); }}),
    [](const ::testing::TestParamInfo<GoTrigger>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, AFailedFileIsCountedAndItsReasonShownFromTheStatusBar)
{
    TFormMain& form = windowOverGame(2);
    const std::string broken = path(QStringLiteral("game/ScreenShots/Shot00003.bmp"));
    QFile out(QString::fromStdString(broken));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file starts with "BM" but holds too little to be a bitmap, so the run counts it and
    // fails it.
    out.write("BM too short");
    out.close();

    form.ButtonConvert->click();

    // Three bitmaps are found, two converted and one failed; the failed one stays a .bmp beside
    // the two jpgs.
    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 2 of 3 files. 1 failed."));
    EXPECT_EQ(filesIn(QStringLiteral("game/ScreenShots")),
              QStringList(
                  {QStringLiteral("Shot00001.jpg"), QStringLiteral("Shot00002.jpg"), QStringLiteral("Shot00003.bmp")}));
    const std::string failure = broken + ": The file is too short to be a bitmap.";
    // The tooltip begins with the file's path followed by its reason.
    EXPECT_TRUE(form.StatusBar1->toolTip().startsWith(QString::fromStdString(failure)))
        << form.StatusBar1->toolTip().toStdString();
    EXPECT_TRUE(dialogs.shown.empty()) << "no box interrupts a run";

    // A double-click on the status bar shows the whole list: the status text, a blank line, each
    // failure, a blank line and a closing note.
    QTest::mouseDClick(form.StatusBar1, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>({"list: Converted 2 of 3 files. 1 failed.\n\n" + failure +
                                        "\n\nThe bitmaps of the files that failed were kept where they were."}));

    // The next run over good files clears the failures away.
    QFile::remove(QString::fromStdString(broken));
    form.ButtonConvert->click();
    // Only the two jpgs are left, and they are not counted, so the run reports 0 of 0.
    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 0 of 0 files."));
    EXPECT_EQ(form.StatusBar1->toolTip(), QString());
    QTest::mouseDClick(form.StatusBar1, Qt::LeftButton);
    // With no failures the double-click opens nothing, and the one list from before is still the
    // only dialog.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// Every failure reaches the list, not only the few the tooltip shows; a cause that all of them
// share is said once.
TEST_F(MainWindow, TheFailureListHoldsEveryFailureOrTheirSharedCauseOnce)
{
    TFormMain& form = windowOverGame(0);
    for (int i = 1; i <= 25; ++i)
        writeFile(path(QStringLiteral("game/ScreenShots/Shot%1.bmp").arg(i, 5, 10, QLatin1Char('0'))),
                  i % 2 ? std::string("BM too short") : std::string(200, 'x'));
    form.ButtonConvert->click();
    QTest::mouseDClick(form.StatusBar1, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // 28 newlines: the status line and a blank line make 2, the 25 failure lines are joined by 24,
    // and a blank line before the closing note adds 2.
    EXPECT_EQ(std::count(dialogs.shown[0].begin(), dialogs.shown[0].end(), '\n'), 2 + 24 + 2) << dialogs.shown[0];

    // Into a destination that does not exist: one sentence for all of them.
    dialogs.shown.clear();
    // Option 1 is one of the two that use the destination, and the destination set here does not
    // exist.
    form.RadioGroupOption->setItemIndex(1);
    form.EditDropDirectory->setText(QString::fromStdString(path(QStringLiteral("missing"))));
    for (int i = 1; i <= 25; ++i)
        writeBitmap(path(QStringLiteral("game/ScreenShots/Shot%1.bmp").arg(i, 5, 10, QLatin1Char('0'))));
    form.ButtonConvert->click();
    QTest::mouseDClick(form.StatusBar1, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The destination is named once, with a trailing separator, and the shared cause replaces the
    // 25 separate lines.
    EXPECT_EQ(dialogs.shown[0], "list: Converted 0 of 25 files. 25 failed.\n\nDestination folder " +
                                    path(QStringLiteral("missing/")) +
                                    " does not exist: 25 screenshots kept.\n\nThe bitmaps of the files that "
                                    "failed were kept where they were.");
}

TEST_F(MainWindow, EnterWithModifiersOrOnAPushButtonDoesNotStartARun)
{
    TFormMain& form = windowOverGame(1);

    // Shift with Return is not a plain Return, so no run starts.
    QTest::keyClick(form.EditUTDir, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(form.ButtonBrowse, Qt::Key_Return); // opens the picker instead
    // Escape in an edit neither starts a run nor closes the window.
    QTest::keyClick(form.EditUTDir, Qt::Key_Escape);

    EXPECT_EQ(form.statusText(), QString());
    EXPECT_EQ(filesIn(QStringLiteral("game/ScreenShots")), QStringList({QStringLiteral("Shot00001.bmp")}));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>({"picker"}));
    // None of the three keys above asks the program to quit.
    EXPECT_EQ(quitRequests, 0);

    // Return on the Close button clicks it, which asks to quit once.
    QTest::keyClick(form.ButtonClose, Qt::Key_Return);
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(MainWindow, AChangeOfOptionDuringARunAppliesFromTheNextFile)
{
    TFormMain& form = windowOverGame(2);
    QDir(root()).mkpath(QStringLiteral("dest"));
    // Runs inside the run's first processing of events, before the first file is handled. The
    // edition and game folder are read once, so changing them does nothing to this run.
    QTimer::singleShot(0, &form, [&] {
        form.RadioGroupOption->setItemIndex(2);
        form.EditDropDirectory->setText(QString::fromStdString(path(QStringLiteral("dest/"))));
        form.RadioGroupVersion->setItemIndex(1);
        form.EditUTDir->setText(QStringLiteral("/nowhere/"));
    });

    form.ButtonConvert->click();

    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 2 of 2 files."));
    // Both shots reached the new destination still as bitmaps, so option 2 and its destination
    // applied from the first file on, while the game folder read at the start still supplied the
    // files.
    EXPECT_TRUE(filesIn(QStringLiteral("game/ScreenShots")).isEmpty());
    EXPECT_EQ(filesIn(QStringLiteral("dest")),
              QStringList({QStringLiteral("Shot00001.bmp"), QStringLiteral("Shot00002.bmp")}));
}

TEST_F(MainWindow, ClosingTheWindowDuringARunLetsEveryFileFinishBeforeTheProgramEnds)
{
    TFormMain& form = windowOverGame(3);
    // Runs inside the run's first processing of events, while the files are in hand.
    QTimer::singleShot(0, &form, [&] { form.close(); });

    form.ButtonConvert->click();

    // The close asks to quit once, yet the run still handles all three files before the click
    // returns.
    EXPECT_EQ(quitRequests, 1);
    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 3 of 3 files."));
    EXPECT_EQ(filesIn(QStringLiteral("game/ScreenShots")),
              QStringList(
                  {QStringLiteral("Shot00001.jpg"), QStringLiteral("Shot00002.jpg"), QStringLiteral("Shot00003.jpg")}));
}

TEST_F(MainWindow, ARunOverNothingStillNormalisesBothFolderTexts)
{
    // No game folder is made: the game folder text names a folder that does not exist and the
    // destination is empty.
    TFormMain& form = createWindow();
    form.EditUTDir->setText(QString::fromStdString(path(QStringLiteral("empty"))));
    form.EditDropDirectory->setText(QString());

    form.ButtonConvert->click();

    // The final text, then why nothing was listed: the folder the run looked in does not exist.
    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 0 of 0 files. The screenshot folder %1 does not exist: "
                                                "check the game folder and the edition (%2).")
                                     .arg(QString::fromStdString(path(QStringLiteral("empty/system/"))),
                                          form.RadioGroupVersion->itemText(form.RadioGroupVersion->itemIndex())));
    // Both texts end with a separator after the run; an empty destination becomes "/".
    EXPECT_EQ(form.EditUTDir->text().toStdString(), path(QStringLiteral("empty/")));
    EXPECT_EQ(form.EditDropDirectory->text(), QStringLiteral("/"));

    // An existing screenshot folder without shots gives the final text alone.
    QDir(root()).mkpath(QStringLiteral("empty/system"));
    form.ButtonConvert->click();
    // Once the screenshot folder exists, the reason is no longer added to the final text.
    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 0 of 0 files."));
}

TEST_F(MainWindow, TheOptionDecidesWhetherTheDestinationCanBeUsed)
{
    TFormMain& form = createWindow();
    form.EditDropDirectory->setText(QString::fromStdString(path(QStringLiteral("app"))));

    // Options 1 and 2 use the destination, so the edit and its label are enabled for each.
    for (int option : {1, 2}) {
        form.RadioGroupOption->setItemIndex(option);
        EXPECT_TRUE(form.EditDropDirectory->isEnabled()) << option;
        EXPECT_TRUE(form.EditDropDirectory->label()->isEnabled()) << option;
    }
    // Option 0 converts in place, so both are disabled.
    form.RadioGroupOption->setItemIndex(0);
    EXPECT_FALSE(form.EditDropDirectory->isEnabled());
    EXPECT_FALSE(form.EditDropDirectory->label()->isEnabled());

    // Double-clicks on the disabled edit and its label open nothing.
    QTest::mouseDClick(form.EditDropDirectory, Qt::LeftButton);
    QTest::mouseDClick(form.EditDropDirectory->label(), Qt::LeftButton);
    EXPECT_TRUE(shell.opened.empty());

    form.RadioGroupOption->setItemIndex(1);
    // Enabled again, a double-click on the label hands the destination text, as written, to the
    // shell.
    QTest::mouseDClick(form.EditDropDirectory->label(), Qt::LeftButton);
    EXPECT_EQ(shell.opened, std::vector<std::string>({path(QStringLiteral("app"))}));
}

TEST_F(MainWindow, TheEditionRefreshesIconSearchCaptionAndFirstOption)
{
    TFormMain& form = createWindow();
    // Edition 0 is UT2004, whose shots are kept in ScreenShots; edition 1 is UT2003, whose shots
    // are kept in System.
    form.RadioGroupVersion->setItemIndex(0);
    EXPECT_EQ(form.ButtonSearch->text(), QStringLiteral("Search For UT2004"));
    EXPECT_EQ(form.RadioGroupOption->itemText(0), QStringLiteral("Convert to jpg and leave in ScreenShots folder"));
    EXPECT_EQ(form.ImageIcon->pixmap().toImage(), form.ImageListIcons[0].toImage());

    form.RadioGroupVersion->setItemIndex(1);
    EXPECT_EQ(form.ButtonSearch->text(), QStringLiteral("Search For UT2003"));
    EXPECT_EQ(form.RadioGroupOption->itemText(0), QStringLiteral("Convert to jpg and leave in System folder"));
    EXPECT_EQ(form.ImageIcon->pixmap().toImage(), form.ImageListIcons[1].toImage());
}

// The selector, its icons and the Search button's caption come from the edition table, row by row.
TEST_F(MainWindow, EveryEditionOfTheTableIsAnItemWithItsOwnIcon)
{
    TFormMain& form = createWindow();
    // One selector item and one icon for each row of the table.
    ASSERT_EQ(form.RadioGroupVersion->count(), kEditionCount);
    ASSERT_EQ(form.ImageListIcons.size(), kEditionCount);
    // For each row: its caption is the item text, choosing it shows its own icon and sets the
    // Search caption, and its icon differs from each earlier row's, so every pair is compared
    // once.
    for (GameEdition index = 0; index < kEditionCount; ++index) {
        const Edition& edition = *editionAt(index);
        EXPECT_EQ(form.RadioGroupVersion->itemText(index),
                  QString::fromUtf8(edition.caption.data(), edition.caption.size()));
        form.RadioGroupVersion->setItemIndex(index);
        EXPECT_EQ(form.ImageIcon->pixmap().toImage(), form.ImageListIcons[index].toImage()) << edition.caption;
        EXPECT_EQ(form.ButtonSearch->text().toStdString(), edition.searchCaption);
        for (GameEdition other = 0; other < index; ++other)
            EXPECT_NE(form.ImageListIcons[index].toImage(), form.ImageListIcons[other].toImage())
                << edition.caption << " looks like " << editionAt(other)->caption;
    }
}

struct CloseTrigger {
    const char* name;
    std::function<void(TFormMain&)> fire;
};

class CloseTriggers : public MainWindow, public ::testing::WithParamInterface<CloseTrigger> {};

TEST_P(CloseTriggers, EndTheProgramAndSaveTheSettingsOnlyWhenTheWindowGoes)
{
    // Shown, so each trigger closes a visible window.
    TFormMain& form = createWindow();
    form.show();
    const QString settings = QString::fromStdString(path(QStringLiteral("app/Pelmorra.INI")));

    GetParam().fire(form);

    EXPECT_EQ(quitRequests, 1);
    // Asking to quit does not write the settings; only destroying the window writes Pelmorra.INI.
    EXPECT_FALSE(QFileInfo::exists(settings)) << "saved before the message loop ended";
    destroyWindow();
    EXPECT_TRUE(QFileInfo::exists(settings));
}

// Three ways to close: the Close button, a close of the window as from its title bar, and the Exit
// menu item.
INSTANTIATE_TEST_SUITE_P(Triggers, CloseTriggers,
                         ::testing::Values(CloseTrigger{"CloseButton", [](TFormMain& f) { f.ButtonClose->click(); }},
                                           CloseTrigger{"TitleBarClose", [](TFormMain& f) { f.close(); }},
                                           CloseTrigger{"FileExit", [](TFormMain& f) { f.Exit1->trigger(); }}),
                         [](const ::testing::TestParamInfo<CloseTrigger>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MainWindow, AnErrorEscapingAHandlerIsReportedAndTheWindowKeepsItsValues)
{
    // The fixture's registry gives a non-text value for the UT2004 map's open command, which
    // Search reads; the error thrown escapes the click handler.
    registry.notText.push_back("\\UT2004.Map\\Shell\\open\\command");
    TFormMain& form = createWindow();
    form.RadioGroupVersion->setItemIndex(0);
    form.EditUTDir->setText(QStringLiteral("/games/kept/"));
    // Drops whatever the window's start-up recorded, so only the report remains.
    dialogs.shown.clear();

    form.ButtonSearch->click();

    // The error is shown in one report box and the game folder text set before is kept.
    EXPECT_EQ(dialogs.shown, std::vector<std::string>({"report: Invalid data type for ''"}));
    EXPECT_EQ(form.EditUTDir->text(), QStringLiteral("/games/kept/"));
}

TEST_F(MainWindow, OpeningNothingShowsNothingAndAFailureShowsTheSystemsText)
{
    TFormMain& form = createWindow();
    // The shell fails the readme's path with the system's text for a missing file.
    shell.failing[path(QStringLiteral("app/Pelmorra.txt"))] = std::strerror(ENOENT);

    // An empty target never reaches the shell and shows no box.
    form.OpenWithShell("");
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(dialogs.shown.empty());

    form.miReadme->trigger();
    // The report shows the system's text with a full stop added.
    EXPECT_EQ(dialogs.shown, std::vector<std::string>({std::string("report: ") + std::strerror(ENOENT) + "."}));
}

TEST_F(MainWindow, HelpMenuOpensTheMakersPages)
{
    TFormMain& form = createWindow();
    form.miForums->trigger();
    form.miWebsite->trigger();
    ASSERT_EQ(shell.opened.size(), 2u);
    // The forums item opens a forum page and the website item a web address.
    EXPECT_NE(shell.opened[0].find("/viewforum.php?f=5"), std::string::npos);
    EXPECT_TRUE(IsWebAddress(shell.opened[1]));
}

TEST_F(MainWindow, BrowseSetsThePickedFolderAndCancelChangesNothing)
{
    TFormMain& form = createWindow();
    form.EditDropDirectory->setText(QStringLiteral("/kept"));
    // The picker's answers are used in order: a cancel first, then a folder.
    dialogs.folders = {std::nullopt, std::string("/picked/folder")};

    form.ButtonBrowse->click();
    EXPECT_EQ(form.EditDropDirectory->text(), QStringLiteral("/kept"));
    form.ButtonBrowse->click();
    EXPECT_EQ(form.EditDropDirectory->text(), QStringLiteral("/picked/folder"));
}

TEST_F(MainWindow, EachAboutCommandShowsAFreshModalWindowAndDestroysIt)
{
    TFormMain& form = createWindow();
    QStringList shownProducts;
    for (int round = 0; round < 2; ++round) {
        // The timer fires inside the modal loop the About command runs, finds the window there and
        // clicks OK to end it.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            shownProducts << about->ProductName->text();
            about->OKButton->click();
        });
        form.About1->trigger();
    }
    EXPECT_EQ(shownProducts, QStringList(2, QStringLiteral("UT2004/UT2003/UT Pelmorra")));
    // No About window is left as a child after either round, so each is destroyed once closed.
    EXPECT_TRUE(form.findChildren<TFormAbout*>().isEmpty());
}

TEST(Shell, AMissingLocalTargetFailsWithTheSystemsText)
{
    QtShell shell;
    try {
        // The real shell throws for a missing local file, with the system's text for ENOENT as the
        // message.
        shell.open("/no/such/folder/Pelmorra.txt");
        FAIL() << "opened a missing file";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), std::strerror(ENOENT));
    }
    // The scheme's case does not matter, and "http:" further into a local path does not make it a
    // web address.
    EXPECT_TRUE(IsWebAddress("HTTP://www.example.com"));
    EXPECT_FALSE(IsWebAddress("/home/player/http:/x"));
}

TEST_F(MainWindow, OptionsDialogHoldsTheChoicesAndOkKeepsThemInTheSettings)
{
    TFormMain& form = windowOverGame(1);
    // The last item of the menu bar's second menu must be the Options command.
    const QList<QAction*> convertMenu = form.menuBar()->actions()[1]->menu()->actions();
    ASSERT_EQ(convertMenu.back(), form.miOptions);
    EXPECT_EQ(form.miOptions->text(), QStringLiteral("&Options..."));
    EXPECT_EQ(form.Choices, ConversionChoices{}) << "a window without settings keeps the defaults";

    // Cancel keeps the defaults; OK with format index 2 keeps originals index 2 as Keep, stamp
    // index 1 as Sortable, format 2 as Png, quality 55 and notify on.
    const struct {
        bool ok;
        int format;
        ConversionChoices expected;
    } cases[] = {
        {false, 2, {}},
        {true, 2, {Originals::Keep, StampPattern::Sortable, OutputFormat::Png, 55, true}},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&c] {
            auto* dialog = qobject_cast<TFormOptions*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Quality starts enabled and is disabled once format 2 is picked.
            EXPECT_TRUE(dialog->SpinEditQuality->isEnabled());
            dialog->ComboBoxOriginals->setCurrentIndex(2);
            dialog->ComboBoxStamp->setCurrentIndex(1);
            dialog->SpinEditQuality->setValue(55);
            dialog->ComboBoxFormat->setCurrentIndex(c.format);
            EXPECT_FALSE(dialog->SpinEditQuality->isEnabled()) << "the quality is JPEG's";
            dialog->CheckBoxNotify->setChecked(true);
            c.ok ? dialog->accept() : dialog->reject();
        });
        form.miOptions->trigger();
        EXPECT_EQ(form.Choices, c.expected);
    }
    destroyWindow();
    // Destroying the window writes one line per choice, with CRLF line ends.
    const std::string saved = readFile(path(QStringLiteral("app/Pelmorra.INI")));
    EXPECT_NE(
        saved.find("Originals=keep\r\nStampPattern=sortable\r\nOutputFormat=png\r\nJpegQuality=55\r\nNotify=1\r\n"),
        std::string::npos)
        << saved;
}

TEST_F(MainWindow, DroppedScreenshotsAndFoldersAreConvertedAsGoConverts)
{
    TFormMain& form = windowOverGame(0);
    QDir(root()).mkpath(QStringLiteral("mine"));
    writeBitmap(path(QStringLiteral("mine/a.bmp")));
    writeBitmap(path(QStringLiteral("mine/b.bmp")));
    writeBitmap(path(QStringLiteral("single.bmp")));
    // The bitmaps are kept, so each stays beside its new jpg.
    form.Choices.originals = Originals::Keep;

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(root() + QStringLiteral("mine")),
                  QUrl::fromLocalFile(root() + QStringLiteral("single.bmp"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    // The window accepts a drag of local file URLs.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);

    // Three files: the folder's two bitmaps and the single one, converted in one run.
    EXPECT_EQ(form.statusText(), QStringLiteral("Converted 3 of 3 files."));
    EXPECT_EQ(filesIn(QStringLiteral("mine")), QStringList({QStringLiteral("a.bmp"), QStringLiteral("a.jpg"),
                                                            QStringLiteral("b.bmp"), QStringLiteral("b.jpg")}));
    EXPECT_TRUE(QFile::exists(root() + QStringLiteral("single.jpg")));
    EXPECT_TRUE(dialogs.shown.empty());

    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/shot.bmp"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    // Ignored before it is sent, so only the window could accept it; a web URL is left refused.
    refused.ignore();
    QApplication::sendEvent(&form, &refused);
    EXPECT_FALSE(refused.isAccepted()) << "only files on this machine";
}

} // namespace
} // namespace pelmorra::test
