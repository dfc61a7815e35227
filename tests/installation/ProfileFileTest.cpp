/*
 * Tests ProfileFile, the reader and writer of INI settings files, against the way the Windows
 * profile functions read such files. The tests cover section and key names compared without case,
 * the first match winning, quotes taken off values and values cut at 2047 characters. They also
 * cover writes that change one line, keep the file's line ends, follow symbolic links and leave
 * the old file whole when they fail. Each test works on Pelmorra.INI in its own temporary folder,
 * through the fixture's write and afterWriting helpers.
 */
#include "installation/ProfileFile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "InstallationFixture.h"
#include "ProgramPlaces.h"
#include "platform/Error.h"

namespace pelmorra {
namespace {

// Each test gets a fresh TempFolder, so path never holds a file left by another test.
class ProfileFileTest : public ::testing::Test {
protected:
    // Returns the path it wrote so a call can stand where the file's name is needed.
    std::string write(std::string_view content)
    {
        test::writeFile(path, content);
        return path;
    }
    // Sets one key in a file holding `before` and returns the file's bytes afterwards.
    std::string afterWriting(std::string_view before, std::string_view section, std::string_view key,
                             std::string_view value)
    {
        // Removes the file left by the previous case, so looping cases do not build on one
        // another.
        if (test::entryExists(path))
            std::filesystem::remove(path);
        // An empty `before` leaves no file at all, which is how the "new file" case is made.
        if (!before.empty())
            write(before);
        ProfileFile file(path);
        file.writeString(section, key, value);
        return test::readFile(path);
    }

