// What only Windows asks of the file-system layer: moves that never replace a file, names in any
// script, paths beyond the old 260 characters, the read-only attribute, the Recycle Bin, and files
// that stay open without keeping other programs from renaming or deleting them.
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include "RecycleBin.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

namespace pelmorra::fs {
namespace {

using test::TempFolder;
using ::testing::UnorderedElementsAreArray;
using Names = std::vector<std::string>;

Names namesIn(const std::string& folder)
{
    Names names;
    const std::string read = entryNames(folder);
    for (std::size_t start = 0; start < read.size(); start = read.find('\0', start) + 1)
        names.push_back(read.substr(start, read.find('\0', start) - start));
    return names;
}

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

bool underWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

template <typename Action>
std::string errorOf(Action action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// Each kind of entry that holds the target's name: the move is refused, and both stay as they were.
TEST(WindowsMove, NeverReplacesWhatHasTheTargetsName)
{
    TempFolder root;
    test::makeFolder(root / "Drop");
    test::makeFolder(root / "Drop/Folder.bmp");
    test::writeFile(root / "Drop/Taken.bmp", "already there");
    const std::string source = root.write("Shot00001.bmp", "the screenshot");
    const std::string targets[] = {root / "Drop/Taken.bmp", root / "Drop/TAKEN.BMP", root / "drop/taken.bmp",
                                   root / "Drop/Folder.bmp"};
    for (const std::string& target : targets) {
        EXPECT_FALSE(moveFile(source, target)) << target;
        EXPECT_FALSE(moveIfFree(source, target)) << target;
        EXPECT_FALSE(moveIfFree(source, Resolved{resolve(target)})) << target;
        EXPECT_THAT(errorOf([&] { moveFileOrThrow(source, target); }),
                    ::testing::HasSubstr(test::failureText(test::Failure::NameTaken)));
    }
    EXPECT_EQ(test::readFile(source), "the screenshot");
    EXPECT_EQ(test::readFile(root / "Drop/Taken.bmp"), "already there");
    EXPECT_THAT(namesIn(root / "Drop"), UnorderedElementsAreArray(Names{"Folder.bmp", "Taken.bmp"}));

    NewFile jpeg(root / "Drop/Taken.bmp");
    const std::uint8_t data[] = {0xFF, 0xD8};
    jpeg.write(data, sizeof data);
    EXPECT_FALSE(jpeg.publish(root / "drop/TAKEN.bmp"));
    EXPECT_EQ(test::readFile(root / "Drop/Taken.bmp"), "already there");
}

TEST(WindowsMove, NeverReplacesOnAnotherVolumeEither)
{
    const std::string elsewhere = test::folderOnAnotherFileSystem();
    if (elsewhere.empty())
        GTEST_SKIP() << "no folder on another volume here";
    TempFolder here;
    TempFolder there(elsewhere);
    const std::string source = here.write("Shot00001.bmp", "the screenshot");
    test::writeFile(there / "Taken.bmp", "already there");

    EXPECT_FALSE(moveFile(source, there / "taken.BMP"));
    EXPECT_EQ(test::readFile(source), "the screenshot");
    EXPECT_EQ(test::readFile(there / "Taken.bmp"), "already there");
    EXPECT_EQ(namesIn(there.path()), Names{"Taken.bmp"});

    EXPECT_TRUE(moveFile(source, there / "Shot00001.bmp"));
    EXPECT_FALSE(test::entryExists(source));
    EXPECT_EQ(test::readFile(there / "Shot00001.bmp"), "the screenshot");
}

// Names in several scripts, one outside the Basic Multilingual Plane (a surrogate pair in UTF-16).
const Names kWorldNames = {"スクリーンショット0001.bmp", "Größe Übung.bmp", "Ελληνικά.bmp", "Shot 😀.bmp"};

TEST(WindowsNames, InAnyScriptGoThroughEveryOperation)
{
    TempFolder root;
    const std::string folder = root / "Bilder/Ärger/";
    ASSERT_TRUE(createDirectories(folder));
    for (const std::string& name : kWorldNames) {
        OutputFile out(folder + name);
        EXPECT_TRUE(out.created()) << name;
        const auto bytes = bytesOf(name);
        out.write(bytes.data(), bytes.size());
        out.close();
    }
    // The listings give the UTF-8 of the names as the system holds them.
    EXPECT_THAT(namesIn(folder), UnorderedElementsAreArray(kWorldNames));
    EXPECT_THAT(test::namesInEnumerationOrder(folder), UnorderedElementsAreArray(kWorldNames));
    EXPECT_EQ(listMatching(folder + "*.bmp").size(), kWorldNames.size());
    EXPECT_EQ(listMatching(folder + "スクリーン*"), Names{folder + kWorldNames[0]});

    for (const std::string& name : kWorldNames) {
        std::vector<std::uint8_t> read;
        readWholeFile(folder + name, read);
        EXPECT_EQ(read, bytesOf(name));
        EXPECT_TRUE(fileExists(folder + name));
        EXPECT_TRUE(modificationStamp(folder + name).has_value());
        const std::string renamed = folder + "Umbenannt " + name;
        EXPECT_TRUE(moveFile(folder + name, renamed)) << name;
        EXPECT_EQ(test::readFile(renamed), name);
        EXPECT_TRUE(deleteFile(renamed)) << name;
        EXPECT_FALSE(test::entryExists(renamed));
    }
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST(WindowsNames, MadeOutsideTheProgramAreListedAndFoundInAnyCase)
{
    TempFolder root;
    for (const std::string& name : kWorldNames)
        test::writeFile(root / name, name);
    EXPECT_THAT(namesIn(root.path()), UnorderedElementsAreArray(kWorldNames));
    // Windows compares these names without case beyond ASCII too: the real spelling comes back.
    EXPECT_EQ(resolve(root / "größe übung.BMP"), root / "Größe Übung.bmp");
    EXPECT_EQ(resolve(root / "ελληνικά.bmp"), root / "Ελληνικά.bmp");

    NewFile file(root / "新しい.jpg");
    const auto bytes = bytesOf("jpeg");
    file.write(bytes.data(), bytes.size());
    ASSERT_TRUE(file.publish(root / "新しい.jpg"));
    EXPECT_EQ(test::readFile(root / "新しい.jpg"), "jpeg");
    EXPECT_EQ(identityOf(root / "新しい.jpg"), file.identity());
}

TEST(WindowsPaths, LongerThan260CharactersWork)
{
    TempFolder root;
    std::string folder = root.path();
    for (int level = 0; level < 6; ++level)
        folder += "A folder whose name is long enough to pass the old limit " + std::to_string(level) + "\\";
    ASSERT_GT(folder.size(), 300u);
    ASSERT_TRUE(createDirectories(folder));
    EXPECT_TRUE(directoryExists(folder));
    EXPECT_TRUE(directoryWritable(folder));

    const std::string file = folder + "Shot00001.bmp";
    {
        OutputFile out(file);
        const auto bytes = bytesOf("deep");
        out.write(bytes.data(), bytes.size());
        out.sync();
    }
    flushToDisk(file);
    EXPECT_EQ(test::readFile(file), "deep");
    EXPECT_EQ(fileSize(file), 4u);
    EXPECT_TRUE(identityOf(file).has_value());
    EXPECT_TRUE(modificationStamp(file).has_value());
    std::string otherCase = file;
    std::transform(otherCase.begin() + static_cast<std::ptrdiff_t>(root.path().size()), otherCase.end(),
                   otherCase.begin() + static_cast<std::ptrdiff_t>(root.path().size()),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    EXPECT_EQ(resolve(otherCase), file);
    EXPECT_EQ(listMatching(folder + "*.bmp"), Names{file});

    EXPECT_TRUE(moveFile(file, folder + "Shot00002.bmp"));
    EXPECT_TRUE(NewFile(folder + "Shot00002.jpg").publish(folder + "Shot00002.jpg"));
    EXPECT_THAT(namesIn(folder), UnorderedElementsAreArray(Names{"Shot00002.bmp", "Shot00002.jpg"}));
    EXPECT_TRUE(deleteFile(folder + "Shot00002.bmp"));
    EXPECT_TRUE(removeOwnFile(folder + "Shot00002.jpg"));
    EXPECT_THAT(namesIn(folder), ::testing::IsEmpty());
}

TEST(WindowsPaths, TakeSlashesAsSeparators)
{
    TempFolder root;
    test::makeFolder(root / "System");
    test::writeFile(root / "System/UT2004.exe", "exe");
    std::string slashed = root.path();
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    EXPECT_EQ(resolve(slashed + "system/ut2004.EXE"), root / "System/UT2004.exe");
    EXPECT_TRUE(fileExists(slashed + "SYSTEM/UT2004.exe"));
    EXPECT_EQ(listMatching(slashed + "system/*.exe"), Names{slashed + "system/UT2004.exe"});
}

TEST(WindowsReadOnly, TheAttributeRefusesDeletionAndRewritingButNotTheProgramsOwnRemoval)
{
    TempFolder root;
    const std::string path = root.write("Shot00001.bmp", "keep me");
    test::makeReadOnly(path);

    EXPECT_FALSE(deleteFile(root / "shot00001.bmp"));
    EXPECT_EQ(errorOf([&] { deleteFileOrThrow(root / "shot00001.bmp"); }),
              "Cannot delete \"" + root / "shot00001.bmp" + "\": the file is read-only.");
    EXPECT_EQ(errorOf([&] { moveToTrashOrThrow(path); }),
              "Cannot move \"" + path + "\" to the trash: the file is read-only.");
    EXPECT_THAT(errorOf([&] { OutputFile out(path); }),
                ::testing::HasSubstr(test::failureText(test::Failure::AccessDenied)));
    EXPECT_EQ(test::readFile(path), "keep me");

    EXPECT_TRUE(removeOwnFile(path));
    EXPECT_FALSE(test::entryExists(path));
}

bool inRecycleBin(const std::string& stem)
{
    // The shell shows the name with its extension or without, as the user chose.
    const auto items = test::recycleBinItems();
    return std::any_of(items.begin(), items.end(), [&](const test::RecycleBinItem& item) {
        return item.name == stem + ".bmp" || item.name == stem;
    });
}

// A name of its own, to be told from what the bin held before.
std::string uniqueStem()
{
    return "Shot-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(::GetTickCount64());
}

// Under Wine the Recycle Bin is the trash of the Linux home, which Wine finds through XDG_DATA_HOME
// when it first uses it: these cases give it a home of their own, to leave the user's trash alone.
// Its Unix path must hold no ":" (Wine reads the variable as a list), which rules out drive C:
// (reached through "dosdevices/c:"); Z: shows the Linux root.
class WindowsRecycleBin : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!underWine())
            return;
        if (!test::entryExists("Z:\\tmp"))
            GTEST_SKIP() << "no Z:\\tmp under this Wine to keep a trash of the test's own in";
        home = std::make_unique<TempFolder>("Z:\\tmp");
        giveWineTrashTheHome(home->path());
    }

    static void giveWineTrashTheHome(const std::string& folder)
    {
        std::string unix = folder.substr(2); // "Z:" is the root
        std::replace(unix.begin(), unix.end(), '\\', '/');
        while (unix.ends_with('/'))
            unix.pop_back(); // Wine makes no trash below "home/"
        ::SetEnvironmentVariableA("XDG_DATA_HOME", unix.c_str());
    }

    std::unique_ptr<TempFolder> home;
};

TEST_F(WindowsRecycleBin, TakesTheFileWithoutDeletingIt)
{
    TempFolder root;
    const std::string stem = uniqueStem();
    const std::string path = root.write(stem + ".bmp", "to the bin");

    moveToTrashOrThrow(root / (stem + ".BMP"));

    EXPECT_FALSE(test::entryExists(path));
    EXPECT_TRUE(namesIn(root.path()).empty()) << "nothing is left behind";
    EXPECT_TRUE(inRecycleBin(stem));
}

// Whatever the bin makes of a file of another volume, the file is in the bin or where it was.
TEST_F(WindowsRecycleBin, TakesAFileOfAnotherVolumeOrLeavesItThere)
{
    const std::string elsewhere = test::folderOnAnotherFileSystem();
    if (elsewhere.empty())
        GTEST_SKIP() << "no folder on another volume here";
    TempFolder there(elsewhere);
    const std::string stem = uniqueStem();
    const std::string path = there.write(stem + ".bmp", "keep me");

    const std::string failure = errorOf([&] { moveToTrashOrThrow(path); });
    if (failure == "(nothing thrown)") {
        EXPECT_TRUE(inRecycleBin(stem)) << "moved, so in the bin";
        EXPECT_TRUE(namesIn(there.path()).empty());
    } else {
        EXPECT_EQ(failure, "Cannot move \"" + path + "\" to the trash: the Recycle Bin cannot take it.");
        EXPECT_EQ(test::readFile(path), "keep me");
        EXPECT_EQ(namesIn(there.path()), Names{stem + ".bmp"});
    }
}

// Where the bin cannot take a file, the shell deletes it for good; the program gives it back and
// says so. Wine's bin is made unusable here by a data home where no trash folder can be made.
TEST_F(WindowsRecycleBin, NeverLetsTheShellDeleteAFileForGood)
{
    if (!underWine())
        GTEST_SKIP() << "only Wine's bin can be made unusable by a test";
    giveWineTrashTheHome(home->write("not a folder", "x"));
    TempFolder root;
    const std::string stem = uniqueStem();
    const std::string path = root.write(stem + ".bmp", "keep me");

    EXPECT_EQ(errorOf([&] { moveToTrashOrThrow(path); }),
              "Cannot move \"" + path + "\" to the trash: the Recycle Bin cannot take it.");
    EXPECT_EQ(test::readFile(path), "keep me");
    EXPECT_EQ(namesIn(root.path()), Names{stem + ".bmp"}) << "nothing else is left behind";
}

TEST(WindowsSharing, OpenFilesCanStillBeRenamedDeletedAndRead)
{
    TempFolder root;
    const std::string source = root.write("Shot00001.bmp", "source");
    const InputFile reading(source);
    ASSERT_TRUE(reading.tryClaim());
    // The claim keeps no other program from reading the file.
    EXPECT_EQ(test::readFile(source), "source");

    NewFile writing(root / "Shot00001.jpg");
    const auto bytes = bytesOf("being written");
    writing.write(bytes.data(), bytes.size());
    // Nor does the mark of a file being written.
    EXPECT_EQ(test::readFile(writing.path()), "being written");

    EXPECT_TRUE(moveFile(source, root / "Renamed.bmp"));
    EXPECT_TRUE(deleteFile(root / "Renamed.bmp"));
    std::vector<std::uint8_t> part(6);
    int error = 0;
    EXPECT_EQ(reading.readAt(0, part.data(), part.size(), error), 6u) << "the reader keeps its file";
    EXPECT_EQ(part, bytesOf("source"));
}

// As on Linux, a name the program or another one removes is free again at once, also while the
// published file is held: the hold keeps it no longer open (Wine, and Windows without POSIX
// deletion, keep the name of an open file until its last handle is closed).
TEST(WindowsSharing, ARemovedFileLeavesItsNameAtOnceThoughItIsHeld)
{
    TempFolder root;
    NewFile jpeg(root / "Shot00001.jpg");
    ASSERT_TRUE(jpeg.publish(root / "Shot00001.jpg"));
    const auto held = jpeg.hold();
    EXPECT_TRUE(held->isAt(root / "Shot00001.jpg"));
    EXPECT_TRUE(removeOwnFile(root / "Shot00001.jpg"));
    EXPECT_FALSE(test::entryExists(root / "Shot00001.jpg"));
    test::writeFile(root / "Shot00001.jpg", "a new file of the name");
    EXPECT_FALSE(held->isAt(root / "Shot00001.jpg"));

    // Another program's plain deletion, and the file it writes under the name outlives the hold.
    auto other = std::make_unique<NewFile>(root / "Shot00002.jpg");
    ASSERT_TRUE(other->publish(root / "Shot00002.jpg"));
    auto otherHeld = other->hold();
    EXPECT_TRUE(std::filesystem::remove(root / "Shot00002.jpg"));
    EXPECT_FALSE(test::entryExists(root / "Shot00002.jpg"));
    test::writeFile(root / "Shot00002.jpg", "another program's file");
    EXPECT_FALSE(otherHeld->isAt(root / "Shot00002.jpg"));
    otherHeld.reset();
    other.reset();
    EXPECT_EQ(test::readFile(root / "Shot00002.jpg"), "another program's file");
}

// A file rewritten in place keeps its identity, but is another picture: a hold shows it no more.
TEST(WindowsSharing, AHeldFileRewrittenInPlaceIsNoLongerShown)
{
    TempFolder root;
    const std::string path = root.write("Shot00001.bmp", "BM first");
    const InputFile reading(path);
    const auto held = reading.hold();
    EXPECT_TRUE(held->isAt(path));
    test::writeFile(path, "BM second, longer");
    EXPECT_EQ(identityOf(path), held->identity());
    EXPECT_FALSE(held->isAt(path));
}

} // namespace
} // namespace pelmorra::fs
