#include "Doubles.h"

#include "ui/FolderPicker.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

TEST(FolderPicker, AMissingFolderIsCreatedWithItsParentsOnlyAfterYes)
{
    QTemporaryDir temp;
    const std::string wanted = (temp.path() + QStringLiteral("/new/deeper")).toStdString();
    testing::ScriptedDialogs dialogs;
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
    QTemporaryDir temp;
    testing::ScriptedDialogs dialogs;
    EXPECT_TRUE(AcceptPickedFolder(temp.path().toStdString(), dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(FolderPicker, StartsAtTheDestinationOnlyWhenItExists)
{
    QTemporaryDir temp;
    EXPECT_EQ(PickerStartFolder(temp.path().toStdString(), "/cwd"), temp.path().toStdString());
    EXPECT_EQ(PickerStartFolder(temp.path().toStdString() + "/missing", "/cwd"), "/cwd");
    EXPECT_EQ(PickerStartFolder("", "/cwd"), "/cwd");
}

} // namespace
} // namespace pelmorra
