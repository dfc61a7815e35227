/*
 * Tests moveFile, which returns false instead of throwing, and moveFileOrThrow, whose Error
 * message names the paths and the system's reason, along with deleteFile and removeOwnFile. A move
 * never replaces an existing entry, whether that entry differs only in case or is a folder, and a
 * failed move leaves source and target as they were. Moves between file systems copy and then
 * delete; they are skipped where the test helpers find no second file system.
 */
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace pelmorra::fs {
namespace {

using test::TempFolder;

class Move : public ::testing::Test {
protected:
    // Every Move test starts with System/Shot00001.bmp and an empty Drop folder.
    void SetUp() override
    {
        test::makeFolder(root / "System");
        test::makeFolder(root / "Drop");
        test::writeFile(root / "System/Shot00001.bmp", "first");
    }
    TempFolder root;
};

TEST_F(Move, NeverReplacesAnExistingTarget)
{
    test::writeFile(root / "Drop/Shot00001.bmp", "already there");
    test::writeFile(root / "Drop/Other.bmp", "other");

    EXPECT_FALSE(moveFile(root / "system/shot00001.bmp", root / "Drop/Shot00001.bmp"));
    EXPECT_FALSE(moveFile(root / "system/shot00001.bmp", root / "drop/OTHER.BMP")); // same name, other case
    EXPECT_FALSE(moveFile(root / "System/Shot00001.bmp", root / "Drop"));           // a folder is in the way

    // All three refusals left every file as it was.
    EXPECT_EQ(test::readFile(root / "System/Shot00001.bmp"), "first");
    EXPECT_EQ(test::readFile(root / "Drop/Shot00001.bmp"), "already there");
    EXPECT_EQ(test::readFile(root / "Drop/Other.bmp"), "other");
}

TEST_F(Move, MovesIntoTheRealFolderUnderTheGivenName)
{
    // Both the folder and the file are spelt differently from what exists; the file moves into the
    // real Drop folder and keeps the new name exactly as written.
    EXPECT_TRUE(moveFile(root / "SYSTEM/shot00001.BMP", root / "drop/12-14-2026_134502.BMP"));
    EXPECT_FALSE(test::entryExists(root / "System/Shot00001.bmp"));
    EXPECT_EQ(test::readFile(root / "Drop/12-14-2026_134502.BMP"), "first");
}

TEST_F(Move, MovesFolders)
{
    test::makeFolder(root / "System/ShotFolder.bmp");
    test::writeFile(root / "System/ShotFolder.bmp/inside", "x");
    // A folder moves together with its contents.
    EXPECT_TRUE(moveFile(root / "system/shotfolder.bmp", root / "Drop/ShotFolder.bmp"));
    EXPECT_EQ(test::readFile(root / "Drop/ShotFolder.bmp/inside"), "x");
}

TEST_F(Move, FailsWithoutTouchingAnythingWhenSourceOrTargetFolderIsMissing)
{
    EXPECT_FALSE(moveFile(root / "System/Shot00002.bmp", root / "Drop/Shot00002.bmp"));
    EXPECT_FALSE(moveFile(root / "System/Shot00001.bmp", root / "Missing/Shot00001.bmp"));
    EXPECT_EQ(test::readFile(root / "System/Shot00001.bmp"), "first");
    // Neither failure created anything in Drop.
    EXPECT_TRUE(test::namesInEnumerationOrder(root / "Drop").empty());
}

TEST_F(Move, ThrowingFormNamesThePathsAndTheSystemsReason)
{
    struct Case {
        std::string from;
        std::string to;
        std::string expected;
    };
    test::writeFile(root / "Drop/Shot00001.bmp", "already there");
    using test::Failure;
    // A missing source names only the source. A missing target folder names the target as given,
    // while a taken name names the existing entry in its real spelling, Drop/Shot00001.bmp.
    const Case cases[] = {
        {root / "System/Shot00002.bmp", root / "Drop/Shot00002.bmp",
         "Cannot move \"" + root / "System/Shot00002.bmp\": " + test::failureText(Failure::MissingFile)},
        {root / "System/Shot00001.bmp", root / "Missing/Shot00001.bmp",
         "Cannot move \"" + root / "System/Shot00001.bmp\" to \"" +
             root / "Missing/Shot00001.bmp\": " + test::failureText(Failure::MissingFolder)},
        {root / "System/Shot00001.bmp", root / "drop/shot00001.BMP",
         "Cannot move \"" + root / "System/Shot00001.bmp\" to \"" +
             root / "Drop/Shot00001.bmp\": " + test::failureText(Failure::NameTaken)},
    };
    for (const Case& c : cases) {
        try {
            moveFileOrThrow(c.from, c.to);
            // Reached only when the move did not throw.
            ADD_FAILURE() << "moved " << c.from;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
    EXPECT_EQ(test::readFile(root / "System/Shot00001.bmp"), "first");
    // With a free target, the throwing form moves the file found in another case and returns
    // normally.
    moveFileOrThrow(root / "system/shot00001.bmp", root / "Drop/Shot00002.bmp");
    EXPECT_EQ(test::readFile(root / "Drop/Shot00002.bmp"), "first");
}

TEST(MoveAcrossFileSystems, CopiesKeepsTheTimeAndModeThenDeletesTheSource)
{
    TempFolder here;
    const std::string elsewhere = test::folderOnAnotherFileSystem();
    if (elsewhere.empty())
        GTEST_SKIP() << "no folder on another file system here";
    TempFolder there(elsewhere);

    const std::string content(300000, 'x'); // more than one copy buffer
    test::writeFile(here / "Shot00001.bmp", content);
    test::setModificationTime(here / "Shot00001.bmp", test::localTime(2026, 12, 14, 13, 45, 3));
    // The source is read-only, and the move must carry that over.
    test::makeReadOnly(here / "Shot00001.bmp");
    test::writeFile(there / "Taken.bmp", "taken");

    // On the other file system, a taken name given in another case is refused too, and the
    // existing file stays.
    EXPECT_FALSE(moveFile(here / "shot00001.bmp", there / "TAKEN.bmp"));
    EXPECT_EQ(test::readFile(there / "Taken.bmp"), "taken");

    EXPECT_TRUE(moveFile(here / "shot00001.bmp", there / "Shot00001.bmp"));
    EXPECT_FALSE(test::entryExists(here / "Shot00001.bmp"));
    EXPECT_EQ(test::readFile(there / "Shot00001.bmp"), content);
    const auto stamp = modificationStamp(there / "Shot00001.bmp");
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->second, 2);
    EXPECT_FALSE(deleteFile(there / "Shot00001.bmp")) << "the read-only attribute travels with the file";
}

TEST(MoveAcrossFileSystems, LeavesTheSourceWhenTheCopyCannotBeWritten)
{
    TempFolder here;
    const std::string elsewhere = test::folderOnAnotherFileSystem();
    if (elsewhere.empty())
        GTEST_SKIP() << "no folder on another file system here";
    if (!test::FileSizeLimit::available())
        GTEST_SKIP() << "this system limits no process's file sizes, which makes the copy fail here";
    TempFolder there(elsewhere);
    const std::string content(10000, 'x');
    test::writeFile(here / "Shot00001.bmp", content);
    {
        test::FileSizeLimit limit(4096);
        // Only the copy runs under the limit; leaving the block lifts it before the checks.
        EXPECT_FALSE(moveFile(here / "Shot00001.bmp", there / "Shot00001.bmp"));
    }
    EXPECT_EQ(test::readFile(here / "Shot00001.bmp"), content);
    // The failed copy leaves no partial target behind.
    EXPECT_FALSE(test::entryExists(there / "Shot00001.bmp"));
}

TEST(Delete, RefusesReadOnlyFilesAndFolders)
{
    TempFolder root;
    test::writeFile(root / "Shot00001.bmp", "x");
    test::writeFile(root / "Shot00002.bmp", "x");
    test::makeReadOnly(root / "Shot00002.bmp");
    test::makeFolder(root / "Shot00003.bmp");

    // A name given in another case is found and deleted.
    EXPECT_TRUE(deleteFile(root / "SHOT00001.bmp"));
    EXPECT_FALSE(test::entryExists(root / "Shot00001.bmp"));
    EXPECT_FALSE(deleteFile(root / "Shot00002.bmp"));
    EXPECT_TRUE(test::entryExists(root / "Shot00002.bmp"));
    EXPECT_FALSE(deleteFile(root / "Shot00003.bmp"));
    EXPECT_TRUE(test::entryExists(root / "Shot00003.bmp"));
    // A missing file also gives false rather than an error.
    EXPECT_FALSE(deleteFile(root / "Shot00004.bmp"));
}

TEST(Delete, RemoveOwnFileIgnoresTheReadOnlyBitButNotFolders)
{
    TempFolder root;
    test::writeFile(root / "Shot00001.jpg", "x");
    test::makeReadOnly(root / "Shot00001.jpg");
    test::makeFolder(root / "Folder.jpg");

    // The read-only bit does not stop removeOwnFile, and the name is found in another case.
    EXPECT_TRUE(removeOwnFile(root / "shot00001.JPG"));
    EXPECT_FALSE(test::entryExists(root / "Shot00001.jpg"));
    EXPECT_FALSE(removeOwnFile(root / "Folder.jpg"));
    EXPECT_TRUE(test::entryExists(root / "Folder.jpg"));
}

} // namespace
} // namespace pelmorra::fs
