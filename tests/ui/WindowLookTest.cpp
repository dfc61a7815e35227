// What a player sees and reaches by keyboard: captions shown whole, one font for the menus, Tab
// into a radio group, Alt+C, dialogs centred over the main window, pictures at the screen's
// device pixel ratio. The look and keyboard cases run again under QT_SCALE_FACTOR=2 (ctest
// ui_high_density), where the HighDensity cases also run.

#include "WindowFixture.h"

#include "installation/Editions.h"
#include "ui/Controls.h"
#include "ui/FormAbout.h"
#include "ui/QtDialogs.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace pelmorra::test {
namespace {

class WindowLook : public WindowFixture {
protected:
    // The window shown and active, as a player has it in front of them.
    TFormMain& shownWindow()
    {
        TFormMain& form = createWindow();
        form.move(40, 30);
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }
};

// Runs `inspect` on the modal window that `open` brings up, then closes that window.
void inspectModal(const std::function<void()>& open, const std::function<void(QWidget&)>& inspect)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        seen = true;
        inspect(*modal);
        modal->close();
    });
    open();
    EXPECT_TRUE(seen);
}

void expectCentredOver(const QWidget& dialog, const QWidget& owner)
{
    const QPoint offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4)
        << dialog.windowTitle().toStdString() << " is off by " << offset.x() << "," << offset.y();
}

void expectCaptionsWholeAndInside(const TFormMain& form)
{
    const QWidget* client = form.centralWidget();
    for (const QAbstractButton* button : client->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&form))
            continue;
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    for (const QLabel* label : client->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->wordWrap())
            continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    for (const QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(client->rect().contains(child->geometry())) << child->metaObject()->className();
    EXPECT_LE(form.statusBar()->geometry().bottom(), form.rect().bottom()) << "status bar cut off";
}

TEST_F(WindowLook, EveryCaptionShowsWholeWithinTheWindow)
{
    TFormMain& form = shownWindow();
    form.ButtonSearch->show();
    expectCaptionsWholeAndInside(form);
    // The update box keeps its designed place.
    EXPECT_EQ(form.cbxAutoUpdateCheck->pos(), QPoint(296, 192));
}

// The edition selector keeps its designed frame for the three editions, and the table's editions,
// or four, fit above the game folder's caption with a line of text per row.
TEST_F(WindowLook, EditionSelectorIsSizedForTheEditionsAboveTheGameFolder)
{
    TFormMain& form = createWindow();
    const int captionTop = form.EditUTDir->label()->y();
    EXPECT_EQ(EditionSelectorGeometry(3, captionTop), QRect(48, 0, 185, 57));
    EXPECT_EQ(form.RadioGroupVersion->geometry(), EditionSelectorGeometry(kEditionCount, captionTop));

    const int lineHeight = QFontMetrics(form.RadioGroupVersion->font()).height();
    constexpr int kEditionsThatFit = 4;
    for (int editions = 1; editions <= std::max(kEditionCount, kEditionsThatFit); ++editions) {
        const QRect frame = EditionSelectorGeometry(editions, captionTop);
        EXPECT_LT(frame.bottom(), captionTop) << editions << " editions overlap the caption";
        EXPECT_GE(RadioGroup::rowHeightIn(frame.height(), editions), lineHeight) << editions << " editions";
        EXPECT_LE(frame.height(), RadioGroup::frameHeightFor(editions, 14)) << editions << " editions";
    }
}

TEST_F(WindowLook, DropDownMenusUseTheMenuBarsFont)
{
    TFormMain& form = shownWindow();
    const QFontInfo bar(form.menuBar()->font());
    const QList<QAction*> menus = form.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    for (QAction* action : menus) {
        const QFontInfo menu(action->menu()->font());
        EXPECT_EQ(menu.family(), bar.family()) << action->text().toStdString();
        EXPECT_EQ(menu.pixelSize(), bar.pixelSize()) << action->text().toStdString();
    }
}

struct TabEntry {
    const char* name;
    bool editionGroup;
    int selected;
};

class TabIntoRadioGroup : public WindowLook, public ::testing::WithParamInterface<TabEntry> {};

