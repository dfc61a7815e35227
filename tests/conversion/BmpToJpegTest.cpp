/*
 * These tests drive TBmpToJpeg end to end through files in a temporary folder. Each test writes a
 * bitmap built by the test factories, sets the converter's BmpFile and JpegFile, calls Convert,
 * and then checks either the JPEG's bytes and decoded pixels or, when Convert throws Error, what
 * it left on disk. The fixture's convert helper reuses one converter and one target name, so in a
 * test that converts several times, each result replaces the last. The large-bitmap tests compare
 * the file-streaming path with BmpReader and JpegEncoder run on the whole bitmap in memory.
 */
#include "conversion/BmpToJpg.h"

#include "conversion/BmpReader.h"
#include "conversion/FilePixels.h"
#include "conversion/JpegEncoder.h"

#include "BitmapFactory.h"
#include "DecodedJpeg.h"
#include "TestFiles.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace pelmorra {
namespace {

using namespace test;
namespace stdfs = std::filesystem;

class BmpToJpegTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A target made unusable by a test must not keep the folder from being removed.
        std::error_code ignored;
        // The error_code overload keeps TearDown from throwing when Shot.jpg does not exist, which
        // is the case after most tests.
        stdfs::permissions(path("Shot.jpg"), stdfs::perms::owner_all, ignored);
    }

    // Every file a test touches lies in the fixture's own temporary folder, and gtest builds a new
    // fixture for each test, so tests do not see each other's files.
    std::string path(const std::string& name) const { return folder_ / name; }

    // Converts the bitmap bytes written as `name` and returns the JPEG's bytes.
    std::vector<std::uint8_t> convert(const std::vector<std::uint8_t>& bitmap, const std::string& name = "Shot.bmp")
    {
        writeFile(path(name), bitmap);
        converter_.BmpFile = path(name);
        converter_.JpegFile = path("Shot.jpg");
        converter_.Convert();
        // The target name is fixed, so each call overwrites the JPEG of the previous call, and the
        // bytes returned are those of this conversion only.
        return readBytes(path("Shot.jpg"));
    }

    TempFolder folder_;
    // The same converter object serves every convert call within a test, so a later conversion
    // runs on whatever state an earlier one left.
    TBmpToJpeg converter_;
};

TEST_F(BmpToJpegTest, ScreenshotBecomesAJpegOfItsPixels)
{
    const Picture picture = gradientPicture(40, 30);
    const DecodedJpeg jpeg = decodeJpeg(convert(makeBitmap(picture)));
    EXPECT_FALSE(jpeg.progressive);
    EXPECT_TRUE(jpeg.jfif);
    // JPEG is lossy, so the decoded pixels are compared with a tolerance of 10 rather than
    // exactly.
    EXPECT_LE(largestDifference(jpeg.picture, picture), 10);
    EXPECT_TRUE(stdfs::exists(path("Shot.bmp"))); // the converter never deletes its source
}

TEST_F(BmpToJpegTest, BottomUpAndTopDownBitmapsBothComeOutUprightAndRed)
{
    const Picture picture = bandPicture(16, 32, {kRed, kBlue}); // red above, blue below
    const std::vector<std::uint8_t> bottomUp = convert(makeBitmap(picture));
    const std::vector<std::uint8_t> topDown = convert(makeBitmap(picture, {.topDown = true}));
    // A bottom-up bitmap stores its last row first and a top-down one its first row first; equal
    // JPEG bytes show the reader turns both into the same top-to-bottom rows.
    EXPECT_EQ(topDown, bottomUp);
    const DecodedJpeg jpeg = decodeJpeg(bottomUp);
    // Rows 2 and 13 lie inside the upper red band of 16 rows, and 18 and 29 inside the lower blue
    // band, away from the border at row 16 where JPEG smoothing mixes the two colours; column 8 is
    // the middle of the 16-pixel width.
    for (const int y : {2, 13}) {
        EXPECT_GT(jpeg.picture.at(8, y).r, 240) << y;
        EXPECT_LT(jpeg.picture.at(8, y).b, 15) << y;
    }
    for (const int y : {18, 29}) {
        EXPECT_LT(jpeg.picture.at(8, y).r, 15) << y;
        EXPECT_GT(jpeg.picture.at(8, y).b, 240) << y;
    }
}

