/*
 * Tests BmpReader by building bitmaps in memory with the test factories, reading them, and
 * comparing the rows taken with the source picture, where a largest difference of 0 means
 * pixel-exact. Parameterised suites cover every accepted header and depth, 24-bit row padding
 * judged from the file length, 16-bit bit replication, run-length codes at their edges, and
 * refusals whose Error message must contain a given phrase. Streamed reads give the reader the
 * file's first bytes plus a PixelSource that supplies rows later, and a failing source must
 * surface as an Error from JpegEncoder. Most reads go through an exact-size heap copy so the
 * sanitizer flags any read past the end, and a seeded mutation run requires every damaged file to
 * either read fully or throw Error.
 */
#include "conversion/BmpReader.h"

#include "conversion/JpegEncoder.h"
#include "BitmapFactory.h"
#include "RunLengthFactory.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace pelmorra {
namespace {

using namespace test;

// The bytes on a heap block of exactly their size, so the sanitizer sees any read beyond them.
struct ExactBytes {
    // Copies the vector onto its own block of exactly size bytes; a vector's capacity may exceed
    // its size, and the spare bytes would hide an overread.
    explicit ExactBytes(const std::vector<std::uint8_t>& bytes)
        : size(bytes.size()), data(new std::uint8_t[bytes.size()])
    {
        // An empty vector may give a null data pointer, and memcpy from null is undefined even for
        // zero bytes, so the copy is skipped; the zero-length array still has a non-null pointer.
        if (size > 0)
            std::memcpy(data.get(), bytes.data(), size);
    }
    std::size_t size;
    std::unique_ptr<std::uint8_t[]> data;
};

// Reads the whole file and takes every row, so a failing read throws before takeRows; the same
// reader may be passed in again and again.
Picture readPicture(BmpReader& reader, const std::vector<std::uint8_t>& bytes)
{
    reader.read(bytes.data(), bytes.size());
    return takeRows(reader);
}

const std::vector<Bgr> kFiveColours{kRed, kGreen, {12, 34, 56}, kWhite, {200, 100, 50}};
const std::vector<Bgr> kPrimaries{kRed, kGreen, kBlue, kWhite, kBlack};

// -- Every accepted layout gives back the picture it was made from -----------------------------

struct LayoutCase {
    const char* name;
    BitmapLayout layout;
};

// Picks a picture each depth holds exactly: two colours for 1 bit, five palette colours for 4 and
// 8 bits, primaries for 16 bits and a gradient for 24 and 32 bits, so any difference after reading
// comes from the reader.
Picture pictureFor(const BitmapLayout& layout)
{
    const int width = 7; // odd, so every depth pads its rows
    const int height = 5;
    switch (layout.bitsPerPixel) {
    case 1: return patternPicture(width, height, {kRed, kWhite});
    case 4:
    case 8: return patternPicture(width, height, kFiveColours);
    case 16: return patternPicture(width, height, kPrimaries); // exact in 5 and 6 bits
    default: return gradientPicture(width, height);
    }
}

// Unnamed fields keep the factory's defaults, so the empty layout is the case named Bgr24;
// Rgbx32MasksV4 swaps the red and blue masks of Bgrx32Masks, and the ten-bit masks need a
// narrowing to 8 bits.
const LayoutCase kLayouts[] = {
    {"Bgr24", {}},
    {"Bgr24TopDown", {.topDown = true}},
    {"Bgr24WithoutRowPadding", {.paddedRows = false}},
    {"Bgr24CoreHeader", {.headerSize = 12}},
    {"Bgr24V5TopDown", {.headerSize = 124, .topDown = true}},
    {"Bgrx32", {.bitsPerPixel = 32}},
    {"Bgrx32Masks", {.bitsPerPixel = 32, .bitfields = true, .masks = {0xFF0000, 0xFF00, 0xFF}}},
    {"Rgbx32MasksV4", {.bitsPerPixel = 32, .headerSize = 108, .bitfields = true, .masks = {0xFF, 0xFF00, 0xFF0000}}},
    {"TenBitChannels32", {.bitsPerPixel = 32, .bitfields = true, .masks = {0x3FF00000, 0xFFC00, 0x3FF}}},
    {"Rgb555", {.bitsPerPixel = 16}},
    {"Rgb565", {.bitsPerPixel = 16, .bitfields = true}},
    {"Rgb565Header52", {.bitsPerPixel = 16, .headerSize = 52, .bitfields = true}},
    {"Rgb565V5TopDown", {.bitsPerPixel = 16, .headerSize = 124, .topDown = true, .bitfields = true}},
    {"Indexed8", {.bitsPerPixel = 8}},
    {"Indexed8TopDown", {.bitsPerPixel = 8, .topDown = true}},
    {"Indexed8CoreHeader", {.bitsPerPixel = 8, .headerSize = 12}},
    {"Indexed8FullPaletteCountedAsZero", {.bitsPerPixel = 8, .fullPalette = true}},
    {"Indexed4", {.bitsPerPixel = 4}},
    {"Indexed4V4", {.bitsPerPixel = 4, .headerSize = 108}},
    {"Indexed1", {.bitsPerPixel = 1}},
    {"Bgr24Os2", {.headerSize = 64}},
    {"Indexed8Os2", {.bitsPerPixel = 8, .headerSize = 64}},
    {"Indexed4Os2Short", {.bitsPerPixel = 4, .headerSize = 16, .fullPalette = true}},
    {"Bgr24Os2Short", {.headerSize = 16}},
};

// Stateless fixture; the instantiation below names each test after its LayoutCase.
class EveryLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EveryLayout, ReadsThePictureItWasMadeFrom)
{
    const BitmapLayout& layout = GetParam().layout;
    const Picture picture = pictureFor(layout);
    const std::vector<std::uint8_t> bytes = makeBitmap(picture, layout);
    // Reading from an exact-size copy makes any touch beyond the file's last byte visible to the
    // sanitizer.
    const ExactBytes exact(bytes);
    BmpReader reader;
    reader.read(exact.data.get(), exact.size);
    EXPECT_EQ(reader.width(), picture.width);
    EXPECT_EQ(reader.height(), picture.height);
    EXPECT_EQ(largestDifference(takeRows(reader), picture), 0);
}

