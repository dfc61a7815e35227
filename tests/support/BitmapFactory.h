#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Windows bitmap files made in memory for tests and the benchmark: pictures, every layout the
// reader accepts, and raw assembly for hand-made pixel data and broken headers.
namespace pelmorra::test {

struct Bgr {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    bool operator==(const Bgr&) const = default;
};
static_assert(sizeof(Bgr) == 3, "pictures are handed to libjpeg as packed BGR rows");

inline constexpr Bgr kRed{0, 0, 255};
inline constexpr Bgr kGreen{0, 255, 0};
inline constexpr Bgr kBlue{255, 0, 0};
inline constexpr Bgr kWhite{255, 255, 255};
inline constexpr Bgr kBlack{0, 0, 0};

// A picture in memory, top row first, rows packed without padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Bgr> pixels;

    Picture(int w, int h, Bgr fill = kBlack);
    Bgr& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Bgr at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const std::uint8_t* row(int y) const { return &pixels[static_cast<std::size_t>(y) * width].b; }
};

// Smooth colours that differ in every row and column; many colours.
Picture gradientPicture(int width, int height);
// Horizontal bands of the given colours, top band first (few colours: fits a palette).
Picture bandPicture(int width, int height, const std::vector<Bgr>& colours);
// Colours repeating along rows and columns: colours[(x + 2 * y) % count].
Picture patternPicture(int width, int height, const std::vector<Bgr>& colours);
// Screenshot-like content: gradients, shapes and noise, deterministic for a seed.
Picture photoLikePicture(int width, int height, unsigned seed);

// The picture a row source (a bitmap or PNG reader that has read a file) hands out, collected
// batch by batch through rowsFrom().
template <typename RowSource>
Picture takeRows(RowSource& reader)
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

// The largest difference of any channel of any pixel; 256 when the sizes differ.
int largestDifference(const Picture& a, const Picture& b);

struct BitmapLayout {
    int bitsPerPixel = 24;  // 1, 4, 8 (palette of the picture's colours), 16, 24 or 32
    int headerSize = 40;    // 12 (core), 16 (OS/2 2.x shortened), 40, 52, 56, 64 (OS/2 2.x), 108 or 124
    bool topDown = false;   // negative height
    bool bitfields = false; // 16 and 32 bits: BI_BITFIELDS with `masks`
    std::uint32_t masks[3] = {0xF800, 0x07E0, 0x001F}; // red, green, blue
    bool paddedRows = true;                            // false: 24-bit rows without padding, as some games write them
    std::int32_t pixelsPerMetre = 0;                   // resolution written into the header, both directions
    std::uint32_t colorsUsed = 0;                      // 0: the palette's length for palette formats
    bool fullPalette = false;                          // palette of all 2^bits entries, colour count written as 0
};

// A whole bitmap file showing the picture in that layout. Channels are cut to the bits the
// layout holds (their highest bits).
std::vector<std::uint8_t> makeBitmap(const Picture& picture, const BitmapLayout& layout = {});

// A bitmap file assembled from raw parts: the file header's offset points right behind the
// palette, every other header field is as given.
struct RawBitmap {
    int headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks; // after a 40-byte header, inside a larger one
    std::vector<Bgr> palette;         // 3 bytes an entry for a core header, else 4
    std::uint32_t colorsUsed = 0;
    std::int32_t pixelsPerMetre = 0;
    std::vector<std::uint8_t> pixelData;
};
std::vector<std::uint8_t> assembleBitmap(const RawBitmap& raw);

// Offsets of fields in a bitmap file with an info header (or larger).
namespace field {
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kHeaderSize = 14;
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 22;
inline constexpr std::size_t kBitsPerPixel = 28;
inline constexpr std::size_t kCompression = 30;
inline constexpr std::size_t kImageSize = 34;
inline constexpr std::size_t kColorsUsed = 46;
inline constexpr std::size_t kInfoEnd = 54;
} // namespace field

void putU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value);
void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t getU32(const std::vector<std::uint8_t>& bytes, std::size_t offset);

// A small 24-bit screenshot (gradient) written to path, as the game writes one.
void writeScreenshot(const std::string& path, int width = 8, int height = 6);

} // namespace pelmorra::test