TEST_F(BmpToJpegTest, EveryLayoutOfAPictureGivesTheSameBytesAsTwentyFourBits)
{
    // Few colours, odd width: every layout can hold the picture exactly.
    const Picture picture = patternPicture(23, 16, {kRed, kGreen, {12, 34, 56}, kWhite, {200, 100, 50}});
    const std::vector<std::uint8_t> reference = convert(makeBitmap(picture));
    // Each layout stores the same picture differently: 8 and 4 bits use a palette, which the five
    // colours fit; 32 bits adds a byte per pixel; bitfields give explicit channel masks; unpadded
    // rows drop the padding that width 23 needs (69 bytes of pixels rounded up to 72); and header
    // size 12 is the core header.
    const BitmapLayout twins[] = {
        {.bitsPerPixel = 8},
        {.bitsPerPixel = 4, .headerSize = 124},
        {.bitsPerPixel = 32},
        {.bitsPerPixel = 32, .headerSize = 108, .bitfields = true, .masks = {0xFF, 0xFF00, 0xFF0000}},
        {.paddedRows = false},
        {.headerSize = 12},
    };
    for (const BitmapLayout& layout : twins)
        EXPECT_EQ(convert(makeBitmap(picture, layout)), reference) << layout.bitsPerPixel << " bits";
}

TEST_F(BmpToJpegTest, ConvertingAgainGivesByteIdenticalFiles)
{
    // Between the two conversions of this bitmap, a larger 32-bit picture and a 1×1 one are
    // converted, so any buffer or setting kept from one Convert to the next would show up as a
    // difference.
    const std::vector<std::uint8_t> bitmap = makeBitmap(photoLikePicture(64, 48, 1));
    const std::vector<std::uint8_t> first = convert(bitmap);
    convert(makeBitmap(photoLikePicture(200, 150, 2), {.bitsPerPixel = 32}));
    convert(makeBitmap(Picture(1, 1, kGreen)));
    EXPECT_EQ(convert(bitmap), first);
}

TEST_F(BmpToJpegTest, OnePixelBitmapGivesAValidJfif)
{
    // A single pixel fills only part of one 8×8 JPEG block, so the encoder must pad it; the
    // decoded size of 1×1 and the closing EOI marker show the file is complete.
    const DecodedJpeg jpeg = decodeJpeg(convert(makeBitmap(Picture(1, 1, kRed))));
    EXPECT_EQ(jpeg.width, 1);
    EXPECT_EQ(jpeg.height, 1);
    EXPECT_TRUE(jpeg.endsWithEoi);
    EXPECT_GT(jpeg.picture.at(0, 0).r, 240);
}

TEST_F(BmpToJpegTest, ExtensionInCapitalsIsReadLikeSmallLetters)
{
    const Picture picture = gradientPicture(10, 10);
    const std::vector<std::uint8_t> bitmap = makeBitmap(picture);
    // Both names hold the same bytes, so equal JPEGs show that the upper-case extension is read
    // exactly like the lower-case one.
    EXPECT_EQ(convert(bitmap, "SHOT0001.BMP"), convert(bitmap, "shot0001.bmp"));
}

// -- Large bitmaps are read as their rows are taken ------------------------------------------

// The JPEG of the bitmap's bytes read whole in memory.
std::vector<std::uint8_t> encodedInMemory(const std::vector<std::uint8_t>& bitmap)
{
    BmpReader reader;
    // read takes the whole buffer at once, so this path never streams from a file; it is the
    // reference that the streamed conversion must match byte for byte.
    reader.read(bitmap.data(), bitmap.size());
    JpegEncoder encoder;
    const auto bytes = encoder.encode(reader);
    return {bytes.begin(), bytes.end()};
}

