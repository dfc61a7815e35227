/*
 * Builds Windows bitmap files in memory for tests. Picture generators fill a top-row-first BGR
 * grid. makeBitmap turns a Picture and a BitmapLayout into a RawBitmap: it collects the palette,
 * picks the masks, and packs rows with the chosen stride and row order. assembleBitmap then writes
 * the file header, the info header, the palette and the pixel bytes. RawBitmap can also be filled
 * by hand to get headers makeBitmap never produces. The putU16, putU32 and getU32 helpers patch or
 * read little-endian fields at the offsets in field.
 */
#include "BitmapFactory.h"
#include "TestFiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace pelmorra::test {

namespace {

std::uint8_t clampByte(int value)
{
    // Colour formulas can step outside 0..255, so every channel goes through here rather than
    // wrapping on the cast.
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Puts an 8-bit channel into a mask, keeping its highest bits.
std::uint32_t packChannel(std::uint8_t value, std::uint32_t mask)
{
    // The mask's width and lowest bit decide the shift. For mask 0xF800 there are 5 bits and the
    // lowest is bit 11, so 0xFF >> 3 = 31, and 31 << 11 = 0xF800. A mask wider than 8 bits shifts
    // the value left instead, leaving its low bits zero.
    const int bits = std::popcount(mask);
    const int low = std::countr_zero(mask);
    const std::uint32_t kept = bits <= 8 ? std::uint32_t{value} >> (8 - bits) : std::uint32_t{value} << (bits - 8);
    return (kept << low) & mask;
}

// Writes the low `size` bytes of value, least significant first, as bitmap fields are stored.
void append(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

Picture::Picture(int w, int h, Bgr fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
{}

// Each divisor is at least 1, so a 1-pixel width or height cannot divide by zero. With width 8,
// red runs from 40 at x 0 to 210 at x 7.
Picture gradientPicture(int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = {clampByte(40 + 170 * x / std::max(1, width - 1)),
                                clampByte(30 + 190 * y / std::max(1, height - 1)),
                                clampByte(200 - 150 * (x + y) / std::max(1, width + height - 2))};
    return picture;
}

Picture bandPicture(int width, int height, const std::vector<Bgr>& colours)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = colours[static_cast<std::size_t>(y) * colours.size() / static_cast<std::size_t>(height)];
    return picture;
}

Picture patternPicture(int width, int height, const std::vector<Bgr>& colours)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = colours[static_cast<std::size_t>(x + 2 * y) % colours.size()];
    return picture;
}

int largestDifference(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        largest = std::max({largest, std::abs(a.pixels[i].b - b.pixels[i].b), std::abs(a.pixels[i].g - b.pixels[i].g),
                            std::abs(a.pixels[i].r - b.pixels[i].r)});
    }
    return largest;
}

Picture photoLikePicture(int width, int height, unsigned seed)
{
    std::uint32_t state = seed * 2654435761u + 1;
    // A xorshift generator. Every shape and the noise draw from it in a fixed order, so reordering
    // any next() call changes the picture made for a seed.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };

    Picture picture(width, height);
    // A sky-to-ground gradient with slow waves, as a rendered scene has.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double fx = static_cast<double>(x) / width;
            const double fy = static_cast<double>(y) / height;
            const double wave = 24 * std::sin(fx * 19 + fy * 7) + 16 * std::sin(fy * 31 - fx * 5);
            picture.at(x, y) = {clampByte(static_cast<int>(200 - 120 * fy + wave)),
                                clampByte(static_cast<int>(90 + 100 * fx * (1 - fy) + wave)),
                                clampByte(static_cast<int>(60 + 150 * fy * fx - wave))};
        }
    }
    // Shapes: lit boxes and discs with a shaded edge.
    for (int shape = 0; shape < 40; ++shape) {
        const int cx = static_cast<int>(next() % static_cast<unsigned>(width));
        const int cy = static_cast<int>(next() % static_cast<unsigned>(height));
        // Radii run from 8 up to 8 + max(9, width / 8) - 1.
        const int radius = 8 + static_cast<int>(next() % static_cast<unsigned>(std::max(9, width / 8)));
        const Bgr colour{static_cast<std::uint8_t>(next()), static_cast<std::uint8_t>(next()),
                         static_cast<std::uint8_t>(next())};
        const bool disc = next() % 2 == 0;
        for (int y = std::max(0, cy - radius); y < std::min(height, cy + radius); ++y) {
            for (int x = std::max(0, cx - radius); x < std::min(width, cx + radius); ++x) {
                const int dx = x - cx;
                const int dy = y - cy;
                const int distance2 = dx * dx + dy * dy;
                if (disc && distance2 > radius * radius)
                    continue;
                // Discs darken from 0 at the centre to 60 at the rim. Boxes darken from 0 at the
                // left edge to nearly 40 at the right.
                const int shade = disc ? 60 * distance2 / (radius * radius) : 40 * (dx + radius) / (2 * radius);
                picture.at(x, y) = {clampByte(colour.b - shade), clampByte(colour.g - shade),
                                    clampByte(colour.r - shade)};
            }
        }
    }
    // Sensor-like noise on everything.
    for (Bgr& pixel : picture.pixels) {
        // Three 4-bit fields of one random number give each channel an offset from -8 to +7.
        const std::uint32_t n = next();
        pixel = {clampByte(pixel.b + static_cast<int>(n & 15) - 8),
                 clampByte(pixel.g + static_cast<int>((n >> 4) & 15) - 8),
                 clampByte(pixel.r + static_cast<int>((n >> 8) & 15) - 8)};
    }
    return picture;
}

