// New files that appear under their name only when complete, never replacing one, and the
// clean-up of what an abrupt end left behind.
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace pelmorra::fs {
namespace {

using Names = std::vector<std::string>;

class NewFiles : public ::testing::Test {
protected:
    // Sorts the entries because the folder enumerates them in an order of its own, so comparing
    // them with fixed lists holds on every file system.
    Names names() const
    {
        Names list = test::namesInEnumerationOrder(folder.path());
        std::sort(list.begin(), list.end());
        return list;
    }
    static void write(NewFile& file, std::string_view text)
    {
        // Passes the text's bytes and its length. No terminating zero is written, so readFile
        // later returns exactly the text.
        file.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    // The fixture is built anew for each test, so every test starts in an empty folder of its own.
    test::TempFolder folder;
};

TEST_F(NewFiles, AppearUnderTheirNameOnlyOncePublished)
{
    NewFile file(folder / "Shot00001.jpg");
    write(file, "picture");
    // Before publishing, the folder holds only the working file under a hidden ".pelmorra-" name,
    // and the target name does not exist yet.
    ASSERT_EQ(names().size(), 1u);
    EXPECT_TRUE(names()[0].starts_with(".pelmorra-")) << names()[0];
    EXPECT_FALSE(test::entryExists(folder / "Shot00001.jpg"));

    EXPECT_TRUE(file.publish(folder / "Shot00001.jpg"));

    EXPECT_EQ(names(), Names{"Shot00001.jpg"});
    EXPECT_EQ(test::readFile(folder / "Shot00001.jpg"), "picture");
    // The published entry has the identity of the file that was written, so publishing moves that
    // file to the name rather than writing a new one.
    EXPECT_EQ(identityOf(folder / "Shot00001.jpg"), file.identity());
}

TEST_F(NewFiles, AreGoneWhenNeverPublished)
{
    {
        NewFile file(folder / "Shot00001.jpg");
        write(file, "half a picture");
    }
    // Destroying a NewFile that was never published leaves nothing behind in the folder.
    EXPECT_EQ(names(), Names{});
}

TEST_F(NewFiles, NeverReplaceAFileThatHasTheName)
{
    test::writeFile(folder / "Shot00001.jpg", "the first");
    NewFile file(folder / "Shot00001.jpg");
    write(file, "the second");

    // A taken name makes publish return false and leaves the file unpublished, so the caller can
    // try another name, as the next line does.
    EXPECT_FALSE(file.publish(folder / "shot00001.JPG")) << "the name in another spelling is taken too";
    EXPECT_TRUE(file.publish(folder / "Shot00001_1.jpg"));

    EXPECT_EQ(test::readFile(folder / "Shot00001.jpg"), "the first");
    EXPECT_EQ(test::readFile(folder / "Shot00001_1.jpg"), "the second");
}

TEST_F(NewFiles, CannotBeMadeInAMissingFolderAndSaySoByTheirName)
{
    try {
        NewFile file(folder / "Missing/Shot00001.jpg");
        FAIL() << "created";
    } catch (const Error& error) {
        // The error text is 'Cannot create "<path>": ' followed by the system's text for a missing
        // folder.
        EXPECT_EQ(std::string(error.what()), "Cannot create \"" + folder / "Missing/Shot00001.jpg" +
                                                 "\": " + test::failureText(test::Failure::MissingFolder));
    }
}

TEST_F(NewFiles, AbandonedOnesAreRemovedButNotOneBeingWritten)
{
    // Only this form counts as abandoned: the ".pelmorra-" prefix, then numbers and ".tmp". The
    // two files after it each match just half of that pattern and must stay.
    test::writeFile(folder / ".pelmorra-999999-7.tmp", "left by a killed run");
    test::writeFile(folder / ".pelmorra-notes.txt", "not ours");
    test::writeFile(folder / "Shot00001.tmp", "not ours");
    NewFile inProgress(folder / "Shot00002.jpg");
    // This is the working file's entry as names() lists it, taken as the part of its path that
    // follows the folder's path.
    const std::string inProgressName = inProgress.path().substr(folder.path().size());

    removeAbandonedFiles(folder.path());

    Names expected{".pelmorra-notes.txt", "Shot00001.tmp", inProgressName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    // Publishing still succeeds, which shows the clean-up spared the working file of a NewFile
    // that is still alive.
    EXPECT_TRUE(inProgress.publish(folder / "Shot00002.jpg"));
}

// A caller that knows the folder's names hands the name over resolved: only that spelling is
// looked at, and it is never replaced.
TEST_F(NewFiles, APublishedResolvedNameNeverReplacesThatName)
{
    test::makeFolder(folder / "Drop");
    test::writeFile(folder / "Drop/Shot00001.jpg", "the first");
    NewFile file(folder / "drop/Shot00001.jpg"); // the folder spelt otherwise: made in the real one
    write(file, "the second");

    // With Resolved, only this exact spelling is checked, and the existing file under it is not
    // replaced.
    EXPECT_FALSE(file.publish(Resolved{folder / "Drop/Shot00001.jpg"}));
    EXPECT_TRUE(file.publish(Resolved{folder / "Drop/Shot00001_1.jpg"}));

    EXPECT_EQ(test::readFile(folder / "Drop/Shot00001.jpg"), "the first");
    EXPECT_EQ(test::readFile(folder / "Drop/Shot00001_1.jpg"), "the second");
    // After publishing, path() reports the published name in the real folder's spelling.
    EXPECT_EQ(file.path(), folder / "Drop/Shot00001_1.jpg");
    // Only "Drop" is at the top level, so the other spelling did not create a second folder.
    EXPECT_EQ(names(), Names{"Drop"});
}

// The same clean-up one name at a time, for a caller that has read the folder already.
TEST_F(NewFiles, AnAbandonedOneAmongTheNamesReadIsRemovedByItsName)
{
    test::writeFile(folder / ".pelmorra-999999-7.tmp", "left by a killed run");
    test::writeFile(folder / ".pelmorra-notes.txt", "not ours");
    test::writeFile(folder / "Shot00001.tmp", "not ours");
    NewFile inProgress(folder / "Shot00002.jpg");
    const std::string inProgressName = inProgress.path().substr(folder.path().size());

    Names removed;
    // Iterates over names read before any removal. removeIfAbandoned returns true only for a name
    // it actually deleted.
    for (const std::string& name : names())
        if (removeIfAbandoned(folder.path(), name))
            removed.push_back(name);
    // A name of the abandoned form with no file behind it gives false rather than an Error.
    EXPECT_FALSE(removeIfAbandoned(folder.path(), ".pelmorra-999999-8.tmp")) << "no such file";

    EXPECT_EQ(removed, Names{".pelmorra-999999-7.tmp"});
    Names expected{".pelmorra-notes.txt", "Shot00001.tmp", inProgressName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    EXPECT_TRUE(inProgress.publish(folder / "Shot00002.jpg"));
}

TEST_F(NewFiles, MoveIfFreeSaysWhenTheNameIsTaken)
{
    test::writeFile(folder / "a.bmp", "a");
    test::writeFile(folder / "b.bmp", "b");

    EXPECT_FALSE(moveIfFree(folder / "a.bmp", folder / "b.bmp"));
    EXPECT_TRUE(moveIfFree(folder / "a.bmp", folder / "c.bmp"));
    // The source is now gone. That is reported by throwing Error, which keeps it apart from the
    // false that means a taken name.
    EXPECT_THROW(moveIfFree(folder / "a.bmp", folder / "d.bmp"), Error) << "a is gone: a failure, not a taken name";

    EXPECT_EQ(test::readFile(folder / "b.bmp"), "b");
    EXPECT_EQ(test::readFile(folder / "c.bmp"), "a");
}

TEST_F(NewFiles, MoveIfFreeToAResolvedNameNeverReplacesThatName)
{
    test::writeFile(folder / "a.bmp", "a");
    test::writeFile(folder / "b.bmp", "b");

    EXPECT_FALSE(moveIfFree(folder / "a.bmp", Resolved{folder / "b.bmp"}));
    // The source is found even when spelt in another letter case. Only the target is taken as
    // resolved.
    EXPECT_TRUE(moveIfFree(folder / "A.BMP", Resolved{folder / "c.bmp"})); // the source is found in any case

    EXPECT_EQ(test::readFile(folder / "b.bmp"), "b");
    EXPECT_EQ(test::readFile(folder / "c.bmp"), "a");
    // a.bmp no longer exists: it was moved, not copied.
    EXPECT_EQ(names(), (Names{"b.bmp", "c.bmp"}));
}

} // namespace
} // namespace pelmorra::fs
