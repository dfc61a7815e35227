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
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm"));
        seen = true;
        GetParam().act(*box);
    });
    EXPECT_EQ(dialogs.confirm("Your UT2K4 path appears to be invalid"), GetParam().answer);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ConfirmationAnswers,
    ::testing::Values(Closing{"CloseBox", [](QMessageBox& box) { box.close(); }, Answer::None},
                      Closing{"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, Answer::No},
                      Closing{"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, Answer::Yes},
                      Closing{"NoButton", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, Answer::No},
                      Closing{"YesButton", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, Answer::Yes}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pelmorra::test
