/*
 * Runs the real Qt message boxes offscreen and checks how they behave. Each confirm, error,
 * information and errorReport call blocks in a modal loop. So each test first posts a zero-delay
 * single-shot callback, and that callback runs inside the box's loop. It finds the active modal
 * widget, inspects it and closes it. The confirmation test checks which Answer each way of closing
 * gives, and the frame test checks the window flags of all four kinds of box.
 */
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pelmorra::test {
namespace {

// One way of closing the confirmation box, the Answer that confirm must then return, and the name
// used as the test instance's suffix.
struct Closing {
    const char* name;
    std::function<void(QMessageBox&)> act;
    Answer answer;
};

class ConfirmationAnswers : public ::testing::TestWithParam<Closing> {};

// Only Yes and No answer; the frame's close box answers neither, so a caller that tests for No
// does not take it for one.
TEST_P(ConfirmationAnswers, FollowTheButtonOrKeyThatClosedTheBox)
{
    QtDialogs dialogs(QStringLiteral("Pelmorra"));
    bool seen = false;
    // A zero-delay timer fires only once confirm has entered the box's modal loop; at that point
    // activeModalWidget returns the box instead of null.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm"));
        // Shows that the callback really ran inside the box's loop rather than never.
        seen = true;
        GetParam().act(*box);
    });
    // confirm returns only after the callback has closed the box, so the Answer compared here is
    // the one for that way of closing.
    EXPECT_EQ(dialogs.confirm("Your UT2K4 path appears to be invalid"), GetParam().answer);
    EXPECT_TRUE(seen);
}

// The last lambda names each instance after Closing::name, so the Escape case reports as
// ConfirmationAnswers.FollowTheButtonOrKeyThatClosedTheBox/Escape under the Boxes prefix.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ConfirmationAnswers,
    ::testing::Values(Closing{"CloseBox", [](QMessageBox& box) { box.close(); }, Answer::None},
                      Closing{"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, Answer::No},
                      Closing{"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, Answer::Yes},
                      Closing{"NoButton", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, Answer::No},
                      Closing{"YesButton", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); },
                              Answer::Yes}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoxKind {
    const char* name;
    std::function<void(QtDialogs&)> show;
};

class DialogFrames : public ::testing::TestWithParam<BoxKind> {};

// Every box is a dialog with a title and a close box, and carries no minimise or maximise hint.
TEST_P(DialogFrames, CarryDialogHintsOnly)
{
    QtDialogs dialogs(QStringLiteral("Pelmorra"));
    // Filled in inside the box's loop and checked only after show returns, when the box is already
    // closed.
    Qt::WindowFlags flags;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        flags = box->windowFlags();
        box->close();
    });
    GetParam().show(dialogs);
    // WindowType_Mask keeps only the window-type bits, so the hint bits checked below do not
    // disturb this comparison.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the platform's defaults would add buttons";
}

INSTANTIATE_TEST_SUITE_P(Boxes, DialogFrames,
                         ::testing::Values(BoxKind{"Confirmation", [](QtDialogs& d) { d.confirm("Create it?"); }},
                                           BoxKind{"Error", [](QtDialogs& d) { d.error("Cannot open"); }},
                                           BoxKind{"Information", [](QtDialogs& d) { d.information("Not found"); }},
                                           BoxKind{"ErrorReport", [](QtDialogs& d) { d.errorReport("Failed."); }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pelmorra::test