// The generator turns each case's name into the test name, so names must stay unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bitmaps, EveryLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReader, OneReaderReadsEveryLayoutInTurnAndAfterFailures)
{
    BmpReader reader;
    // Signature plus two zeros: too short for any header, so every read of it must throw.
    const std::vector<std::uint8_t> broken{'B', 'M', 0, 0};
    for (const LayoutCase& c : kLayouts) {
        const Picture picture = pictureFor(c.layout);
        // Each layout is read straight after a failed read on the same reader, so a failure must
        // leave nothing that spoils the next read.
        EXPECT_THROW(reader.read(broken.data(), broken.size()), Error);
        EXPECT_EQ(largestDifference(readPicture(reader, makeBitmap(picture, c.layout)), picture), 0) << c.name;
    }
    // The 40 by 37 picture comes after the 7 by 5 ones, so the reused reader meets wider and
    // taller rows than in any read before.
    const Picture large = gradientPicture(40, 37);
    EXPECT_EQ(largestDifference(readPicture(reader, makeBitmap(large, {.bitsPerPixel = 32})), large), 0);
}

// -- Rows read from the file as they are taken ---------------------------------------------

// The bytes of a file behind its start, which give out after `limit` bytes of the file.
class FileRest final : public BmpReader::PixelSource {
public:
    // Holds a reference, so file must outlive this source; limit is how many bytes of the file can
    // be read.
    FileRest(const std::vector<std::uint8_t>& file, std::size_t limit) : file_(file), limit_(limit) {}
    // Offsets count from the start of the file; a read that would end beyond limit fails whole
    // without copying, and every call, failed or not, is counted.
    bool readAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) noexcept override
    {
        ++reads;
        if (offset + length > limit_)
            return false;
        std::memcpy(into, file_.data() + offset, length);
        return true;
    }
    // The reader must pass this text on as the reason, as the test of a file that gives out
    // checks.
    std::string failure() const override { return "the file gave out"; }
    int reads = 0;

private:
    const std::vector<std::uint8_t>& file_;
    std::size_t limit_;
};

// Streaming must give the same pixels as a whole read for padded, top-down, unpadded, 32-bit and
// 16-bit layouts.
TEST(BmpReader, StreamedRowsAreTheRowsOfTheWholeFile)
{
    const Picture picture = photoLikePicture(37, 141, 2); // two fetches and a part
    for (const BitmapLayout& layout : {BitmapLayout{}, BitmapLayout{.topDown = true}, BitmapLayout{.paddedRows = false},
                                       BitmapLayout{.bitsPerPixel = 32}, BitmapLayout{.bitsPerPixel = 16}}) {
        const std::vector<std::uint8_t> bytes = makeBitmap(picture, layout);
        // The limit is the whole file, so every fetch succeeds.
        FileRest rest(bytes, bytes.size());
        BmpReader streamed;
        // Only the first 200 bytes are handed over directly; everything after them must come
        // through rest.
        ASSERT_TRUE(streamed.readStreamed(bytes.data(), 200, bytes.size(), rest)) << layout.bitsPerPixel;
        BmpReader whole;
        EXPECT_EQ(largestDifference(takeRows(streamed), readPicture(whole, bytes)), 0)
            << layout.bitsPerPixel << (layout.topDown ? " top-down" : "");
        // Counted after takeRows has run, so this covers every fetch the 141 rows needed.
        EXPECT_EQ(rest.reads, 3) << "one read for each strip of rows";
    }
}

TEST(BmpReader, StreamingChecksTheHeadersAndLengthAsReadingWholeDoes)
{
    std::vector<std::uint8_t> cut = makeBitmap(photoLikePicture(37, 41, 2));
    // Cutting 200 bytes leaves the file shorter than its headers promise.
    cut.resize(cut.size() - 200);
    FileRest rest(cut, cut.size());
    BmpReader reader;
    EXPECT_THROW(reader.readStreamed(cut.data(), 200, cut.size(), rest), Error);
    // The length is checked from the headers before any row is fetched, so the source is never
    // called.
    EXPECT_EQ(rest.reads, 0);

    // Run-length data and pixels beyond the given start are left to a whole read.
    const std::vector<std::uint8_t> runLength = makeRunLengthBitmap(patternPicture(20, 20, {kRed, kBlue}));
    // False rather than a throw: the file is not refused, only not streamed.
    EXPECT_FALSE(reader.readStreamed(runLength.data(), 100, runLength.size(), rest));
    const std::vector<std::uint8_t> whole = makeBitmap(photoLikePicture(37, 41, 2));
    // A 40-byte start ends before the pixel data begins.
    EXPECT_FALSE(reader.readStreamed(whole.data(), 40, whole.size(), rest));
}

TEST(BmpReader, AFileThatGivesOutWhileRowsAreTakenFailsTheEncodingWithItsReason)
{
    const std::vector<std::uint8_t> bytes = makeBitmap(photoLikePicture(64, 64, 3));
    // 64 pixels at 3 bytes are 192 bytes a row, a multiple of 4 so unpadded; cutting 20 rows'
    // worth removes the last 20 rows in this bottom-up file, the top of the picture.
    FileRest rest(bytes, bytes.size() - 64 * 3 * 20); // the top rows are gone
    BmpReader reader;
    // The headers pass because the reader is told the full length; the failure only comes when
    // rows are fetched.
    ASSERT_TRUE(reader.readStreamed(bytes.data(), 100, bytes.size(), rest));
    JpegEncoder encoder;
    try {
        // Encoding pulls rows from the reader, which fetches them through rest and fails partway
        // through.
        encoder.encode(reader);
        ADD_FAILURE() << "encoded a picture whose rows could not be read";
    } catch (const Error& e) {
        // The message must be exactly the source's failure() text.
        EXPECT_EQ(std::string(e.what()), "the file gave out");
    }
    // The encoder is fine afterwards.
    reader.read(bytes.data(), bytes.size());
    EXPECT_GT(encoder.encode(reader).size(), 0u);
}

// -- The common screenshot is not copied --------------------------------------------------------

