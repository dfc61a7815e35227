/*
 * Tests the fs calls that read and write files, against a temporary folder. Every call finds an
 * existing name in any letter case and creates a new name inside the folder's real spelling. A
 * failure arrives as an Error whose message must hold the path and the system's reason text, and
 * errorOf captures that message. InputFile also gives an identity, a claim and a hold, and the
 * hold outlives the reader.
 */
#include "platform/FileSystem.h"

#include "platform/Error.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelmorra::fs {
namespace {

using test::Failure;
using test::TempFolder;
using ::testing::AllOf;
using ::testing::HasSubstr;

// Each byte is i * 7 plus one for every 251 bytes, so the pattern does not repeat every 256 bytes
// and a block written at the wrong offset fails the comparison; for example, i = 251 gives 1758,
// which is stored as 222.
std::vector<std::uint8_t> bytes(std::size_t size)
{
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return data;
}

// The message of the Error that action throws.
template <typename Action>
std::string errorOf(Action action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    // Reached only when action returned without throwing; the marker text fails any HasSubstr
    // check. Exceptions other than Error are not caught.
    return "(nothing thrown)";
}

TEST(OutputFile, CreatesInTheRealFolderAndWritesEverything)
{
    TempFolder root;
    test::makeFolder(root / "Drop");
    const auto data = bytes(200000);
    {
        // The folder is spelt "drop" here but exists as "Drop"; the file must land in Drop.
        OutputFile out(root / "drop/Shot00001.jpg");
        EXPECT_TRUE(out.created());
        out.write(data.data(), data.size());
        out.sync();
        out.close();
        out.close(); // a second close does nothing
    }
    EXPECT_EQ(test::readFile(root / "Drop/Shot00001.jpg"), std::string(data.begin(), data.end()));
}

TEST(FlushToDisk, FlushesAClosedFileFoundInAnyLetterCaseAndRefusesWhatIsNoFile)
{
    TempFolder root;
    test::writeFile(root / "Shot00001.jpg", "jpeg bytes");
    test::makeFolder(root / "Shot00002.jpg");
    // The name is given in capitals; the flush must find the file spelt Shot00001.jpg.
    flushToDisk(root / "SHOT00001.JPG");
    flushFileToDisk(root / "SHOT00001.JPG"); // the halves, for several files of one folder
    flushFolderToDisk(root.path());
    EXPECT_EQ(test::readFile(root / "Shot00001.jpg"), "jpeg bytes");

    const std::string missing = root / "Shot00003.jpg";
    // The message quotes the path as given, followed by the system's reason.
    EXPECT_THAT(errorOf([&] { flushToDisk(missing); }), AllOf(HasSubstr("Cannot flush \"" + missing + "\""),
                                                              HasSubstr(test::failureText(Failure::MissingFile))));
    EXPECT_THAT(errorOf([&] { flushToDisk(root / "Shot00002.jpg"); }),
                HasSubstr(test::failureText(Failure::IsAFolder)));
    EXPECT_THAT(errorOf([&] { flushFileToDisk(missing); }), HasSubstr(test::failureText(Failure::MissingFile)));
}

TEST(OutputFile, TruncatesAnExistingFile)
{
    TempFolder root;
    test::writeFile(root / "Shot00001.jpg", "a much longer old content");
    {
        OutputFile out(root / "SHOT00001.JPG");
        // created() is false because the file existed before the open.
        EXPECT_FALSE(out.created());
        const std::uint8_t abc[] = {'a', 'b', 'c'};
        out.write(abc, sizeof abc);
    }
    // The old, longer content is gone, so the open truncated the file before the write.
    EXPECT_EQ(test::readFile(root / "Shot00001.jpg"), "abc");
}

TEST(OutputFile, CannotBeCreatedInAMissingFolderOrOverAFolder)
{
    TempFolder root;
    test::makeFolder(root / "Shot00001.jpg");
    const std::string missing = root / "Missing/Shot00001.jpg";
    EXPECT_THAT(errorOf([&] { OutputFile out(missing); }),
                AllOf(HasSubstr("\"" + missing + "\""), HasSubstr(test::failureText(Failure::MissingFolder))));
    EXPECT_THAT(errorOf([&] { OutputFile out(root / "Shot00001.jpg"); }), HasSubstr(root / "Shot00001.jpg"));
    // A failed open creates no part of the missing path.
    EXPECT_FALSE(test::entryExists(root / "Missing"));
}

// The read-only attribute holds for every user: root, who may open any file, is refused too.
TEST(OutputFile, ReadOnlyFileIsNeverTruncated)
{
    TempFolder root;
    const std::string path = root / "Shot00001.jpg";
    test::writeFile(path, "the old picture");
    test::makeReadOnly(path);
    EXPECT_THAT(errorOf([&] { OutputFile out(path); }), AllOf(HasSubstr("Cannot create \"" + path + "\""),
                                                              HasSubstr(test::failureText(Failure::AccessDenied))));
    EXPECT_EQ(test::readFile(path), "the old picture");
}

TEST(RewriteFile, WritesInPlaceAndCutsOffTheRestOnlyAfterwards)
{
    TempFolder root;
    const std::string path = root / "Pelmorra.INI";
    const auto write = [&](std::string_view text) {
        // Every write uses the lower-case spelling, so each rewrite must find Pelmorra.INI.
        rewriteFile(root / "pelmorra.ini", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    test::writeFile(path, "a long first content");
    write("short");
    // Five bytes written over twenty: the rest of the old content is cut off after the write.
    EXPECT_EQ(test::readFile(path), "short");
    write("a longer second content");
    EXPECT_EQ(test::readFile(path), "a longer second content");

    test::makeReadOnly(path);
    EXPECT_THAT(errorOf([&] { write("x"); }), HasSubstr(test::failureText(Failure::AccessDenied)));
    EXPECT_THAT(errorOf([&] { write("x"); }), HasSubstr(root / "pelmorra.ini")); // the path as given
    // A missing file fails even with nothing to write, so rewriteFile does not create files.
    EXPECT_THAT(errorOf([&] { rewriteFile(root / "Missing.INI", nullptr, 0); }),
                HasSubstr(test::failureText(Failure::MissingFile)));
    // None of the refused rewrites changed the content.
    EXPECT_EQ(test::readFile(path), "a longer second content");
}

TEST(OutputFile, ReportsAWriteBeyondTheFileSizeLimitWithTheFileAndTheReason)
{
    TempFolder root;
    if (!test::FileSizeLimit::available())
        GTEST_SKIP() << "this system limits no process's file sizes";
    const std::string path = root / "Shot00001.jpg";
    const auto data = bytes(10000);
    std::string message;
    {
        // The limit lasts until the end of this block, so it covers only the open and the write.
        test::FileSizeLimit limit(4096);
        OutputFile out(path);
        // 10000 bytes against a 4096-byte limit: the file gets 4096 bytes and the write then
        // fails.
        message = errorOf([&] { out.write(data.data(), data.size()); });
    }
    EXPECT_THAT(message, AllOf(HasSubstr(path), HasSubstr(test::failureText(Failure::FileTooLarge))));
    EXPECT_EQ(test::readFile(path).size(), 4096u) << "the short first write was kept and continued";
}

TEST(ReadWholeFile, ReadsTheFileAndKeepsTheBufferCapacity)
{
    TempFolder root;
    const auto data = bytes(70000);
    test::writeFile(root / "Shot00001.bmp", std::string(data.begin(), data.end()));
    test::writeFile(root / "small.bmp", "BM");

    std::vector<std::uint8_t> buffer;
    readWholeFile(root / "shot00001.BMP", buffer);
    EXPECT_EQ(buffer, data);
    // Saved to show that reading a smaller file into the same buffer keeps its storage.
    const std::size_t capacity = buffer.capacity();
    readWholeFile(root / "small.bmp", buffer);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{'B', 'M'}));
    EXPECT_EQ(buffer.capacity(), capacity);
}

TEST(ReadWholeFile, NamesTheFileAndTheReasonWhenItCannotRead)
{
    TempFolder root;
    std::vector<std::uint8_t> buffer;
    const std::string missing = root / "Shot00001.bmp";
    EXPECT_THAT(errorOf([&] { readWholeFile(missing, buffer); }),
                AllOf(HasSubstr(missing), HasSubstr(test::failureText(Failure::MissingFile))));
    EXPECT_THAT(errorOf([&] { readWholeFile(root.path(), buffer); }), HasSubstr(test::failureText(Failure::IsAFolder)));
}

TEST(InputFile, ReadsAnyPartAndStopsAtTheEnd)
{
    TempFolder root;
    const auto data = bytes(70000);
    test::writeFile(root / "Shot00001.bmp", std::string(data.begin(), data.end()));
    const InputFile file(root / "shot00001.BMP");
    EXPECT_EQ(file.size(), data.size());
    std::vector<std::uint8_t> part(100);
    int error = 0;
    // A request for 100 bytes at offset 69950 of 70000 returns the 50 that remain; reaching the
    // end is not an error, so error stays 0.
    EXPECT_EQ(file.readAt(69950, part.data(), part.size(), error), 50u); // only what is there
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + 50, data.begin() + 69950));
    file.readStart(part, 10);
    // readStart leaves part holding exactly the first 10 bytes, shorter than its former 100.
    EXPECT_EQ(part, std::vector<std::uint8_t>(data.begin(), data.begin() + 10));
    EXPECT_THAT(errorOf([&] { InputFile folder(root.path()); }), HasSubstr(test::failureText(Failure::IsAFolder)));
}