    test::TempFolder folder;
    std::string path = folder / "Pelmorra.INI";
};

TEST_F(ProfileFileTest, ReadsLikeTheWindowsProfileFunctions)
{
    // A key before any section and the same key in another section, a padded header in other case,
    // and a commented-out key. Also spaces around key and value, a repeated key, quoted and
    // half-quoted values, an empty value, a line without '=' and a second section of the same
    // name.
    write("UT Dir=before any section\r\n"
          "[Other]\r\n"
          "UT Dir=other section\r\n"
          "  [ pelmorra SETTINGS ]  \r\n"
          ";UT Dir=a comment\r\n"
          "  ut dir  =   /games/ut2004/  \r\n"
          "UT Dir=second of two\r\n"
          "Quoted=\"/with quotes/\"\r\n"
          "Single='x'\r\n"
          "Lonely=\"\r\n"
          "Empty=\r\n"
          "NoEquals\r\n"
          "[Pelmorra Settings]\r\n"
          "Later=second section of the same name\r\n");
    // The first "UT Dir" wins over "second of two". "Later" reads as the default because only the
    // first section of a name is read. A lone quote is kept as it is, and ";UT Dir" is a comment,
    // not a key.
    const ProfileFile file(path);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Pelmorra Settings", "UT Dir", "/games/ut2004/"},
        {"Pelmorra Settings", "Quoted", "/with quotes/"},
        {"Pelmorra Settings", "Single", "x"},
        {"Pelmorra Settings", "Lonely", "\""},
        {"Pelmorra Settings", "Empty", ""},
        {"Pelmorra Settings", "NoEquals", "default"},
        {"Pelmorra Settings", "Later", "default"},
        {"Pelmorra Settings", ";UT Dir", "default"},
        {"other", "ut dir", "other section"},
        {"Missing", "UT Dir", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file.readString(c.section, c.key, "default"), c.expected) << c.section << " / " << c.key;
}

TEST_F(ProfileFileTest, LongValuesAreCutAt2047Characters)
{
    write("[S]\nK=" + std::string(3000, 'a') + "\n");
    // 3000 characters are written and only the first 2047 come back.
    EXPECT_EQ(ProfileFile(path).readString("S", "K", ""), std::string(2047, 'a'));
}

TEST_F(ProfileFileTest, MissingFileReadsAsEmptyAndNamesCompareWithoutCase)
{
    // No file is there yet, so every read gives the caller's default.
    EXPECT_EQ(ProfileFile(path).readString("S", "K", "default"), "default");
    // An existing file spelt differently is the same file, and is written in place.
    test::writeFile(folder / "pelmorra.ini", "[S]\nK=lower\n");
    // Pelmorra.INI finds pelmorra.ini even on a case-sensitive file system.
    ProfileFile file(path);
    EXPECT_EQ(file.readString("s", "k", ""), "lower");
    file.writeString("S", "K", "upper");
    EXPECT_EQ(test::readFile(folder / "pelmorra.ini"), "[S]\nK=upper\n");
    // The write went into pelmorra.ini rather than making a second file with the asked-for
    // spelling.
    EXPECT_EQ(test::namesInEnumerationOrder(folder.path()), std::vector<std::string>{"pelmorra.ini"});
}

TEST_F(ProfileFileTest, WritingChangesOnlyItsOwnLine)
{
    const std::string before = "; settings\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "UT Dir=keep me\r\n"
                               "[Pelmorra Settings]\r\n"
                               "  ut dir =  old value  \r\n"
                               "UT Dir=second of two\r\n"
                               "\r\n"
                               "; trailing comment\r\n";
    // Only the first matching key's line changes. The text up to and including '=' is kept, with
    // the key's own spelling and spaces, and the old value with its trailing spaces is replaced.
    // Every other line, comment and CRLF stays as it was.
    EXPECT_EQ(afterWriting(before, "PELMORRA settings", "UT Dir", "/new/"), "; settings\r\n"
                                                                            "\r\n"
                                                                            "[Other]\r\n"
                                                                            "UT Dir=keep me\r\n"
                                                                            "[Pelmorra Settings]\r\n"
                                                                            "  ut dir =/new/\r\n"
                                                                            "UT Dir=second of two\r\n"
                                                                            "\r\n"
                                                                            "; trailing comment\r\n");
}

TEST_F(ProfileFileTest, NewKeysFollowTheLastKeyOfTheirSection)
{
    // A new key goes after the last key of its section, before blank lines and comments, or right
    // after a bare header. A missing section is appended at the end with the file's own line end.
    // A new file gets CRLF.
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"after the last key, before blank lines and comments", "[S]\r\nA=1\r\n\r\n; note\r\n[T]\r\nB=2\r\n",
         "[S]\r\nA=1\r\nK=v\r\n\r\n; note\r\n[T]\r\nB=2\r\n"},
        {"right after the header of a section without keys", "[S]\n; note\n[T]\n", "[S]\nK=v\n; note\n[T]\n"},
        {"new section at the end, LF file", "[T]\nB=2\n", "[T]\nB=2\n[S]\nK=v\n"},
        {"last line without a line end", "[S]\r\nA=1", "[S]\r\nA=1\r\nK=v"},
        {"new section after a last line without a line end", "[T]\nB=2", "[T]\nB=2\n[S]\nK=v\n"},
        {"new file", "", "[S]\r\nK=v\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(afterWriting(c.before, "S", "K", "v"), c.after) << c.name;
}

TEST_F(ProfileFileTest, ALineBreakInAValueCannotAddLines)
{
    // The value is cut at the line break, so "GameType=9" never becomes a key of its own.
    EXPECT_EQ(afterWriting("[S]\nK=old\n", "S", "K", "/games/\nGameType=9"), "[S]\nK=/games/\n");
}

// A user's configuration folder may be named in any script (C:\Users\Jörg\AppData\Roaming, say).
TEST_F(ProfileFileTest, AFolderNamedOutsideAsciiIsReadAndWrittenLikeAnyOther)
{
    // A folder name made of non-ASCII bytes, as the comment above says.
    const std::string named = folder / "J\xC3\xB6rg \xE4\xB8\x96";
    test::makeFolder(named);
    const std::string existing = named + test::nativePath("/Pelmorra.INI");
    test::writeFile(existing, "[S]\r\nK=old value\r\n");
    ProfileFile file(existing);
    EXPECT_EQ(file.readString("S", "K", ""), "old value");
    file.writeString("S", "K", "new");
    file.writeString("S", "Added", "1");
    EXPECT_EQ(test::readFile(existing), "[S]\r\nK=new\r\nAdded=1\r\n");

    const std::string fresh = named + test::nativePath("/New.INI");
    ProfileFile(fresh).writeString("S", "K", "v");
    EXPECT_EQ(test::readFile(fresh), "[S]\r\nK=v\r\n");
    // Only the two settings files are there: no temporary file from either write stays.
    EXPECT_EQ(test::namesInEnumerationOrder(named).size(), 2u) << "a temporary file was left behind";
}

TEST_F(ProfileFileTest, WritesThroughASymbolicLink)
{
    const std::string real = folder / "real.ini";
    test::writeFile(real, "[S]\nK=old\n");
    // Skipped where the symbolic link cannot be made.
    if (!test::makeSymbolicLink(real, path, false))
        GTEST_SKIP() << "no symbolic link can be made here (Wine 8 reports one made and makes none)";
    ProfileFile file(path);
    file.writeString("S", "K", "new");
    // The link is still a link after the write, and the new value went into its target.
    EXPECT_TRUE(test::isSymbolicLink(path));
    EXPECT_EQ(test::readFile(real), "[S]\nK=new\n");
}

// A settings file the user may write, in a folder where no new file can be made (a game folder
// owned by another user, say): the file is written where it is.
TEST_F(ProfileFileTest, WritableFileInAFolderThatCannotTakeNewFilesIsWrittenInPlace)
{
    write("[S]\r\nK=old value\r\n; kept\r\n");
    // The file stays writable by anyone while its folder refuses new files.
    test::setMode(path, 0666);
    // Skipped where no folder can be closed to this user.
    if (!test::closeFolder(folder.path()))
        GTEST_SKIP() << "no folder refuses this user new files (Wine as root: the access rule becomes permission bits, "
                        "which root passes)";
    const bool written = test::asUnprivilegedUser([&] {
        ProfileFile file(path);
        file.writeString("S", "K", "new"); // shorter: the old file's end must go
        file.writeString("S", "Added", "1");
        return true;
    });
    // The folder is opened again before any check, so a failing expectation does not leave it
    // closed.
    test::openFolder(folder.path());

    EXPECT_TRUE(written);
    EXPECT_EQ(test::readFile(path), "[S]\r\nK=new\r\nAdded=1\r\n; kept\r\n");
    // Writing in place leaves no second file in the folder.
    EXPECT_EQ(test::namesInEnumerationOrder(folder.path()), std::vector<std::string>{"Pelmorra.INI"});

    // Still refused: a new file in that folder, and a read-only file in it.
    test::setMode(path, 0444);
    ASSERT_TRUE(test::closeFolder(folder.path()));
    const bool refused = test::asUnprivilegedUser([&] {
        // Returns false at the first target whose write does not throw an Error.
        for (const std::string& target : {path, folder / "New.INI"}) {
            try {
                ProfileFile(target).writeString("S", "K", "x");
                return false;
            } catch (const Error&) {
            }
        }
        return true;
    });
    test::openFolder(folder.path());
    EXPECT_TRUE(refused);
    // The refused write left the file exactly as the first writes made it.
    EXPECT_EQ(test::readFile(path), "[S]\r\nK=new\r\nAdded=1\r\n; kept\r\n");
}

TEST_F(ProfileFileTest, KeyThatCannotBeWrittenLeavesTheFileAsItWas)
{
    const std::string content = "[S]\nK=old\n";
    // Writes a 4096-character value and expects the write to throw an Error whose message names
    // the target.
    const auto expectFailure = [&](const std::string& target) {
        ProfileFile file(target);
        try {
            file.writeString("S", "K", std::string(4096, 'x'));
            ADD_FAILURE() << "written: " << target;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), "Unable to write to " + target);
        }
    };
    // a missing folder
    expectFailure(folder / "missing/Pelmorra.INI");
    // a folder where the file should be
    test::makeFolders(folder / "Folder.INI");
    expectFailure(folder / "Folder.INI");
    // a read-only file
    write(content);
    test::makeReadOnly(path);
    expectFailure(path);
    EXPECT_EQ(test::readFile(path), content);
    // a disk that fills up: the old file stays whole (Windows has no limit of a process's file
    // sizes to make one with)
    const std::string limited = folder / "Limited.INI";
    test::writeFile(limited, content);
    // Under a 1024-byte file size limit the 4096-character value cannot fit, so the write fails.
    if (test::FileSizeLimit::available()) {
        test::FileSizeLimit limit(1024);
        expectFailure(limited);
    }
    EXPECT_EQ(test::readFile(limited), content);
    // Folder.INI, Pelmorra.INI and Limited.INI are the only entries: no temporary file stays, and
    // the missing folder was not made.
    EXPECT_EQ(test::namesInEnumerationOrder(folder.path()).size(), 3u) << "a temporary file was left behind";
}

} // namespace
} // namespace pelmorra