std::vector<std::uint8_t> makeBitmap(const Picture& picture, const BitmapLayout& layout)
{
    const int bits = layout.bitsPerPixel;
    RawBitmap raw;
    raw.headerSize = layout.headerSize;
    raw.width = picture.width;
    raw.height = layout.topDown ? -picture.height : picture.height;
    raw.bitsPerPixel = static_cast<std::uint16_t>(bits);
    raw.pixelsPerMetre = layout.pixelsPerMetre;

    // Palette entries follow the order in which colours first appear. The index of each pixel is
    // its position in that list.
    if (bits <= 8) {
        for (const Bgr& pixel : picture.pixels)
            if (std::find(raw.palette.begin(), raw.palette.end(), pixel) == raw.palette.end())
                raw.palette.push_back(pixel);
        if (raw.palette.size() > (std::size_t{1} << bits))
            throw std::invalid_argument("the picture has more colours than the palette holds");
        // A nonzero layout.colorsUsed is written as given, even if it differs from the real
        // palette length.
        raw.colorsUsed = layout.colorsUsed != 0 ? layout.colorsUsed : static_cast<std::uint32_t>(raw.palette.size());
        if (layout.fullPalette)
            raw.colorsUsed = 0;
    }
    // For 16-bit pixels without bitfields these default masks are used, and no masks are written
    // to the header.
    const std::uint32_t rgb555[3] = {0x7C00, 0x03E0, 0x001F};
    const std::uint32_t* masks = rgb555;
    if (layout.bitfields) {
        raw.compression = 3;
        raw.masks.assign(layout.masks, layout.masks + 3);
        masks = layout.masks;
    }

    const std::size_t rowBits = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(bits);
    // Padded rows round up to 4 bytes. At width 5 and 24 bits, rowBits is 120, so the stride is 16
    // bytes instead of 15.
    const std::size_t stride = layout.paddedRows ? (rowBits + 31) / 32 * 4 : rowBits / 8;
    // The buffer starts zeroed, because 1- and 4-bit indices are ORed in and the fourth byte of
    // plain 32-bit pixels stays 0.
    raw.pixelData.assign(stride * static_cast<std::size_t>(picture.height), 0);
    for (int stored = 0; stored < picture.height; ++stored) {
        // Bottom-up files store the picture's last row first.
        const int y = layout.topDown ? stored : picture.height - 1 - stored;
        std::uint8_t* out = raw.pixelData.data() + static_cast<std::size_t>(stored) * stride;
        for (int x = 0; x < picture.width; ++x) {
            const Bgr pixel = picture.at(x, y);
            const std::size_t ux = static_cast<std::size_t>(x);
            if (bits <= 8) {
                const auto index = static_cast<std::uint8_t>(std::find(raw.palette.begin(), raw.palette.end(), pixel) -
                                                             raw.palette.begin());
                if (bits == 8)
                    out[ux] = index;
                else if (bits == 4)
                    out[ux / 2] |= static_cast<std::uint8_t>(index << ((ux % 2) ? 0 : 4));
                else
                    out[ux / 8] |= static_cast<std::uint8_t>(index << (7 - ux % 8));
            } else if (bits == 16 || (bits == 32 && layout.bitfields)) {
                const std::uint32_t value =
                    packChannel(pixel.r, masks[0]) | packChannel(pixel.g, masks[1]) | packChannel(pixel.b, masks[2]);
                // The packed value is written little-endian in 2 or 4 bytes.
                for (int i = 0; i < bits / 8; ++i)
                    out[ux * (bits / 8) + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
            } else {
                // 24-bit pixels, and 32-bit pixels without bitfields, are stored as B, G, R.
                std::uint8_t* p = out + ux * static_cast<std::size_t>(bits / 8);
                p[0] = pixel.b;
                p[1] = pixel.g;
                p[2] = pixel.r;
            }
        }
    }
    // Padding happens only after the pixels are indexed, so the picture's colours keep the first
    // indices. The rest are black.
    if (layout.fullPalette)
        raw.palette.resize(std::size_t{1} << bits, kBlack);
    return assembleBitmap(raw);
}

std::vector<std::uint8_t> assembleBitmap(const RawBitmap& raw)
{
    std::vector<std::uint8_t> header;
    // A core header holds 16-bit width and height and no fields after the bit depth.
    const bool core = raw.headerSize == 12;
    if (core) {
        append(header, 12, 4);
        append(header, static_cast<std::uint32_t>(raw.width), 2);
        append(header, static_cast<std::uint32_t>(raw.height), 2);
        append(header, 1, 2);
        append(header, raw.bitsPerPixel, 2);
    } else {
        append(header, static_cast<std::uint32_t>(raw.headerSize), 4);
        append(header, static_cast<std::uint32_t>(raw.width), 4);
        append(header, static_cast<std::uint32_t>(raw.height), 4);
        append(header, 1, 2);
        append(header, raw.bitsPerPixel, 2);
        append(header, raw.compression, 4);
        // The image-size field is the length of pixelData, whatever the width and depth would
        // imply.
        append(header, static_cast<std::uint32_t>(raw.pixelData.size()), 4);
        append(header, static_cast<std::uint32_t>(raw.pixelsPerMetre), 4);
        append(header, static_cast<std::uint32_t>(raw.pixelsPerMetre), 4);
        append(header, raw.colorsUsed, 4);
        // Important-colours count, always 0.
        append(header, 0, 4);
        if (raw.headerSize < 40) {
            header.resize(static_cast<std::size_t>(raw.headerSize)); // OS/2 2.x, shortened after the depth
        } else if (raw.headerSize > 40) {
            // A 52-byte header holds red, green and blue masks. Larger ones add a fourth (alpha)
            // mask, written as 0 when only three are given.
            const std::size_t inside = raw.headerSize == 52 ? 3 : 4;
            for (std::size_t i = 0; i < inside; ++i)
                append(header, i < raw.masks.size() ? raw.masks[i] : 0, 4);
            if (raw.headerSize >= 108)
                append(header, 0x73524742, 4); // colour space "sRGB"
            // Zero-fills the remaining header fields up to headerSize.
            header.resize(static_cast<std::size_t>(raw.headerSize), 0);
        } else {
            // At exactly 40 bytes, masks follow the header as separate fields.
            for (std::uint32_t mask : raw.masks)
                append(header, mask, 4);
        }
    }
    for (const Bgr& colour : raw.palette) {
        header.insert(header.end(), {colour.b, colour.g, colour.r});
        if (!core)
            header.push_back(0);
    }

    // The pixel offset is counted from the file start. A 40-byte header with 2 palette entries
    // gives 14 + 40 + 8 = 62.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size());
    std::vector<std::uint8_t> file{'B', 'M'};
    append(file, offset + static_cast<std::uint32_t>(raw.pixelData.size()), 4);
    append(file, 0, 4);
    append(file, offset, 4);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), raw.pixelData.begin(), raw.pixelData.end());
    return file;
}

void putU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value)
{
    // at() throws std::out_of_range when the field lies past the end of bytes, as do the two
    // helpers below.
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getU32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{bytes.at(offset + i)} << (8 * i);
    return value;
}

void writeScreenshot(const std::string& path, int width, int height)
{
    // The default layout gives a 24-bit, bottom-up, padded file with a 40-byte header.
    writeFile(path, makeBitmap(gradientPicture(width, height)));
}

} // namespace pelmorra::test