TEST_P(TabIntoRadioGroup, FocusesTheSelectedItemAndSpaceKeepsTheSelection)
{
    TFormMain& form = shownWindow();
    form.ButtonSearch->show();
    RadioGroup* group = GetParam().editionGroup ? form.RadioGroupVersion : form.RadioGroupOption;
    // Tab from the control before the group: Go before the editions; before the options the
    // destination field, or the game folder while the destination is disabled (option 0).
    form.EditDropDirectory->setText(root());
    const auto tabIntoGroup = [&] {
        QWidget* before = GetParam().editionGroup               ? static_cast<QWidget*>(form.ButtonConvert)
                          : form.EditDropDirectory->isEnabled() ? static_cast<QWidget*>(form.EditDropDirectory)
                                                                : static_cast<QWidget*>(form.EditUTDir);
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    group->setItemIndex(GetParam().selected);
    dialogs.shown.clear();

    tabIntoGroup();
    EXPECT_EQ(QApplication::focusWidget(), group->button(GetParam().selected));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(group->itemIndex(), GetParam().selected);

    // Arrow keys still move through the items, and Tab then enters at the new one.
    QTest::keyClick(QApplication::focusWidget(), GetParam().selected == 0 ? Qt::Key_Down : Qt::Key_Up);
    const int moved = group->itemIndex();
    EXPECT_NE(moved, GetParam().selected);
    tabIntoGroup();
    EXPECT_EQ(QApplication::focusWidget(), group->button(moved));
}

INSTANTIATE_TEST_SUITE_P(Groups, TabIntoRadioGroup,
                         ::testing::Values(TabEntry{"Option0", false, 0}, TabEntry{"Option2", false, 2},
                                           TabEntry{"Edition1", true, 1}, TabEntry{"Edition2", true, 2}),
                         [](const ::testing::TestParamInfo<TabEntry>& info) { return std::string(info.param.name); });

TEST_F(WindowLook, AltCOpensTheConvertMenuAndCloseStaysReachable)
{
    TFormMain& form = shownWindow();
    QMenu* convert = form.Go1->menu() ? form.Go1->menu() : qobject_cast<QMenu*>(form.Go1->parent());
    ASSERT_NE(convert, nullptr);
    form.EditUTDir->setFocus();

    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isVisible(); }));
    EXPECT_EQ(quitRequests, 0);
    convert->close();

    // Close by Tab and Enter, as before; Escape on it does nothing.
    form.ButtonClose->setFocus();
    QTest::keyClick(form.ButtonClose, Qt::Key_Escape);
    EXPECT_EQ(quitRequests, 0);
    QTest::keyClick(form.ButtonClose, Qt::Key_Return);
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(WindowLook, AboutWindowSitsCentredOverTheMainWindow)
{
    TFormMain& form = shownWindow();
    inspectModal([&] { form.About1->trigger(); }, [&](QWidget& about) { expectCentredOver(about, form); });
}

TEST_F(WindowLook, MessageBoxesSitCentredOverTheMainWindowOnceItIsShown)
{
    QtDialogs boxes(QStringLiteral("Pelmorra"));
    TFormMain& form = createWindow();
    boxes.setMainWindow(&form);
    form.move(30, 20);

    // While the window is still hidden (start-up questions) a box has no window to sit over.
    inspectModal([&] { boxes.information("before"); }, [&](QWidget& box) { EXPECT_EQ(box.parentWidget(), nullptr); });

    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    inspectModal([&] { boxes.information("shown"); }, [&](QWidget& box) { expectCentredOver(box, form); });
    inspectModal([&] { boxes.confirm("shown"); }, [&](QWidget& box) { expectCentredOver(box, form); });
}

// Skipped unless the screen has a device pixel ratio above 1 (the ctest entry ui_high_density).
class HighDensity : public WindowLook {
protected:
    void SetUp() override
    {
        WindowLook::SetUp();
        if (qApp->devicePixelRatio() <= 1.0)
            GTEST_SKIP() << "runs under QT_SCALE_FACTOR=2 (ctest -R ui_high_density)";
    }
};

TEST_F(HighDensity, PicturesAreDrawnAtTheScreensPixelRatio)
{
    TFormMain& form = shownWindow();
    const qreal ratio = form.devicePixelRatioF();
    EXPECT_EQ(form.ImageIcon->pixmap().devicePixelRatio(), ratio);
    EXPECT_EQ(form.ImageIcon->pixmap().size(), QSize(32, 32) * ratio);
    for (const QPixmap& icon : form.ImageListIcons)
        EXPECT_EQ(icon.size(), QSize(32, 32) * ratio);

    TFormAbout about(*services, form.windowTitle(), &form);
    const QPixmap picture = about.ProgramIcon->pixmap();
    EXPECT_EQ(picture.devicePixelRatio(), ratio);
    EXPECT_EQ(picture.size(), about.ProgramIcon->size() * ratio);
}

} // namespace
} // namespace pelmorra::test