// A held file is known by its identity under any name it gets, and never in a new file of its old
// name; a claim keeps other readers off while the reader or a hold of its file is open.
TEST(InputFile, HoldsAndClaimsTheFileItOpened)
{
    TempFolder root;
    const std::string path = root.write("Shot00001.bmp", "BM first");
    std::shared_ptr<const HeldFile> held;
    {
        const InputFile first(root / "SHOT00001.bmp");
        // The identity read from the path equals that of the reader opened under another case.
        EXPECT_EQ(identityOf(path), first.identity());
        ASSERT_TRUE(first.tryClaim());
        const InputFile second(path);
        EXPECT_FALSE(second.tryClaim()) << "claimed by the first reader";
        // The hold is taken while the reader is open and outlives it past this block.
        held = first.hold();
    }
    EXPECT_TRUE(held->isAt(root / "shot00001.BMP"));
    EXPECT_FALSE(InputFile(path).tryClaim()) << "the hold keeps the claim";

    ASSERT_TRUE(moveFile(path, root / "Shot00002.bmp")) << "a held file can be renamed";
    EXPECT_TRUE(held->isAt(root / "Shot00002.bmp"));
    // A new file under the old name has another identity, so the hold is not at that path.
    test::writeFile(path, "BM second");
    EXPECT_FALSE(held->isAt(path));
    EXPECT_TRUE(InputFile(path).tryClaim()) << "another file";

    // Dropping the last hold releases the claim on the renamed file.
    held.reset();
    EXPECT_TRUE(InputFile(root / "Shot00002.bmp").tryClaim()) << "the claim went with the last handle";
}

} // namespace
} // namespace pelmorra::fs