// The same bitmap with `gap` bytes between its headers and its pixel data.
std::vector<std::uint8_t> withGapBeforePixels(std::vector<std::uint8_t> bitmap, std::size_t gap)
{
    const std::uint32_t offset = getU32(bitmap, field::kPixelOffset);
    // Inserting at the old offset pushes every pixel byte back by gap, and the stored offset grows
    // by the same amount, so the picture is unchanged; an offset of 54 with a gap of 100000
    // becomes 100054.
    bitmap.insert(bitmap.begin() + offset, gap, 0x5A);
    putU32(bitmap, field::kPixelOffset, static_cast<std::uint32_t>(offset + gap));
    return bitmap;
}

TEST_F(BmpToJpegTest, LargeBitmapsGiveTheSameBytesAsWhenReadWholeInMemory)
{
    // Larger than the start the converter reads first, with a last strip of rows that is not full.
    const Picture photo = photoLikePicture(301, 243, 3);
    const Picture few = patternPicture(301, 243, {kRed, kGreen, {12, 34, 56}, kWhite, {200, 100, 50}});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bitmap;
    };
    // The 8-bit case uses the five-colour picture so that every colour fits its palette.
    const Case cases[] = {
        {"24 bits", makeBitmap(photo)},
        {"24 bits top-down", makeBitmap(photo, {.topDown = true})},
        {"24 bits unpadded", makeBitmap(photo, {.paddedRows = false})},
        {"32 bits", makeBitmap(photo, {.bitsPerPixel = 32})},
        {"16 bits 5-6-5", makeBitmap(photo, {.bitsPerPixel = 16, .bitfields = true})},
        {"8 bits", makeBitmap(few, {.bitsPerPixel = 8})},
        {"core header", makeBitmap(photo, {.headerSize = 12})},
        {"pixels far behind the headers", withGapBeforePixels(makeBitmap(photo), 100000)},
    };
    for (const Case& c : cases) {
        // ASSERT stops at the first case that does not exceed 64 KiB, because a smaller bitmap
        // would not reach the part the comment above is about.
        ASSERT_GT(c.bitmap.size(), 64u * 1024) << c.what;
        EXPECT_EQ(convert(c.bitmap), encodedInMemory(c.bitmap)) << c.what;
    }
}

TEST_F(BmpToJpegTest, LargeBitmapCutShortIsRefusedAsWhenReadWhole)
{
    std::vector<std::uint8_t> cut = makeBitmap(photoLikePicture(301, 243, 4));
    // At 301×243 and 24 bits, the pixel data alone is 904 bytes per padded row, or 219672 bytes in
    // all, so losing the last 1000 bytes cuts into pixels and leaves the headers whole.
    cut.resize(cut.size() - 1000);
    std::string inMemory;
    try {
        BmpReader().read(cut.data(), cut.size());
    } catch (const Error& e) {
        inMemory = e.what();
    }
    // An empty message would mean the in-memory read accepted the cut bitmap, and the comparison
    // below would prove nothing.
    ASSERT_NE(inMemory, "");
    writeFile(path("Cut.bmp"), cut);
    converter_.BmpFile = path("Cut.bmp");
    converter_.JpegFile = path("Shot.jpg");
    try {
        converter_.Convert();
        ADD_FAILURE() << "a cut bitmap was converted";
    } catch (const Error& e) {
        // The streamed conversion must give the same reason as the in-memory read, with the
        // bitmap's path and a colon in front of it.
        EXPECT_EQ(std::string(e.what()), path("Cut.bmp") + ": " + inMemory);
    }
    EXPECT_FALSE(stdfs::exists(path("Shot.jpg")));
}

