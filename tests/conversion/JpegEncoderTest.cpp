/*
 * Tests JpegEncoder through BgrRowSource implementations that hand it rows from memory:
 * PictureRows serves a Picture in batches, and RefusedPicture must never be asked for rows. The
 * encoded bytes go through decodeJpeg, which reports the markers, JFIF fields, sampling and
 * quantisation tables to compare with the fixed parameters. Other tests check the colour order,
 * identical output for any batch size and across reuse of one encoder, and growth of the output
 * buffer. The last one checks that libjpeg errors surface as Error while the encoder stays usable.
 */
#include "conversion/JpegEncoder.h"

#include "BitmapFactory.h"
#include "DecodedJpeg.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace pelmorra {
namespace {

using namespace test;

// Hands a picture in memory to the encoder, a given number of rows at a time.
class PictureRows : public BgrRowSource {
public:
    // Keeps only a reference to the picture, which must outlive the source while encoding.
    PictureRows(const Picture& picture, int batch) : picture_(picture), batch_(batch) {}
    int width() const override { return picture_.width; }
    int height() const override { return picture_.height; }
    // Returns at most batch_ rows from first, fewer at the bottom: with height 50, batch 7 and
    // first 49 it gives one row. The pointer array is rebuilt on each call, so rows stays valid
    // only until the next call.
    int rowsFrom(int first, const std::uint8_t* const*& rows) noexcept override
    {
        const int count = std::min(batch_, picture_.height - first);
        pointers_.clear();
        for (int i = 0; i < count; ++i)
            pointers_.push_back(picture_.row(first + i));
        rows = pointers_.data();
        return count;
    }

private:
    const Picture& picture_;
    int batch_;
    std::vector<const std::uint8_t*> pointers_;
};

// Builds a vector of its own from the encoder's bytes, so results of earlier calls can still be
// compared after the encoder is used again.
std::vector<std::uint8_t> encode(JpegEncoder& encoder, const Picture& picture, int batch = 16)
{
    PictureRows rows(picture, batch);
    const auto bytes = encoder.encode(rows);
    return {bytes.begin(), bytes.end()};
}

// ISO/IEC 10918-1 Annex K tables, natural order.
constexpr int kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Scales a table entry to 20 percent with rounding, kept within 1 to 255: 16 becomes (320 + 50) /
// 100 = 3, and 99 becomes 20.
int scaledForQuality90(int entry)
{
    return std::clamp((entry * 20 + 50) / 100, 1, 255);
}

TEST(JpegEncoder, WritesBaselineJfifWithTheFixedParameters)
{
    JpegEncoder encoder;
    // A 33 x 17 gradient, which is no multiple of the 16 x 16 block, and a single pixel must both
    // give the same headers.
    for (const Picture& picture : {gradientPicture(33, 17), Picture(1, 1, kRed)}) {
        const DecodedJpeg jpeg = decodeJpeg(encode(encoder, picture));
        // APP0, two quantisation tables, a baseline frame, four Huffman tables, one scan; no
        // comment, no Adobe or other application marker.
        EXPECT_EQ(jpeg.markers, (std::vector<std::uint8_t>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
        EXPECT_TRUE(jpeg.endsWithEoi);
        EXPECT_EQ(jpeg.width, picture.width);
        EXPECT_EQ(jpeg.height, picture.height);
        EXPECT_TRUE(jpeg.jfif);
        EXPECT_EQ(jpeg.jfifMajor, 1);
        EXPECT_EQ(jpeg.jfifMinor, 1);
        EXPECT_EQ(jpeg.densityUnit, 0);
        EXPECT_EQ(jpeg.xDensity, 1);
        EXPECT_EQ(jpeg.yDensity, 1);
        EXPECT_FALSE(jpeg.adobe);
        EXPECT_FALSE(jpeg.progressive);
        EXPECT_FALSE(jpeg.arithmetic);
        ASSERT_EQ(jpeg.components, 3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(jpeg.componentIds[c], c + 1);
            // Luminance is sampled 2 x 2 and both chroma components 1 x 1, with component ids 1, 2
            // and 3.
            EXPECT_EQ(jpeg.sampling[c][0], c == 0 ? 2 : 1);
            EXPECT_EQ(jpeg.sampling[c][1], c == 0 ? 2 : 1);
        }
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(jpeg.quantisation[0][i], scaledForQuality90(kLuminance[i])) << i;
            EXPECT_EQ(jpeg.quantisation[1][i], scaledForQuality90(kChrominance[i])) << i;
        }
    }
}

TEST(JpegEncoder, DecodesToTheSourceColoursWithinJpegError)
{
    JpegEncoder encoder;
    const Picture gradient = gradientPicture(64, 48);
    EXPECT_LE(largestDifference(decodeJpeg(encode(encoder, gradient)).picture, gradient), 10);

    // Red stays red, blue stays blue: the rows go in as blue-green-red.
    for (const Bgr colour : {kRed, kBlue}) {
        const Picture solid(16, 16, colour);
        // Solid colours come back within 3 in each channel, so a swap of red and blue would fail
        // by far.
        EXPECT_LE(largestDifference(decodeJpeg(encode(encoder, solid)).picture, solid), 3);
    }
}

TEST(JpegEncoder, GivesTheSameBytesWhateverTheRowBatchesAndOnEveryRun)
{
    const Picture picture = photoLikePicture(75, 50, 3);
    JpegEncoder encoder;
    const std::vector<std::uint8_t> reference = encode(encoder, picture, 50);
    // Batches of 1 and of 7 rows, where 7 leaves a last batch of one of the 50 rows, must give the
    // reference bytes exactly.
    EXPECT_EQ(encode(encoder, picture, 1), reference);
    EXPECT_EQ(encode(encoder, picture, 7), reference);

    // A larger picture in between leaves nothing behind in the reused buffer.
    encode(encoder, photoLikePicture(300, 200, 4));
    EXPECT_EQ(encode(encoder, picture), reference);
    JpegEncoder fresh;
    EXPECT_EQ(encode(fresh, picture), reference);
}

// Fills the pixels from a 32-bit linear congruential sequence started at 7, taking its three top
// bytes as the channels, so every call gives the same noise.
Picture noisePicture(int width, int height)
{
    Picture noise(width, height);
    std::uint32_t state = 7;
    for (Bgr& pixel : noise.pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = {static_cast<std::uint8_t>(state >> 24), static_cast<std::uint8_t>(state >> 16),
                 static_cast<std::uint8_t>(state >> 8)};
    }
    return noise;
}

TEST(JpegEncoder, OutputBufferGrowsWithoutLosingWhatWasWritten)
{
    // Pure noise at quality 90 takes more room than the buffer reserves at first.
    const Picture noise = noisePicture(800, 600);
    JpegEncoder growing;
    const std::vector<std::uint8_t> grown = encode(growing, noise);
    // Guards the test's premise that the output really outgrew the first reservation.
    ASSERT_GT(grown.size(), JpegEncoder::firstReserve(800, 600));

    JpegEncoder roomy; // already large enough from a larger picture
    encode(roomy, noisePicture(1600, 1200));
    // An encoder whose buffer never had to grow for this picture gives the same bytes, which shows
    // that growing kept everything written before.
    EXPECT_EQ(encode(roomy, noise), grown);
    EXPECT_EQ(decodeJpeg(grown).height, 600);
}

// A picture libjpeg refuses before it asks for any row.
class RefusedPicture : public BgrRowSource {
public:
    RefusedPicture(int width, int height) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    // Any request for rows is a test failure, because libjpeg must refuse the size first.
    int rowsFrom(int, const std::uint8_t* const*&) noexcept override
    {
        ADD_FAILURE() << "rows asked for";
        return 0;
    }

private:
    int width_;
    int height_;
};

TEST(JpegEncoder, LibraryErrorsBecomeJpegErrorAndTheEncoderRecovers)
{
    struct Case {
        int width;
        int height;
        int code;
    };
    JpegEncoder encoder;
    // A width libjpeg reports as too big and a zero width, each paired with the error code
    // expected in the message.
    for (const Case c : {Case{70000, 1, JERR_IMAGE_TOO_BIG}, Case{0, 5, JERR_EMPTY_IMAGE}}) {
        RefusedPicture picture(c.width, c.height);
        try {
            encoder.encode(picture);
            ADD_FAILURE() << "encoded a picture libjpeg refuses";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(c.code));
        }
        const Picture small = gradientPicture(8, 8);
        // The same encoder must encode a valid picture right after each failure.
        EXPECT_EQ(decodeJpeg(encode(encoder, small)).width, 8);
    }
}

} // namespace
} // namespace pelmorra
