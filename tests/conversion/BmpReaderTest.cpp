#include "conversion/BmpReader.h"

#include "BitmapFactory.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace pelmorra {
namespace {

using namespace test;

// The bytes on a heap block of exactly their size, so the sanitizer sees any read beyond them.
struct ExactBytes {
    explicit ExactBytes(const std::vector<std::uint8_t>& bytes)
        : size(bytes.size()), data(new std::uint8_t[bytes.size()])
    {
        if (size > 0)
            std::memcpy(data.get(), bytes.data(), size);
    }
    std::size_t size;
    std::unique_ptr<std::uint8_t[]> data;
};

Picture takeRows(BmpReader& reader)
{
    Picture picture(reader.width(), reader.height());
    for (int y = 0; y < reader.height();) {
        const std::uint8_t* const* rows = nullptr;
        const int count = reader.rowsFrom(y, rows);
        for (int i = 0; i < count; ++i)
            std::memcpy(&picture.at(0, y + i), rows[i], static_cast<std::size_t>(reader.width()) * 3);
        y += count;
    }
    return picture;
}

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

Picture pictureFor(const BitmapLayout& layout)
{
    const int width = 7; // odd, so every depth pads its rows
    const int height = 5;
    switch (layout.bitsPerPixel) {
    case 1:
        return patternPicture(width, height, {kRed, kWhite});
    case 4:
    case 8:
        return patternPicture(width, height, kFiveColours);
    case 16:
        return patternPicture(width, height, kPrimaries); // exact in 5 and 6 bits
    default:
        return gradientPicture(width, height);
    }
}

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
};

class EveryLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EveryLayout, ReadsThePictureItWasMadeFrom)
{
    const BitmapLayout& layout = GetParam().layout;
    const Picture picture = pictureFor(layout);
    const std::vector<std::uint8_t> bytes = makeBitmap(picture, layout);
    const ExactBytes exact(bytes);
    BmpReader reader;
    reader.read(exact.data.get(), exact.size);
    EXPECT_EQ(reader.width(), picture.width);
    EXPECT_EQ(reader.height(), picture.height);
    EXPECT_EQ(largestDifference(takeRows(reader), picture), 0);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, EveryLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReader, OneReaderReadsEveryLayoutInTurnAndAfterFailures)
{
    BmpReader reader;
    const std::vector<std::uint8_t> broken{'B', 'M', 0, 0};
    for (const LayoutCase& c : kLayouts) {
        const Picture picture = pictureFor(c.layout);
        EXPECT_THROW(reader.read(broken.data(), broken.size()), Error);
        EXPECT_EQ(largestDifference(readPicture(reader, makeBitmap(picture, c.layout)), picture), 0) << c.name;
    }
    const Picture large = gradientPicture(40, 37);
    EXPECT_EQ(largestDifference(readPicture(reader, makeBitmap(large, {.bitsPerPixel = 32})), large), 0);
}

// -- The common screenshot is not copied --------------------------------------------------------

TEST(BmpReader, TwentyFourBitRowsPointIntoTheFileTopRowFirst)
{
    const Picture picture = gradientPicture(7, 5);
    for (const bool topDown : {false, true}) {
        const std::vector<std::uint8_t> bytes = makeBitmap(picture, {.topDown = topDown});
        const std::uint8_t* pixels = bytes.data() + getU32(bytes, field::kPixelOffset);
        const std::size_t stride = 24;
        BmpReader reader;
        reader.read(bytes.data(), bytes.size());
        ASSERT_TRUE(reader.rowsComeFromFile());
        const std::uint8_t* const* rows = nullptr;
        ASSERT_EQ(reader.rowsFrom(0, rows), 5);
        EXPECT_EQ(rows[0], topDown ? pixels : pixels + 4 * stride);
        EXPECT_EQ(rows[4], topDown ? pixels + 4 * stride : pixels);
        ASSERT_EQ(reader.rowsFrom(3, rows), 2);
        EXPECT_EQ(rows[0], topDown ? pixels + 3 * stride : pixels + stride);
    }
    BmpReader reader;
    const std::vector<std::uint8_t> deep = makeBitmap(picture, {.bitsPerPixel = 32});
    reader.read(deep.data(), deep.size());
    EXPECT_FALSE(reader.rowsComeFromFile());
}