TEST(BmpReader, TwentyFourBitRowsPointIntoTheFileTopRowFirst)
{
    // 7 pixels at 3 bytes are 21 bytes a row, padded to the stride of 24 used below.
    const Picture picture = gradientPicture(7, 5);
    for (const bool topDown : {false, true}) {
        const std::vector<std::uint8_t> bytes = makeBitmap(picture, {.topDown = topDown});
        // Row pointers are compared with addresses inside bytes itself, so any copy of the pixels
        // would fail the test.
        const std::uint8_t* pixels = bytes.data() + getU32(bytes, field::kPixelOffset);
        const std::size_t stride = 24;
        BmpReader reader;
        reader.read(bytes.data(), bytes.size());
        ASSERT_TRUE(reader.rowsComeFromFile());
        const std::uint8_t* const* rows = nullptr;
        // From row 0 all 5 rows are returned, rows pointing at their addresses in picture order.
        ASSERT_EQ(reader.rowsFrom(0, rows), 5);
        // Bottom-up, the picture's top row is the file's last, four strides past the pixel start.
        EXPECT_EQ(rows[0], topDown ? pixels : pixels + 4 * stride);
        EXPECT_EQ(rows[4], topDown ? pixels + 4 * stride : pixels);
        // From row 3 two rows remain; bottom-up, picture row 3 is file row 1, one stride in.
        ASSERT_EQ(reader.rowsFrom(3, rows), 2);
        EXPECT_EQ(rows[0], topDown ? pixels + 3 * stride : pixels + stride);
    }
    BmpReader reader;
    const std::vector<std::uint8_t> deep = makeBitmap(picture, {.bitsPerPixel = 32});
    reader.read(deep.data(), deep.size());
    // 32-bit pixels are converted, so their rows cannot point into the file.
    EXPECT_FALSE(reader.rowsComeFromFile());
}

// -- Row padding ------------------------------------------------------------------------------

TEST(BmpReader, TwentyFourBitRowsWithoutPaddingAreReadUnpaddedOnlyWhenPaddedRowsDoNotFit)
{
    const Picture picture = gradientPicture(7, 5); // 21 bytes a row, 24 padded
    BmpReader reader;

    // 105 bytes of pixels: five rows of 21 with no padding.
    std::vector<std::uint8_t> unpadded = makeBitmap(picture, {.paddedRows = false});
    EXPECT_EQ(largestDifference(readPicture(reader, unpadded), picture), 0);

    // The last row without its padding is still a padded bitmap.
    std::vector<std::uint8_t> padded = makeBitmap(picture);
    // 120 padded bytes less 3 is 117, short only the last row's pad, so it still reads as padded.
    padded.resize(padded.size() - 3);
    EXPECT_EQ(largestDifference(readPicture(reader, padded), picture), 0);

    // 104 bytes fit neither 105 unpadded nor 117 to 120 padded, so the read throws.
    unpadded.pop_back();
    EXPECT_THROW(reader.read(unpadded.data(), unpadded.size()), Error);

    // Only 24-bit bitmaps are ever written unpadded.
    RawBitmap raw;
    raw.width = 7;
    raw.height = 5;
    raw.bitsPerPixel = 8;
    raw.palette = kFiveColours;
    raw.colorsUsed = 5;
    // 35 bytes are 7 by 5 unpadded, where padded 8-bit rows need 8 bytes each, 40 in all; the read
    // is refused.
    raw.pixelData.assign(35, 0);
    const std::vector<std::uint8_t> indexed = assembleBitmap(raw);
    EXPECT_THROW(reader.read(indexed.data(), indexed.size()), Error);
}

// A padded bitmap that lost bytes at its end must not pass for an unpadded one: read unpadded,
// its rows shear and its colours rotate, and the run would delete the only copy.
struct PixelDataLength {
    const char* name;
    int width;
    int height;
    bool padded; // the rows as written
    long change; // bytes added to (or, negative, cut from) the end of the file
    // Whether the read must succeed; if not, the error must mention "truncated".
    bool readable;
};

class TwentyFourBitLength : public ::testing::TestWithParam<PixelDataLength> {};

TEST_P(TwentyFourBitLength, ReadsUnpaddedRowsOnlyWhenTheLengthIsExact)
{
    const PixelDataLength& c = GetParam();
    const Picture picture = gradientPicture(c.width, c.height);
    std::vector<std::uint8_t> bytes = makeBitmap(picture, {.paddedRows = c.padded});
    // Grows with zero bytes or cuts; the casts through long let change be negative.
    bytes.resize(static_cast<std::size_t>(static_cast<long>(bytes.size()) + c.change), 0);
    const ExactBytes exact(bytes);
    BmpReader reader;
    if (c.readable) {
        reader.read(exact.data.get(), exact.size);
        EXPECT_EQ(largestDifference(takeRows(reader), picture), 0);
    } else {
        try {
            reader.read(exact.data.get(), exact.size);
            FAIL() << "read a truncated bitmap";
        } catch (const Error& e) {
            // Searches the message, so the refusal has to say "truncated" somewhere.
            EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << e.what();
        }
    }
}

// For 7 by 5: 105 unpadded, 108 with 3 more, 109 with 4, while padded is 120, or 117 without the
// last row's pad; 109 fits neither, so it counts as a short padded file. For 1366 by 16: rows are
// 4098 bytes, padded 4100, so 65568 unpadded, 65600 padded and 65590 with 10 cut.
const PixelDataLength kPixelDataLengths[] = {
    {"UnpaddedExact", 7, 5, false, 0, true},
    {"UnpaddedWithThreeBytesMore", 7, 5, false, 3, true},
    {"UnpaddedWithFourBytesMoreIsATruncatedPaddedFile", 7, 5, false, 4, false},
    {"PaddedLastRowWithoutPadding", 7, 5, true, -3, true},
    {"PaddedMissingFourBytes", 7, 5, true, -4, false},
    {"ScreenWidePaddedMissingTenBytes", 1366, 16, true, -10, false},
    {"ScreenWideUnpadded", 1366, 16, false, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Bitmaps, TwentyFourBitLength, ::testing::ValuesIn(kPixelDataLengths),
                         [](const auto& info) { return std::string(info.param.name); });

// -- 16-bit widening --------------------------------------------------------------------------

std::vector<std::uint8_t> sixteenBit(const std::vector<std::uint16_t>& pixels, std::uint32_t compression,
                                     std::vector<std::uint32_t> masks)
{
    // Builds a one-row 16-bit bitmap from raw pixel values; compression 0 uses the default channel
    // layout, compression 3 the masks given.
    RawBitmap raw;
    raw.width = static_cast<std::int32_t>(pixels.size());
    raw.height = 1;
    raw.bitsPerPixel = 16;
    raw.compression = compression;
    raw.masks = std::move(masks);
    // Each pixel is stored low byte first.
    for (std::uint16_t p : pixels)
        raw.pixelData.insert(raw.pixelData.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8)});
    // Rounds the row up to a multiple of 4 bytes: 7 pixels are 14 bytes, padded to 16, and 3
    // pixels 6, padded to 8.
    raw.pixelData.resize((raw.pixelData.size() + 3) / 4 * 4, 0);
    return assembleBitmap(raw);
}