TEST_F(BmpToJpegTest, ABitmapThatShrinksWhileItIsReadGivesNoRowsAndSaysWhy)
{
    const std::vector<std::uint8_t> bitmap = makeBitmap(photoLikePicture(301, 243, 5));
    writeFile(path("Shot.bmp"), bitmap);
    const fs::InputFile file(path("Shot.bmp"));
    // The file shrinks after it is opened, so rows read through the handle later find fewer bytes
    // than the headers promised.
    stdfs::resize_file(path("Shot.bmp"), bitmap.size() / 2); // the game rewrites it, say
    FilePixels pixels(file);
    BmpReader reader;
    // Only the first 1000 bytes are handed over as the start; the rest of the pixels must come
    // from the file through FilePixels.
    ASSERT_TRUE(reader.readStreamed(bitmap.data(), 1000, file.size(), pixels));
    const std::uint8_t* const* rows = nullptr;
    EXPECT_EQ(reader.rowsFrom(0, rows), 0); // the top rows lie at the file's end, now gone
    // The reader keeps the reason rather than throwing it, and the message names the path and says
    // that the file shrank during the read.
    EXPECT_EQ(reader.failure(),
              path("Shot.bmp") + ": The bitmap's pixel data is truncated: the file became shorter while it was read.");
}

// -- Failures ---------------------------------------------------------------------------------

TEST_F(BmpToJpegTest, BrokenOrMissingBitmapFailsAndLeavesNoTargetBehind)
{
    std::vector<std::uint8_t> broken = makeBitmap(gradientPicture(8, 8));
    // Halving an 8×8 bitmap keeps a readable start but loses pixel rows, so this source fails
    // while it is being read, unlike Missing.bmp, which fails at once.
    broken.resize(broken.size() / 2);
    writeFile(path("Broken.bmp"), broken);
    for (const char* source : {"Broken.bmp", "Missing.bmp"}) {
        converter_.BmpFile = path(source);
        converter_.JpegFile = path("Shot.jpg");
        EXPECT_THROW(converter_.Convert(), Error) << source;
        EXPECT_FALSE(stdfs::exists(path("Shot.jpg"))) << source;
    }
    // A failed conversion leaves its source byte for byte as it was.
    EXPECT_EQ(readBytes(path("Broken.bmp")), broken);
}

TEST_F(BmpToJpegTest, FailedWriteRemovesTheTargetItCreated)
{
    writeFile(path("Shot.bmp"), makeBitmap(photoLikePicture(64, 64, 9)));
    converter_.BmpFile = path("Shot.bmp");
    converter_.JpegFile = path("Shot.jpg");
    // FileSizeLimit makes the write fail without filling a disk; where the system offers no such
    // limit, the test is skipped.
    if (!FileSizeLimit::available())
        GTEST_SKIP() << "this system limits no process's file sizes, and a test cannot fill a disk";
    {
        // The limit lasts only to the end of this block, so the second Convert below runs without
        // it and must succeed with the same converter.
        const FileSizeLimit limit(100); // far less than the JPEG
        EXPECT_THROW(converter_.Convert(), Error);
    }
    EXPECT_FALSE(stdfs::exists(path("Shot.jpg")));
    converter_.Convert(); // and the converter is fine afterwards
    EXPECT_EQ(decodeJpeg(readBytes(path("Shot.jpg"))).width, 64);
}

TEST_F(BmpToJpegTest, MissingTargetFolderFailsWithoutWritingAnything)
{
    writeScreenshot(path("Shot.bmp"));
    converter_.BmpFile = path("Shot.bmp");
    converter_.JpegFile = path("Nowhere/Shot.jpg");
    EXPECT_THROW(converter_.Convert(), Error);
    // Convert must not create the missing folder to make room for its target.
    EXPECT_FALSE(stdfs::exists(path("Nowhere")));
}

TEST_F(BmpToJpegTest, ExistingTargetIsReplaced)
{
    // The old file is not a JPEG, so a decoded width of 12 shows it was replaced rather than
    // appended to.
    writeFile(path("Shot.jpg"), {'o', 'l', 'd'});
    const DecodedJpeg jpeg = decodeJpeg(convert(makeBitmap(gradientPicture(12, 9))));
    EXPECT_EQ(jpeg.width, 12);
}