// -- Row padding ------------------------------------------------------------------------------

TEST(BmpReader, TwentyFourBitRowsWithoutPaddingAreReadUnpaddedOnlyWhenPaddedRowsDoNotFit)
{
    const Picture picture = gradientPicture(7, 5); // 21 bytes a row, 24 padded
    BmpReader reader;

    std::vector<std::uint8_t> unpadded = makeBitmap(picture, {.paddedRows = false});
    EXPECT_EQ(largestDifference(readPicture(reader, unpadded), picture), 0);

    // The last row without its padding is still a padded bitmap.
    std::vector<std::uint8_t> padded = makeBitmap(picture);
    padded.resize(padded.size() - 3);
    EXPECT_EQ(largestDifference(readPicture(reader, padded), picture), 0);

    unpadded.pop_back();
    EXPECT_THROW(reader.read(unpadded.data(), unpadded.size()), Error);

    // Only 24-bit bitmaps are ever written unpadded.
    RawBitmap raw;
    raw.width = 7;
    raw.height = 5;
    raw.bitsPerPixel = 8;
    raw.palette = kFiveColours;
    raw.colorsUsed = 5;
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
    bool padded;   // the rows as written
    long change;   // bytes added to (or, negative, cut from) the end of the file
    bool readable;
};

class TwentyFourBitLength : public ::testing::TestWithParam<PixelDataLength> {};

TEST_P(TwentyFourBitLength, ReadsUnpaddedRowsOnlyWhenTheLengthIsExact)
{
    const PixelDataLength& c = GetParam();
    const Picture picture = gradientPicture(c.width, c.height);
    std::vector<std::uint8_t> bytes = makeBitmap(picture, {.paddedRows = c.padded});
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
            EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << e.what();
        }
    }
}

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
    RawBitmap raw;
    raw.width = static_cast<std::int32_t>(pixels.size());
    raw.height = 1;
    raw.bitsPerPixel = 16;
    raw.compression = compression;
    raw.masks = std::move(masks);
    for (std::uint16_t p : pixels)
        raw.pixelData.insert(raw.pixelData.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8)});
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
    const Case cases[] = {
        {"555", sixteenBit({0x7C00, 0x03E0, 0x001F, 0x4210, 0x7FFF, 0x8000, 0x0421}, 0, {}),
         {kRed, kGreen, kBlue, {132, 132, 132}, kWhite, kBlack, {8, 8, 8}}},
        {"565", sixteenBit({0xF800, 0x07E0, 0x001F, 0x8410, 0xFFFF, 0x0000, 0x0020}, 3, {0xF800, 0x07E0, 0x001F}),
         {kRed, kGreen, kBlue, {132, 130, 132}, kWhite, kBlack, {0, 4, 0}}},
        {"444", sixteenBit({0x0F00, 0x0080, 0xF00F}, 3, {0x0F00, 0x00F0, 0x000F}),
         {kRed, {0, 136, 0}, kBlue}},
    };
    BmpReader reader;
    for (const Case& c : cases) {
        const Picture picture = readPicture(reader, c.bytes);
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
const std::vector<std::uint8_t> kRle8Stream{
    3, 1, 0, 3, 2, 3, 4, 0, 0, 0, // R R R | G B W (+pad) | end of line
    2, 2, 0, 2, 1, 1,             // G G | delta right 1, up 1
    3, 4, 0, 0,                   // W W W from x 3 | end of line
    0, 1};                        // end of bitmap: the top row stays unset

const std::vector<std::uint8_t> kRle4Stream{
    5, 0x12, 0, 0,                      // 1 2 1 2 1 | end of line
    0, 5, 0x32, 0x13, 0x20, 0, 0, 0,    // literal 3 2 1 3 2 (+pad) | end of line
    0, 2, 2, 0, 1, 0x20, 0, 1};         // delta right 2 | one pixel of 2 | end of bitmap

TEST(BmpReader, RunLengthCodesPlacePixelsAndLeaveTheRestAtPaletteEntryZero)
{
    BmpReader reader;
    const Picture rle8 = readPicture(reader, runLength(8, 6, 4, kRle8Stream));
    Picture expected8 = bandPicture(6, 4, {kUnset});
    for (int x = 3; x < 6; ++x)
        expected8.at(x, 1) = kWhite;
    expected8.at(0, 2) = expected8.at(1, 2) = kGreen;
    const Bgr bottom[] = {kRed, kRed, kRed, kGreen, kBlue, kWhite};
    for (int x = 0; x < 6; ++x)
        expected8.at(x, 3) = bottom[x];
    EXPECT_EQ(largestDifference(rle8, expected8), 0);

    const Picture rle4 = readPicture(reader, runLength(4, 5, 3, kRle4Stream));
    Picture expected4 = bandPicture(5, 3, {kUnset});
    expected4.at(2, 0) = kGreen;
    const Bgr middle[] = {kBlue, kGreen, kRed, kBlue, kGreen};
    const Bgr bottom4[] = {kRed, kGreen, kRed, kGreen, kRed};
    for (int x = 0; x < 5; ++x) {
        expected4.at(x, 1) = middle[x];
        expected4.at(x, 2) = bottom4[x];
    }
    EXPECT_EQ(largestDifference(rle4, expected4), 0);
}

// -- Hostile files fail with pelmorra::Error, touching nothing beyond their bytes --------------

struct HostileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* expected; // part of the message
};