TEST(BmpReader, SixteenBitChannelsWidenByBitReplication)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<Bgr> expected;
    };
    // Widening copies a channel's top bits below it. 555: 0x4210 holds 16 per channel, 16<<3 = 128
    // plus 16>>2 = 4 gives 132; 0x0421 holds 1, giving 8; 0x8000 sets only the unused top bit, so
    // black. 565: green of 0x8410 is 32 in 6 bits, 128 plus 32>>4 = 2 gives 130; 0x0020 is green
    // 1, giving 4. 444: 0x0080 is green 8, 8<<4 plus 8 gives 136; 0xF00F has bits outside every
    // mask, ignored, and blue 15 gives 255.
    const Case cases[] = {
        {"555",
         sixteenBit({0x7C00, 0x03E0, 0x001F, 0x4210, 0x7FFF, 0x8000, 0x0421}, 0, {}),
         {kRed, kGreen, kBlue, {132, 132, 132}, kWhite, kBlack, {8, 8, 8}}},
        {"565",
         sixteenBit({0xF800, 0x07E0, 0x001F, 0x8410, 0xFFFF, 0x0000, 0x0020}, 3, {0xF800, 0x07E0, 0x001F}),
         {kRed, kGreen, kBlue, {132, 130, 132}, kWhite, kBlack, {0, 4, 0}}},
        {"444", sixteenBit({0x0F00, 0x0080, 0xF00F}, 3, {0x0F00, 0x00F0, 0x000F}), {kRed, {0, 136, 0}, kBlue}},
    };
    BmpReader reader;
    for (const Case& c : cases) {
        // One reader is reused across the three cases.
        const Picture picture = readPicture(reader, c.bytes);
        // Sizes must match first, since the loop indexes both vectors.
        ASSERT_EQ(picture.pixels.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(picture.pixels[i].r, c.expected[i].r) << c.name << " pixel " << i;
            EXPECT_EQ(picture.pixels[i].g, c.expected[i].g) << c.name << " pixel " << i;
            EXPECT_EQ(picture.pixels[i].b, c.expected[i].b) << c.name << " pixel " << i;
        }
    }
}

// -- Run-length encoding ----------------------------------------------------------------------

constexpr Bgr kUnset{10, 20, 30}; // palette entry 0: what no code sets

// Wraps a raw code stream in a header with compression 1 for 8 bits and 2 otherwise; the default
// palette puts kUnset at entry 0 and colours at 1 to 4, and colorsUsed equals the palette size, so
// indices from 5 are outside it.
std::vector<std::uint8_t> runLength(int bits, std::int32_t width, std::int32_t height, std::vector<std::uint8_t> stream,
                                    std::vector<Bgr> palette = {kUnset, kRed, kGreen, kBlue, kWhite})
{
    RawBitmap raw;
    raw.width = width;
    raw.height = height;
    raw.bitsPerPixel = static_cast<std::uint16_t>(bits);
    raw.compression = bits == 8 ? 1 : 2;
    raw.colorsUsed = static_cast<std::uint32_t>(palette.size());
    raw.palette = std::move(palette);
    raw.pixelData = std::move(stream);
    return assembleBitmap(raw);
}

// Bottom row first: runs, an odd literal with its pad byte, end of line, a delta, end of bitmap.
const std::vector<std::uint8_t> kRle8Stream{3, 1, 0, 3, 2, 3, 4, 0, 0, 0, // R R R | G B W (+pad) | end of line
                                            2, 2, 0, 2, 1, 1,             // G G | delta right 1, up 1
                                            3, 4, 0, 0,                   // W W W from x 3 | end of line
                                            0, 1};                        // end of bitmap: the top row stays unset

// Each 4-bit byte holds two pixels, high nibble first, so 0x12 alternates entries 1 and 2; the
// 5-pixel literal takes 3 bytes, its last low nibble unused, plus a pad byte to keep the code
// length even.
const std::vector<std::uint8_t> kRle4Stream{
    5, 0x12, 0,    0,                       // 1 2 1 2 1 | end of line
    0, 5,    0x32, 0x13, 0x20, 0,    0, 0,  // literal 3 2 1 3 2 (+pad) | end of line
    0, 2,    2,    0,    1,    0x20, 0, 1}; // delta right 2 | one pixel of 2 | end of bitmap

TEST(BmpReader, RunLengthCodesPlacePixelsAndLeaveTheRestAtPaletteEntryZero)
{
    BmpReader reader;
    const Picture rle8 = readPicture(reader, runLength(8, 6, 4, kRle8Stream));
    // The expected picture starts all entry 0, and only the pixels the codes write are filled in.
    Picture expected8 = bandPicture(6, 4, {kUnset});
    // The delta moves right 1 and up 1 from the second row from the bottom, so the three W pixels
    // land on top-first row 1 at x 3 to 5.
    for (int x = 3; x < 6; ++x)
        expected8.at(x, 1) = kWhite;
    // The second row from the bottom, written before the delta.
    expected8.at(0, 2) = expected8.at(1, 2) = kGreen;
    const Bgr bottom[] = {kRed, kRed, kRed, kGreen, kBlue, kWhite};
    for (int x = 0; x < 6; ++x)
        expected8.at(x, 3) = bottom[x];
    EXPECT_EQ(largestDifference(rle8, expected8), 0);

    const Picture rle4 = readPicture(reader, runLength(4, 5, 3, kRle4Stream));
    Picture expected4 = bandPicture(5, 3, {kUnset});
    // On the top row, the delta of 2 right puts the single pixel of entry 2 at x 2.
    expected4.at(2, 0) = kGreen;
    const Bgr middle[] = {kBlue, kGreen, kRed, kBlue, kGreen};
    const Bgr bottom4[] = {kRed, kGreen, kRed, kGreen, kRed};
    for (int x = 0; x < 5; ++x) {
        expected4.at(x, 1) = middle[x];
        expected4.at(x, 2) = bottom4[x];
    }
    EXPECT_EQ(largestDifference(rle4, expected4), 0);
}

