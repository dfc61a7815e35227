/*
 * Runs the folder picker's two helpers against a real temporary folder and scripted dialogs.
 * AcceptPickedFolder asks before making a missing folder and makes it, parents included, only
 * after a Yes. PickerStartFolder falls back to the given working folder when the destination is
 * empty or does not exist.
 */
#include "Doubles.h"
#include "TestFiles.h"

#include "ui/FolderPicker.h"

#include <QDir>

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

TEST(FolderPicker, AMissingFolderIsCreatedWithItsParentsOnlyAfterYes)
{
    test::TempFolder temp;
    const std::string wanted = temp / "new/deeper";
    test::ScriptedDialogs dialogs;
    // The answers are used in call order: the first call gets No and the second gets Yes.
    dialogs.answers = {Answer::No, Answer::Yes};

    EXPECT_FALSE(AcceptPickedFolder(wanted, dialogs)); // No keeps the picker open
    EXPECT_FALSE(QDir(QString::fromStdString(wanted)).exists());
    EXPECT_TRUE(AcceptPickedFolder(wanted, dialogs));
    EXPECT_TRUE(QDir(QString::fromStdString(wanted)).exists());

    const std::vector<std::string> expected(2, "confirm: The specified directory does not exist. Create it?");
    EXPECT_EQ(dialogs.shown, expected);
}

TEST(FolderPicker, AnExistingFolderIsTakenWithoutAQuestion)
{
    test::TempFolder temp;
    test::ScriptedDialogs dialogs;
    EXPECT_TRUE(AcceptPickedFolder(temp.path(), dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(FolderPicker, StartsAtTheDestinationOnlyWhenItExists)
{
    test::TempFolder temp;
    EXPECT_EQ(PickerStartFolder(temp.path(), "/cwd"), temp.path());
    EXPECT_EQ(PickerStartFolder(temp / "missing", "/cwd"), "/cwd");
    EXPECT_EQ(PickerStartFolder("", "/cwd"), "/cwd");
}

} // namespace
} // namespace pelmorra
