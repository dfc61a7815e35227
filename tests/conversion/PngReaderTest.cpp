#include "conversion/BmpToJpg.h"
#include "conversion/PngReader.h"

#include "BitmapFactory.h"
#include "PngFactory.h"
#include "TestFiles.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace pelmorra {
namespace {

using namespace test;
using Colour = PngLayout::Colour;

Picture readPng(PngReader& reader, const std::vector<std::uint8_t>& bytes)
{
    reader.read(bytes.data(), bytes.size());
    return takeRows(reader);
}

// Grey levels that a depth of `depth` bits holds exactly, widened to 8 bits by bit replication.
Picture greyPicture(int width, int height, int depth)
{
    const int levels = 1 << std::min(depth, 8);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<std::uint8_t>((x + 3 * y) % levels * 255 / (levels - 1));
            picture.at(x, y) = {v, v, v};
        }
    return picture;
}

const std::vector<Bgr> kColours{kRed,   kGreen,    {12, 34, 56}, kWhite,        {200, 100, 50}, kBlue,
                                kBlack, {1, 2, 3}, {90, 80, 70}, {255, 0, 255}, {0, 128, 255}};

// -- Every colour type and depth gives back the picture it was made from ------------------------

struct LayoutCase {
    const char* name;
    PngLayout layout;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

Picture pictureFor(const PngLayout& layout)
{
    const int width = 13; // odd, so packed rows end inside a byte
    const int height = 9; // enough rows for every interlace pass
    switch (layout.colour) {
    case Colour::Grey:
    case Colour::GreyAlpha: return greyPicture(width, height, layout.bitDepth);
    case Colour::Palette: {
        const std::size_t count = std::min<std::size_t>(kColours.size(), std::size_t{1} << layout.bitDepth);
        return patternPicture(width, height, std::vector<Bgr>(kColours.begin(), kColours.begin() + count));
    }
    default: return gradientPicture(width, height);
    }
}

class PngLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PngLayouts, GiveThePictureAsOpaqueBlueGreenRedRows)
{
    const PngLayout& layout = GetParam().layout;
    const Picture picture = pictureFor(layout);
    PngReader reader;
    EXPECT_EQ(readPng(reader, makePng(picture, layout)).pixels, picture.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngLayouts,
    ::testing::Values(LayoutCase{"Rgb8", {Colour::Rgb, 8}}, LayoutCase{"Rgb16KeepsTheHighByte", {Colour::Rgb, 16}},
                      LayoutCase{"RgbaAlphaDroppedNotBlended", {Colour::Rgba, 8}},
                      LayoutCase{"Rgba16", {Colour::Rgba, 16}},
                      LayoutCase{"RgbTransparentColourIgnored", {Colour::Rgb, 8, false, true}},
                      LayoutCase{"Grey1", {Colour::Grey, 1}}, LayoutCase{"Grey2", {Colour::Grey, 2}},
                      LayoutCase{"Grey4", {Colour::Grey, 4}}, LayoutCase{"Grey8", {Colour::Grey, 8}},
                      LayoutCase{"Grey16", {Colour::Grey, 16}},
                      LayoutCase{"GreyTransparentLevelIgnored", {Colour::Grey, 4, false, true}},
                      LayoutCase{"GreyAlpha8", {Colour::GreyAlpha, 8}},
                      LayoutCase{"GreyAlpha16", {Colour::GreyAlpha, 16}}, LayoutCase{"Palette1", {Colour::Palette, 1}},
                      LayoutCase{"Palette2", {Colour::Palette, 2}}, LayoutCase{"Palette4", {Colour::Palette, 4}},
                      LayoutCase{"Palette8", {Colour::Palette, 8}},
                      LayoutCase{"PaletteTransparencyIgnored", {Colour::Palette, 4, false, true}},
                      LayoutCase{"InterlacedRgb", {Colour::Rgb, 8, true}},
                      LayoutCase{"InterlacedPalette2", {Colour::Palette, 2, true}},
                      LayoutCase{"InterlacedGreyAlpha16", {Colour::GreyAlpha, 16, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngReader, ReusesItselfForPicturesOfAnotherSize)
{
    PngReader reader;
    const Picture large = gradientPicture(40, 30);
    const Picture small = bandPicture(3, 2, {kRed, kBlue});
    EXPECT_EQ(readPng(reader, makePng(large)).pixels, large.pixels);
    EXPECT_EQ(readPng(reader, makePng(small)).pixels, small.pixels);
}

TEST(PngReader, AcceptsAPictureThatPacksAsTightlyAsDeflateAllows)
{
    // One colour compresses about a thousandfold: the size limit must still let it through.
    const Picture picture(3000, 2000, kBlack);
    const std::vector<std::uint8_t> png = makePng(picture);
    ASSERT_LT(png.size() * 500, std::size_t{3000} * 2000 * 3);
    PngReader reader;
    EXPECT_NO_THROW(reader.read(png.data(), png.size()));
    EXPECT_EQ(reader.width(), 3000);
    EXPECT_EQ(reader.height(), 2000);
}

// -- Damaged and oversized files are refused with the reason ------------------------------------

struct RefusalCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* reason; // part of the failure's text
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<std::uint8_t> smallPng()
{
    return makePng(gradientPicture(20, 10));
}

class PngRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PngRefusals, NameWhatIsWrong)
{
    const std::vector<std::uint8_t> bytes = GetParam().bytes();
    PngReader reader;
    try {
        reader.read(bytes.data(), bytes.size());
        FAIL() << "read succeeded";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
    }
    // A refused file leaves no picture behind to be encoded.
    EXPECT_EQ(reader.width(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngRefusals,
    ::testing::Values(RefusalCase{"Empty", [] { return std::vector<std::uint8_t>{}; }, "PNG signature"},
                      RefusalCase{"Bitmap", [] { return makeBitmap(gradientPicture(4, 4)); }, "PNG signature"},
                      RefusalCase{"TruncatedInThePixels",
                                  [] {
                                      auto png = smallPng();
                                      png.resize(png.size() - 40);
                                      return png;
                                  },
                                  "damaged"},
                      RefusalCase{"TruncatedBeforeItsEnd",
                                  [] {
                                      auto png = smallPng();
                                      png.resize(png.size() - 6);
                                      return png;
                                  },
                                  "damaged"},
                      RefusalCase{"HeaderChecksumWrong",
                                  [] {
                                      auto png = smallPng();
                                      png[29] ^= 0xFF;
                                      return png;
                                  },
                                  "damaged"},
                      RefusalCase{"PixelDataScrambled",
                                  [] {
                                      auto png = smallPng();
                                      for (std::size_t i = 45; i < 60; ++i)
                                          png[i] = 0xA5;
                                      return png;
                                  },
                                  "damaged"},
                      RefusalCase{"HugeClaimedSizeInASmallFile",
                                  [] {
                                      auto png = smallPng();
                                      claimPngSize(png, 65000, 65000);
                                      return png;
                                  },
                                  "far more than a file of"},
                      RefusalCase{"WiderThanAJpeg",
                                  [] {
                                      auto png = smallPng();
                                      claimPngSize(png, 65501, 1);
                                      return png;
                                  },
                                  "damaged"},
                      RefusalCase{"ZeroHeight",
                                  [] {
                                      auto png = smallPng();
                                      claimPngSize(png, 20, 0);
                                      return png;
                                  },
                                  "damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

// -- The converter reads PNG screenshots ------------------------------------------------------

class PngToJpeg : public ::testing::Test {
protected:
    std::vector<std::uint8_t> convert(const std::vector<std::uint8_t>& source, const std::string& name)
    {
        writeFile(folder / name, source);
        converter.BmpFile = folder / name;
        converter.JpegFile = folder / "Shot.jpg";
        converter.Convert();
        return readBytes(folder / "Shot.jpg");
    }

    test::TempFolder folder;
    TBmpToJpeg converter;
};

TEST_F(PngToJpeg, GivesTheSameJpegAsA24BitBitmapOfTheSamePixels)
{
    const Picture picture = photoLikePicture(37, 21, 7);
    const std::vector<std::uint8_t> fromBitmap = convert(makeBitmap(picture), "Shot00001.bmp");
    EXPECT_EQ(convert(makePng(picture), "Shot00001.png"), fromBitmap);
    EXPECT_EQ(convert(makePng(picture, {Colour::Rgba, 16, true}), "Shot00002.PNG"), fromBitmap);
}

TEST_F(PngToJpeg, ReadsByTheExtensionNotByTheContent)
{
    const Picture picture = gradientPicture(8, 8);
    EXPECT_THROW(convert(makePng(picture), "Shot00001.bmp"), Error);
    EXPECT_THROW(convert(makeBitmap(picture), "Shot00001.png"), Error);
}

TEST_F(PngToJpeg, DamagedPngLeavesNoJpegAndNamesTheFile)
{
    auto png = makePng(gradientPicture(20, 10));
    png.resize(png.size() / 2);
    try {
        convert(png, "Shot00001.png");
        FAIL() << "converted a damaged PNG";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("Shot00001.png: The PNG picture is damaged"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(test::entryExists(folder / "Shot.jpg"));
    EXPECT_TRUE(test::entryExists(folder / "Shot00001.png"));
}

// -- Files that claim far more than they hold ------------------------------------------------

// A valid PNG with a text chunk after its header whose length field claims almost 2 GiB.
std::vector<std::uint8_t> textChunkBomb()
{
    std::vector<std::uint8_t> png = smallPng();
    constexpr std::size_t kAfterHeader = 8 + 25; // signature, then the header chunk
    std::vector<std::uint8_t> chunk{0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't'};
    chunk.resize(chunk.size() + 100, 'a');
    png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return png;
}

// A valid 1-bit grey PNG of random pixels that claims 16384 x 16384 pixels: small on disk, yet
// within what its size could hold compressed.
std::vector<std::uint8_t> hugeOneBitPicture()
{
    Picture noise(800, 800);
    std::mt19937 random(12345);
    for (Bgr& pixel : noise.pixels)
        pixel.g = random() & 1 ? 255 : 0;
    PngLayout layout;
    layout.colour = Colour::Grey;
    layout.bitDepth = 1;
    auto png = makePng(noise, layout);
    claimPngSize(png, 16384, 16384);
    return png;
}

struct BombCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* reason;
};

void PrintTo(const BombCase& c, std::ostream* out)
{
    *out << c.name;
}

class PngBombs : public ::testing::TestWithParam<BombCase> {};

// What is measured is memory, not time: the reader must refuse before allocating what the file claims.
TEST_P(PngBombs, AreRefusedWithoutALargeAllocation)
{
    const std::vector<std::uint8_t> bytes = GetParam().bytes();
    const std::uint64_t rise = peakMemoryRiseOf([&] {
        PngReader reader;
        reader.read(bytes.data(), bytes.size());
    });
    EXPECT_LT(rise, std::uint64_t{64} << 20) << "bytes of memory for a file of " << bytes.size() << " bytes";

    PngReader reader;
    try {
        reader.read(bytes.data(), bytes.size());
        FAIL() << "read succeeded";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Png, PngBombs,
                         ::testing::Values(BombCase{"TextChunkLongerThanTheFile", textChunkBomb,
                                                    "runs past the end of the file"},
                                           BombCase{"OneBitPictureOfQuarterGigapixel", hugeOneBitPicture,
                                                    "16384 x 16384 pixels, more than"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pelmorra