// Streams at the edges of the run-length rules, each with the picture it gives. Rows of the
// expected picture, top row first: '.' palette entry 0, R G B W the palette's colours, k black.
struct RunLengthEdge {
    const char* name;
    int bits;
    std::int32_t width;
    std::int32_t height; // negative: top-down
    std::vector<std::uint8_t> stream;
    std::vector<std::string> rows;
};

// Maps the letters of the expected rows; '.' and any letter not listed give kUnset.
Bgr colourOf(char c)
{
    switch (c) {
    case 'R': return kRed;
    case 'G': return kGreen;
    case 'B': return kBlue;
    case 'W': return kWhite;
    case 'k': return kBlack;
    default: return kUnset;
    }
}

class RunLengthEdges : public ::testing::TestWithParam<RunLengthEdge> {};

TEST_P(RunLengthEdges, GiveThePictureTheWindowsReaderGives)
{
    const RunLengthEdge& c = GetParam();
    // The width comes from the first row string, so every row string must have that length.
    Picture expected(static_cast<int>(c.rows.front().size()), static_cast<int>(c.rows.size()));
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            expected.at(x, y) = colourOf(c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    const ExactBytes exact(runLength(c.bits, c.width, c.height, c.stream));
    BmpReader reader;
    reader.read(exact.data.get(), exact.size);
    EXPECT_EQ(largestDifference(takeRows(reader), expected), 0);
}

// Runs past the row end are dropped, not wrapped: in RunsAddingUpPastTheRowAreClipped, 4 R and 3 G
// fill 6 pixels, dropping one G, and the following 2 B are dropped too, the B on row 2 coming only
// after end of line. In DeltaPastTheRowStopsAtItsEnd, the delta of 9 stops at x 6, so the next run
// of 2 R writes nothing.
const RunLengthEdge kRunLengthEdges[] = {
    {"RunPastTheRowIsClipped", 8, 6, 4, {7, 1, 0, 0, 6, 2, 0, 1}, {"......", "......", "GGGGGG", "RRRRRR"}},
    {"RunsAddingUpPastTheRowAreClipped",
     8,
     6,
     4,
     {4, 1, 3, 2, 2, 3, 0, 0, 2, 3, 0, 1},
     {"......", "......", "BB....", "RRRRGG"}},
    {"LiteralPastTheRowIsClipped",
     8,
     6,
     4,
     {0, 7, 1, 2, 3, 4, 1, 2, 3, 0, 0, 0, 1, 4, 0, 1},
     {"......", "......", "W.....", "RGBWRG"}},
    {"DeltaPastTheRowStopsAtItsEnd",
     8,
     6,
     4,
     {1, 1, 0, 2, 9, 0, 2, 1, 0, 0, 1, 3, 0, 1},
     {"......", "......", "B.....", "R....."}},
    {"DeltaPastTheLastRowEndsThePicture",
     8,
     6,
     4,
     {1, 1, 0, 2, 0, 5, 3, 4, 0, 1},
     {"......", "......", "......", "R....."}},
    {"CodesAfterTheLastRowAreNotRead", 8, 3, 2, {3, 1, 0, 0, 3, 2, 0, 0, 3, 3, 0, 0, 0, 7, 0, 1}, {"GGG", "RRR"}},
    {"EndOfTheDataEndsThePicture", 8, 6, 4, {3, 1, 0, 0, 2, 2}, {"......", "......", "GG....", "RRR..."}},
    {"ColourBeyondThePaletteIsBlack", 8, 6, 2, {2, 9, 0, 3, 1, 5, 2, 0, 0, 1}, {"......", "kkRkG."}},
    {"TopDownRowsRunFromTheTop", 8, 6, -3, {3, 1, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1}, {"RRR...", "......", ".GG..."}},
    {"FourBitRunPastTheRowIsClipped", 4, 5, 2, {7, 0x12, 0, 0, 0, 1}, {".....", "RGRGR"}},
    {"FourBitNibbleBeyondThePaletteIsBlack", 4, 5, 1, {3, 0x17, 0, 1}, {"RkR.."}},
};

// In TopDownRowsRunFromTheTop the delta's row step moves down the picture, taking x 3 on the top
// row to x 4 one row lower; in ColourBeyondThePaletteIsBlack, entries 9 and 5 lie beyond the
// five-entry palette.
INSTANTIATE_TEST_SUITE_P(Bitmaps, RunLengthEdges, ::testing::ValuesIn(kRunLengthEdges),
                         [](const auto& info) { return std::string(info.param.name); });

// Indices 2 and 255 at 8 bits, and 1 at 1 bit, lie outside palettes of 2 and 1 colours and must
// give black.
TEST(BmpReader, IndicesBeyondAShortPaletteAreBlack)
{
    RawBitmap raw;
    raw.width = 4;
    raw.height = 1;
    raw.bitsPerPixel = 8;
    raw.palette = {kRed, kGreen};
    raw.colorsUsed = 2;
    raw.pixelData = {0, 1, 2, 255};
    BmpReader reader;
    // A 4-pixel 8-bit row is 4 bytes, already a multiple of 4, so it needs no padding.
    const Picture eight = readPicture(reader, assembleBitmap(raw));
    EXPECT_EQ(eight.pixels, (std::vector<Bgr>{kRed, kGreen, kBlack, kBlack}));

    raw.bitsPerPixel = 1;
    raw.palette = {kWhite};
    raw.colorsUsed = 1;
    raw.pixelData = {0x50, 0, 0, 0}; // 0 1 0 1
    const Picture one = readPicture(reader, assembleBitmap(raw));
    EXPECT_EQ(one.pixels, (std::vector<Bgr>{kWhite, kBlack, kWhite, kBlack}));
}

// -- Files as real encoders write them --------------------------------------------------------

// What each file gives: the picture it was made from, pixel for pixel, or a refusal.
struct EncoderFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<Picture> picture; // nothing: refused
    const char* refusal = "";       // part of the message
};