// A file that has the name by now stays, whether or not the caller knew the name free (a run
// that keeps its folder's names): the JPEG takes the next free name.
class KeptTarget : public BmpToJpegTest, public ::testing::WithParamInterface<bool> {};

// With Keep, the old Shot.jpg stays, Convert writes to Shot_1.jpg, and JpegFile is updated to that
// name; the outcome must be the same whether or not TargetNameFree claims the name is free.
TEST_P(KeptTarget, GivesWayToTheNextFreeName)
{
    writeFile(path("Shot.jpg"), {'o', 'l', 'd'});
    writeScreenshot(path("Shot.bmp"));
    converter_.BmpFile = path("Shot.bmp");
    converter_.JpegFile = path("Shot.jpg");
    converter_.WhenTargetExists = TBmpToJpeg::ExistingTarget::Keep;
    converter_.TargetNameFree = GetParam();

    converter_.Convert();

    EXPECT_EQ(converter_.JpegFile, path("Shot_1.jpg"));
    EXPECT_EQ(readBytes(path("Shot.jpg")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(decodeJpeg(readBytes(path("Shot_1.jpg"))).width, 8);
}

// Runs KeptTarget once with TargetNameFree false and once with true.
INSTANTIATE_TEST_SUITE_P(NameKnownFreeOrNot, KeptTarget, ::testing::Bool());

TEST_F(BmpToJpegTest, ReadOnlyTargetIsNeitherDeletedNorTruncated)
{
    // A read-only target is not deleted, and its create step fails for every user, root too,
    // before the bitmap is read: the file stays as it was.
    writeFile(path("Shot.jpg"), {'o', 'l', 'd'});
    stdfs::permissions(path("Shot.jpg"), stdfs::perms::owner_read);
    writeFile(path("Shot.bmp"), makeBitmap(gradientPicture(8, 8)));
    converter_.BmpFile = path("Shot.bmp");
    converter_.JpegFile = path("Shot.jpg");
    try {
        converter_.Convert();
        ADD_FAILURE() << "converted over a read-only file";
    } catch (const Error& error) {
        // rfind from position 0 can match only at the start, so this checks that the message
        // begins with "Cannot create".
        EXPECT_EQ(std::string(error.what()).rfind("Cannot create", 0), 0u) << error.what();
    }
    EXPECT_EQ(readBytes(path("Shot.jpg")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST_F(BmpToJpegTest, BitmapNamedAsItsOwnTargetIsRefusedAndKept)
{
    const std::vector<std::uint8_t> bitmap = makeBitmap(gradientPicture(8, 8));
    writeFile(path("Shot.bmp"), bitmap);
    converter_.BmpFile = path("Shot.bmp");
    // SHOT.BMP must be refused just like Shot.bmp, even on file systems that tell the two
    // spellings apart, and the bitmap must survive each attempt.
    for (const char* target : {"Shot.bmp", "SHOT.BMP"}) {
        converter_.JpegFile = path(target);
        EXPECT_THROW(converter_.Convert(), Error) << target;
        EXPECT_EQ(readBytes(path("Shot.bmp")), bitmap) << target;
    }
}

TEST_F(BmpToJpegTest, JpegTakesTheBitmapsModificationTime)
{
    writeScreenshot(path("Shot.bmp"));
    // Moving the bitmap's time three days back makes a copied time distinguishable from the moment
    // the JPEG was written; the one-second tolerance allows for file systems that store times
    // coarsely.
    const auto taken = stdfs::file_time_type::clock::now() - std::chrono::hours(72);
    stdfs::last_write_time(path("Shot.bmp"), taken);
    converter_.BmpFile = path("Shot.bmp");
    converter_.JpegFile = path("Shot.jpg");
    converter_.Convert();
    const auto written = stdfs::last_write_time(path("Shot.jpg"));
    EXPECT_LT(std::chrono::abs(written - stdfs::last_write_time(path("Shot.bmp"))), std::chrono::seconds(1));
}

} // namespace
} // namespace pelmorra