std::vector<std::uint8_t> changed(std::vector<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    putU32(bytes, offset, value);
    return bytes;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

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

std::vector<HostileCase> hostileCases()
{
    const std::vector<std::uint8_t> b24 = makeBitmap(gradientPicture(5, 3)); // 15 bytes a row, 16 padded
    const std::vector<std::uint8_t> b8 = makeBitmap(patternPicture(5, 3, {kRed, kGreen, kBlue, kWhite}), {.bitsPerPixel = 8});
    const std::vector<std::uint8_t> b1 = makeBitmap(patternPicture(5, 3, {kRed, kWhite}), {.bitsPerPixel = 1});
    const std::vector<std::uint8_t> core8 =
        makeBitmap(patternPicture(5, 3, {kRed, kGreen, kBlue, kWhite}), {.bitsPerPixel = 8, .headerSize = 12});
    const std::vector<std::uint8_t> rle8 = runLength(8, 6, 4, kRle8Stream);
    const std::size_t rleData = getU32(rle8, field::kPixelOffset);
    auto rleStream = [](std::vector<std::uint8_t> stream) { return runLength(8, 6, 4, std::move(stream)); };
    std::vector<std::uint8_t> core8BadPixel = core8;
    core8BadPixel[getU32(core8, field::kPixelOffset)] = 4;

    return {
        {"Empty", {}, "too short"},
        {"ShorterThanAnyHeader", cut(b24, 16), "too short"},
        {"WrongSignature", changed(b24, 0, 0x4D42 + 1), "signature"},
        {"HeaderSizeZero", changed(b24, field::kHeaderSize, 0), "header of 0 bytes"},
        {"HeaderSizeOfOs2Version2", changed(b24, field::kHeaderSize, 64), "header of 64 bytes"},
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
        {"RunLengthTopDown", changed(rle8, field::kHeight, static_cast<std::uint32_t>(-4)), "top-down"},
        {"BitfieldsWith24Bits", changed(b24, field::kCompression, 3), "masks do not fit"},
        {"MasksTruncated", cut(withMasks(16, {0xF800, 0x07E0, 0x001F}), field::kInfoEnd + 8), "masks are truncated"},
        {"MaskEmpty", withMasks(16, {0xF800, 0, 0x001F}), "empty"},
        {"MasksOverlap", withMasks(16, {0xF800, 0x0FE0, 0x001F}), "overlap"},
        {"MaskWithAGap", withMasks(32, {0xF0F000, 0x00FF, 0x000F00}), "adjacent"},
        {"MaskOutsideSixteenBits", withMasks(16, {0x1F0000, 0x07E0, 0x001F}), "outside"},
        {"PaletteShorterThanPixels", changed(b8, field::kColorsUsed, 2), "beyond the palette of 2"},
        {"PaletteClaimedBeyondPixelData", changed(b8, field::kColorsUsed, 0), "overlaps"},
        {"PaletteCountHuge", changed(b8, field::kColorsUsed, 0xFFFFFFFF), "overlaps"},
        {"OneBitPaletteOfOneColour", changed(b1, field::kColorsUsed, 1), "beyond the palette of 1"},
        {"CorePixelBeyondPalette", core8BadPixel, "colour 4, beyond the palette of 4"},
        {"RleRunBeyondRow", rleStream({7, 1, 0, 1}), "beyond its row"},
        {"RleRunsAddUpBeyondRow", rleStream({4, 1, 3, 1, 0, 1}), "beyond its row"},
        {"RleLiteralBeyondRow", rleStream({0, 7, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}), "beyond its row"},
        {"RleDeltaBeyondRight", rleStream({0, 2, 7, 0, 0, 1}), "delta"},
        {"RleDeltaBeyondTop", rleStream({0, 2, 0, 5, 0, 1}), "delta"},
        {"RleRunAfterLastRow", rleStream({0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 1}), "beyond its row"},
        {"RleEndOfLinePastLastRow", rleStream({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), "last row"},
        {"RleWithoutEndCode", rleStream({3, 1, 0, 0}), "without an end-of-bitmap"},
        {"RleEndsInsideLiteral", rleStream({0, 5, 1, 1}), "inside a literal"},
        {"RleEndsInsideDelta", rleStream({0, 2, 1}), "inside a delta"},
        {"RleOddByteAtEnd", rleStream({3, 1, 0}), "without an end-of-bitmap"},
        {"RleRunColourBeyondPalette", rleStream({2, 9, 0, 1}), "colour 9"},
        {"RleLiteralColourBeyondPalette", rleStream({0, 3, 1, 2, 5, 0, 0, 1}), "colour 5"},
        {"Rle4NibbleBeyondPalette", runLength(4, 5, 3, {3, 0x17, 0, 1}), "colour 7"},
        {"RleNoData", cut(rle8, rleData), "without an end-of-bitmap"},
        {"RleHugePicture", changed(changed(rle8, field::kWidth, 65500), field::kHeight, 65500), "too large"},
    };
}

class HostileBitmap : public ::testing::TestWithParam<HostileCase> {};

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
    const std::vector<std::vector<std::uint8_t>> seeds{
        makeBitmap(gradientPicture(5, 3)),
        makeBitmap(gradientPicture(5, 3), {.paddedRows = false}),
        makeBitmap(patternPicture(5, 3, kFiveColours), {.bitsPerPixel = 8}),
        makeBitmap(patternPicture(9, 3, kFiveColours), {.bitsPerPixel = 4, .headerSize = 12}),
        makeBitmap(patternPicture(9, 3, {kRed, kWhite}), {.bitsPerPixel = 1, .topDown = true}),
        makeBitmap(patternPicture(5, 3, kPrimaries), {.bitsPerPixel = 16, .headerSize = 108, .bitfields = true}),
        makeBitmap(gradientPicture(5, 3), {.bitsPerPixel = 32, .bitfields = true, .masks = {0x3FF00000, 0xFFC00, 0x3FF}}),
        runLength(8, 6, 4, kRle8Stream),
        runLength(4, 5, 3, kRle4Stream),
    };
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    BmpReader reader;
    int reads = 0;
    for (const auto& seed : seeds) {
        for (int round = 0; round < 1500; ++round) {
            std::vector<std::uint8_t> bytes = seed;
            const unsigned changes = 1 + next() % 3;
            for (unsigned i = 0; i < changes; ++i) {
                // Mostly the headers and palette, where the sizes and offsets live.
                const std::size_t span = next() % 4 == 0 ? bytes.size() : std::min<std::size_t>(bytes.size(), 80);
                const std::size_t at = next() % span;
                const std::uint8_t values[] = {0x00, 0xFF, 0x80, 0x7F, 0x01, static_cast<std::uint8_t>(next())};
                bytes[at] = next() % 2 ? values[next() % 6] : static_cast<std::uint8_t>(bytes[at] ^ (1u << (next() % 8)));
            }
            if (next() % 8 == 0)
                bytes.resize(next() % bytes.size());
            const ExactBytes exact(bytes);
            try {
                reader.read(exact.data.get(), exact.size);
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