std::vector<EncoderFile> encoderFiles()
{
    const std::vector<Bgr> four{kRed, kGreen, kBlue, kWhite};
    const Picture screenWide = patternPicture(1366, 3, four); // 1366 pixels: rows padded to 1368
    const Picture odd = bandPicture(7, 5, {kRed, kRed, kGreen, kBlue, kWhite});
    Picture mixed = patternPicture(11, 4, kFiveColours); // literal runs
    for (int x = 0; x < 6; ++x)
        mixed.at(x, 1) = kWhite; // and an encoded one
    const Picture sixteen = patternPicture(9, 3, {kRed, kGreen, kBlue, kWhite, kBlack, {1, 2, 3}});
    const Picture gradient = gradientPicture(7, 5);

    // 1366 by 16 at 24 bits with 10 bytes cut: 65590 bytes against 65600 padded or 65568 unpadded,
    // so it matches no accepted length.
    std::vector<std::uint8_t> cutPadded = makeBitmap(gradientPicture(1366, 16));
    cutPadded.resize(cutPadded.size() - 10);
    // Cut after the first coded row: a code boundary, with the header's image size unchanged.
    std::vector<std::uint8_t> cutRunLength = makeRunLengthBitmap(screenWide, {.codeTheStride = true});
    const std::size_t runLengthData = getU32(cutRunLength, field::kPixelOffset);
    // Dividing by 4 and doubling keeps about half the data, rounded down to an even count, so the
    // cut never splits a 2-byte code.
    cutRunLength.resize(runLengthData + (cutRunLength.size() - runLengthData) / 4 * 2); // every code is 2 bytes
    std::vector<std::uint8_t> cutInsideLiteral = makeRunLengthBitmap(mixed);
    // Only 3 bytes of run-length data remain after the pixel offset.
    cutInsideLiteral.resize(getU32(cutInsideLiteral, field::kPixelOffset) + 3);

    return {
        {"ImageMagickRle8RowsCodedToTheStride", makeRunLengthBitmap(screenWide, {.codeTheStride = true}), screenWide},
        {"ImageMagickRle8OddWidth", makeRunLengthBitmap(odd, {.codeTheStride = true}), odd},
        {"Rle8RunsAndLiterals", makeRunLengthBitmap(mixed), mixed},
        {"Rle4RunsAndLiterals", makeRunLengthBitmap(mixed, {.bitsPerPixel = 4}), mixed},
        {"Rle4RowsCodedToTheStride", makeRunLengthBitmap(odd, {.bitsPerPixel = 4, .codeTheStride = true}), odd},
        {"Rle8WithoutEndOfBitmap", makeRunLengthBitmap(mixed, {.endOfBitmap = false}), mixed},
        {"Rle4WithoutEndOfBitmap", makeRunLengthBitmap(odd, {.bitsPerPixel = 4, .endOfBitmap = false}), odd},
        {"Rle8WithCodesAfterTheLastRow",
         makeRunLengthBitmap(mixed, {.endOfBitmap = false, .afterLastRow = {5, 1, 0, 0}}), mixed},
        {"Rle8TopDown", makeRunLengthBitmap(mixed, {.topDown = true}), mixed},
        {"Rle4TopDownCodedToTheStride",
         makeRunLengthBitmap(odd, {.bitsPerPixel = 4, .codeTheStride = true, .topDown = true}), odd},
        {"Os2Header64Bits1", makeBitmap(patternPicture(9, 3, {kRed, kWhite}), {.bitsPerPixel = 1, .headerSize = 64}),
         patternPicture(9, 3, {kRed, kWhite})},
        {"Os2Header64Bits4", makeBitmap(sixteen, {.bitsPerPixel = 4, .headerSize = 64}), sixteen},
        {"Os2Header64Bits8", makeBitmap(sixteen, {.bitsPerPixel = 8, .headerSize = 64}), sixteen},
        {"Os2Header64Bits24", makeBitmap(gradient, {.headerSize = 64}), gradient},
        {"Os2Header16Bits1",
         makeBitmap(patternPicture(9, 3, {kRed, kWhite}), {.bitsPerPixel = 1, .headerSize = 16, .fullPalette = true}),
         patternPicture(9, 3, {kRed, kWhite})},
        {"Os2Header16Bits4", makeBitmap(sixteen, {.bitsPerPixel = 4, .headerSize = 16, .fullPalette = true}), sixteen},
        {"Os2Header16Bits8", makeBitmap(sixteen, {.bitsPerPixel = 8, .headerSize = 16, .fullPalette = true}), sixteen},
        {"Os2Header16Bits24TopDown", makeBitmap(gradient, {.headerSize = 16, .topDown = true}), gradient},
        {"Padded24BitMissingTenBytes", cutPadded, std::nullopt, "pixel data is truncated"},
        {"Rle8CutAtACodeBoundary", cutRunLength, std::nullopt, "run-length data is truncated"},
        {"Rle8CutInsideALiteral", cutInsideLiteral, std::nullopt, "inside a literal run"},
    };
}

class EncoderFiles : public ::testing::TestWithParam<EncoderFile> {};

TEST_P(EncoderFiles, GiveTheirPictureOrAreRefused)
{
    const EncoderFile& file = GetParam();
    const ExactBytes exact(file.bytes);
    BmpReader reader;
    if (file.picture) {
        reader.read(exact.data.get(), exact.size);
        EXPECT_EQ(largestDifference(takeRows(reader), *file.picture), 0);
        return;
    }
    try {
        reader.read(exact.data.get(), exact.size);
        FAIL() << "read a damaged file";
    } catch (const Error& e) {
        // refusal is searched only when no picture is given, so the empty default never reaches
        // this check.
        EXPECT_NE(std::string(e.what()).find(file.refusal), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, EncoderFiles, ::testing::ValuesIn(encoderFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// -- Hostile files fail with pelmorra::Error, touching nothing beyond their bytes --------------

struct HostileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* expected; // part of the message
};

// Takes bytes by value, so the input stays untouched; putU32 writes the 32-bit value at offset.
std::vector<std::uint8_t> changed(std::vector<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    putU32(bytes, offset, value);
    return bytes;
}

// Keeps the first size bytes of a copy.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// A 2 by 1 bitmap with compression 3 and the masks given; its 8 zero bytes of pixels cover two
// 32-bit pixels.
std::vector<std::uint8_t> withMasks(std::uint16_t bits, std::vector<std::uint32_t> masks)
{
    RawBitmap raw;
    raw.width = 2;
    raw.height = 1;
    raw.bitsPerPixel = bits;
    raw.compression = 3;
    raw.masks = std::move(masks);
    raw.pixelData.assign(8, 0);
    return assembleBitmap(raw);
}

// Masks in the cases below: 0x0FE0 shares bit 11 with 0xF800, 0xF0F000 has zeros between its set
// bits, and 0x1F0000 lies above the 16 bits of a 16-bit pixel.
std::vector<HostileCase> hostileCases()
{
    const std::vector<std::uint8_t> b24 = makeBitmap(gradientPicture(5, 3)); // 15 bytes a row, 16 padded
    // With colorsUsed set to 0 or 0xFFFFFFFF below, the palette it claims is larger than the space
    // before its pixels.
    const std::vector<std::uint8_t> b8 =
        makeBitmap(patternPicture(5, 3, {kRed, kGreen, kBlue, kWhite}), {.bitsPerPixel = 8});
    const std::vector<std::uint8_t> rle8 = runLength(8, 6, 4, kRle8Stream);
    // Where the run-length codes begin, so cutting there leaves none.
    const std::size_t rleData = getU32(rle8, field::kPixelOffset);
    // Gives any code stream the same 6 by 4 header and palette as rle8.
    auto rleStream = [](std::vector<std::uint8_t> stream) { return runLength(8, 6, 4, std::move(stream)); };
    const std::vector<std::uint8_t> os2 = makeBitmap(gradientPicture(5, 3), {.headerSize = 64});
    // A 16-byte header; cutting to 14 + 12 bytes stops 4 bytes short of its end after the 14-byte
    // file header.
    const std::vector<std::uint8_t> os2Short = makeBitmap(gradientPicture(5, 3), {.headerSize = 16});
    // A full 8-bit palette after a 16-byte header; a pixel offset of 14 + 16 + 16 leaves only 16
    // bytes for it, so it overlaps the pixels.
    const std::vector<std::uint8_t> os2Short8 =
        makeBitmap(patternPicture(5, 3, kFiveColours), {.bitsPerPixel = 8, .headerSize = 16, .fullPalette = true});

    // Each file differs from a valid one in one field or its length. Header sizes 0 and 20 fit no
    // accepted form; height 0x80000000 is the most negative 32-bit value, reported as 2147483648;
    // width 65501 and height -65501 are one past 65500, while SizeFarBeyondTheFile shows 65500 by
    // 65500 passes those checks and fails on length; the run-length image size of 6 exceeds the
    // 4-byte stream.
    return {
        {"Empty", {}, "too short"},
        {"ShorterThanAnyHeader", cut(b24, 16), "too short"},
        {"WrongSignature", changed(b24, 0, 0x4D42 + 1), "signature"},
        {"HeaderSizeZero", changed(b24, field::kHeaderSize, 0), "header of 0 bytes"},
        {"HeaderSizeBetweenOs2Forms", changed(b24, field::kHeaderSize, 20), "header of 20 bytes"},
        {"Os2HuffmanCompression", changed(os2, field::kCompression, 3), "OS/2 bitmap compression 3"},
        {"Os2RunLength24Compression", changed(os2, field::kCompression, 4), "OS/2 bitmap compression 4"},
        {"Os2ShortHeaderTruncated", cut(os2Short, 14 + 12), "header is truncated"},
        {"Os2ShortPaletteOverlapsPixels", changed(os2Short8, field::kPixelOffset, 14 + 16 + 16), "overlaps"},
        {"HeaderSizeHuge", changed(b24, field::kHeaderSize, 0xFFFFFFFF), "not supported"},
        {"HeaderTruncated", cut(b24, 40), "header is truncated"},
        {"WidthZero", changed(b24, field::kWidth, 0), "width 0"},
        {"WidthNegative", changed(b24, field::kWidth, static_cast<std::uint32_t>(-5)), "width -5"},
        {"WidthBeyondJpeg", changed(b24, field::kWidth, 65501), "width 65501"},
        {"HeightZero", changed(b24, field::kHeight, 0), "height 0"},
        {"HeightMostNegative", changed(b24, field::kHeight, 0x80000000), "height 2147483648"},
        {"HeightBeyondJpegTopDown", changed(b24, field::kHeight, static_cast<std::uint32_t>(-65501)), "height 65501"},
        {"SizeFarBeyondTheFile", changed(changed(b24, field::kWidth, 65500), field::kHeight, 65500), "truncated"},
        {"PixelOffsetBeyondFile", changed(b24, field::kPixelOffset, 0xFFFFFFF0), "beyond the end"},
        {"PixelOffsetIntoHeader", changed(b24, field::kPixelOffset, 20), "into its header"},
        {"PixelOffsetZero", changed(b24, field::kPixelOffset, 0), "into its header"},
        {"PixelDataTruncated24", cut(b24, b24.size() - 4), "truncated"},
        {"PixelDataTruncated8", cut(b8, b8.size() - 4), "truncated"},
        {"NoPixelDataAtAll", cut(b8, getU32(b8, field::kPixelOffset)), "truncated"},
        {"ZeroBitsPerPixel", changed(b24, field::kBitsPerPixel, 0x00000000), "0 bits per pixel"},
        {"TwoBitsPerPixel", changed(b8, field::kBitsPerPixel, 2), "2 bits per pixel"},
        {"SixtyFourBitsPerPixel", changed(b24, field::kBitsPerPixel, 64), "64 bits per pixel"},
        {"CompressionJpeg", changed(b24, field::kCompression, 4), "compression 4"},
        {"CompressionPng", changed(b24, field::kCompression, 5), "compression 5"},
        {"CompressionUnknown", changed(b24, field::kCompression, 0xFFFFFFFF), "compression 4294967295"},
        {"Rle8With24Bits", changed(b24, field::kCompression, 1), "Run-length"},
        {"Rle4With8Bits", changed(b8, field::kCompression, 2), "Run-length"},
        {"BitfieldsWith24Bits", changed(b24, field::kCompression, 3), "masks do not fit"},
        {"MasksTruncated", cut(withMasks(16, {0xF800, 0x07E0, 0x001F}), field::kInfoEnd + 8), "masks are truncated"},
        {"MaskEmpty", withMasks(16, {0xF800, 0, 0x001F}), "empty"},
        {"MasksOverlap", withMasks(16, {0xF800, 0x0FE0, 0x001F}), "overlap"},
        {"MaskWithAGap", withMasks(32, {0xF0F000, 0x00FF, 0x000F00}), "adjacent"},
        {"MaskOutsideSixteenBits", withMasks(16, {0x1F0000, 0x07E0, 0x001F}), "outside"},
        {"PaletteClaimedBeyondPixelData", changed(b8, field::kColorsUsed, 0), "overlaps"},
        {"PaletteCountHuge", changed(b8, field::kColorsUsed, 0xFFFFFFFF), "overlaps"},
        {"RleEndsInsideLiteral", rleStream({0, 5, 1, 1}), "inside a literal"},
        {"RleEndsInsideDelta", rleStream({0, 2, 1}), "inside a delta"},
        {"RleOddByteAtEnd", rleStream({3, 1, 0}), "inside a code"},
        {"RleNoData", cut(rle8, rleData), "run-length data is truncated"},
        {"RleShorterThanItsImageSize", changed(rleStream({3, 1, 0, 0}), field::kImageSize, 6),
         "the header gives 6 bytes"},
        {"RleHugePicture", changed(changed(rle8, field::kWidth, 65500), field::kHeight, 65500), "too large"},
    };
}

class HostileBitmap : public ::testing::TestWithParam<HostileCase> {};

// Only pelmorra::Error is caught, so any other exception or a crash fails the test, and the
// message must contain the expected phrase.
TEST_P(HostileBitmap, FailsWithAClearError)
{
    const ExactBytes exact(GetParam().bytes);
    BmpReader reader;
    try {
        reader.read(exact.data.get(), exact.size);
        FAIL() << "read a broken bitmap";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, HostileBitmap, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// -- A short deterministic mutation run ---------------------------------------------------------

TEST(BmpReader, MutatedBitmapsReadOrFailWithError)
{
    // Each of these 13 seeds is mutated 1500 times, 19500 reads in all, across the accepted
    // depths, headers and run-length forms.
    const std::vector<std::vector<std::uint8_t>> seeds{
        makeBitmap(gradientPicture(5, 3)),
        makeBitmap(gradientPicture(5, 3), {.paddedRows = false}),
        makeBitmap(patternPicture(5, 3, kFiveColours), {.bitsPerPixel = 8}),
        makeBitmap(patternPicture(9, 3, kFiveColours), {.bitsPerPixel = 4, .headerSize = 12}),
        makeBitmap(patternPicture(9, 3, {kRed, kWhite}), {.bitsPerPixel = 1, .topDown = true}),
        makeBitmap(patternPicture(5, 3, kPrimaries), {.bitsPerPixel = 16, .headerSize = 108, .bitfields = true}),
        makeBitmap(gradientPicture(5, 3),
                   {.bitsPerPixel = 32, .bitfields = true, .masks = {0x3FF00000, 0xFFC00, 0x3FF}}),
        runLength(8, 6, 4, kRle8Stream),
        runLength(4, 5, 3, kRle4Stream),
        makeRunLengthBitmap(patternPicture(9, 3, kFiveColours), {.codeTheStride = true, .topDown = true}),
        makeRunLengthBitmap(patternPicture(11, 3, kFiveColours), {.bitsPerPixel = 4, .endOfBitmap = false}),
        makeBitmap(patternPicture(5, 3, kFiveColours), {.bitsPerPixel = 4, .headerSize = 64}),
        makeBitmap(patternPicture(5, 3, kFiveColours), {.bitsPerPixel = 8, .headerSize = 16, .fullPalette = true}),
    };
    // A fixed seed, so every run makes the same mutations and a failure repeats.
    std::uint32_t state = 12345;
    // A linear congruential step modulo 2^32; shifting out the low 8 bits drops the bits with the
    // shortest periods.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    BmpReader reader;
    int reads = 0;
    for (const auto& seed : seeds) {
        for (int round = 0; round < 1500; ++round) {
            std::vector<std::uint8_t> bytes = seed;
            // One to three byte changes per file.
            const unsigned changes = 1 + next() % 3;
            for (unsigned i = 0; i < changes; ++i) {
                // Mostly the headers and palette, where the sizes and offsets live.
                const std::size_t span = next() % 4 == 0 ? bytes.size() : std::min<std::size_t>(bytes.size(), 80);
                const std::size_t at = next() % span;
                // Boundary values plus one random byte; half the time one of them is written,
                // otherwise a single bit of the old byte is flipped.
                const std::uint8_t values[] = {0x00, 0xFF, 0x80, 0x7F, 0x01, static_cast<std::uint8_t>(next())};
                bytes[at] =
                    next() % 2 ? values[next() % 6] : static_cast<std::uint8_t>(bytes[at] ^ (1u << (next() % 8)));
            }
            // One time in eight the file is also cut to a random length from 0 to one less than
            // its size; bytes is never empty here, so the modulo is defined.
            if (next() % 8 == 0)
                bytes.resize(next() % bytes.size());
            const ExactBytes exact(bytes);
            try {
                reader.read(exact.data.get(), exact.size);
                // Rows are taken too, so the pixel decoding is exercised as well as the header
                // checks.
                takeRows(reader);
                ++reads;
            } catch (const Error&) {
            }
        }
    }
    EXPECT_GT(reads, 0); // some mutations leave a readable bitmap, whose rows were all taken
}

} // namespace
} // namespace pelmorra
