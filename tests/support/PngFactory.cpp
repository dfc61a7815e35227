/*
 * Builds PNG files in memory for tests. makePng collects a palette when the layout asks for one,
 * describes the header, palette and transparency chunks to libpng, then packs each picture row
 * through RowWriter at the layout's depth. libpng compresses the rows into a byte vector through
 * appendBytes. claimPngSize edits a finished file's header in place, so a small image can claim
 * another size.
 */
#include "PngFactory.h"

#include <png.h>

#include <algorithm>
#include <stdexcept>

namespace pelmorra::test {

namespace {

// libpng's write callback: the io pointer is the output vector given to png_set_write_fn, so every
// compressed piece is appended in the order libpng emits it.
void appendBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush.
void noFlush(png_structp) {}

int colourType(PngLayout::Colour colour)
{
    switch (colour) {
    case PngLayout::Colour::Grey: return PNG_COLOR_TYPE_GRAY;
    case PngLayout::Colour::GreyAlpha: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PngLayout::Colour::Palette: return PNG_COLOR_TYPE_PALETTE;
    case PngLayout::Colour::Rgb: return PNG_COLOR_TYPE_RGB;
    case PngLayout::Colour::Rgba: return PNG_COLOR_TYPE_RGB_ALPHA;
    }
    // Reached only for a value outside the enumerators.
    return PNG_COLOR_TYPE_RGB;
}

// Packs samples of `depth` bits into a row, most significant bits first; 16 bits big-endian with
// the value in the high byte.
class RowWriter {
public:
    explicit RowWriter(int depth) : depth_(depth) {}
    void put(unsigned sample8)
    {
        if (depth_ == 16) {
            bytes.push_back(static_cast<std::uint8_t>(sample8));
            // The low byte is derived from the value, so it follows the value instead of staying
            // zero.
            bytes.push_back(static_cast<std::uint8_t>(0x5A ^ sample8));
            return;
        }
        // Keeps the sample's top depth bits, and the byte fills from the left: at depth 2, sample
        // 0xC0 gives 3 in the top two bits, then 0x40 gives 1 shifted by 4, so the byte reads
        // 0xD0.
        const unsigned sample = sample8 >> (8 - depth_);
        if (bitsUsed_ == 0)
            bytes.push_back(0);
        bitsUsed_ += depth_;
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | sample << (8 - bitsUsed_));
        // A full byte sends the next sample to a fresh byte; a row's last byte may stay partly
        // filled, with its low bits zero.
        if (bitsUsed_ == 8)
            bitsUsed_ = 0;
    }
    std::vector<std::uint8_t> bytes;

private:
    int depth_;
    int bitsUsed_ = 0;
};

} // namespace

std::vector<std::uint8_t> makePng(const Picture& picture, const PngLayout& layout)
{
    std::vector<Bgr> palette;
    if (layout.colour == PngLayout::Colour::Palette) {
        for (const Bgr& p : picture.pixels)
            if (std::find(palette.begin(), palette.end(), p) == palette.end())
                palette.push_back(p);
        // A depth of d bits addresses 2^d entries, e.g. at most 4 colours at depth 2.
        if (palette.size() > (1u << layout.bitDepth))
            throw std::runtime_error("too many colours for the palette depth");
    }

    std::vector<std::uint8_t> out;
    // libpng's own error handling: a writer that fails aborts the test program.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 layout.bitDepth, colourType(layout.colour),
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        std::vector<png_color> entries;
        for (const Bgr& p : palette)
            entries.push_back({p.r, p.g, p.b});
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    }
    if (layout.transparency) {
        // The key comes from the first pixel. Grey layouts cut its green to the depth as the
        // pixels are cut. Palette layouts mark entry 0 transparent, which is that pixel's colour
        // because the palette is in order of appearance.
        const Bgr first = picture.pixels.front();
        const png_byte alpha[] = {0};
        png_color_16 colour{};
        colour.gray = static_cast<png_uint_16>(first.g >> (8 - std::min(layout.bitDepth, 8)));
        colour.red = first.r;
        colour.green = first.g;
        colour.blue = first.b;
        png_set_tRNS(png, info, alpha, 1, &colour);
    }
    png_write_info(png, info);

    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < picture.height; ++y) {
        RowWriter row(layout.bitDepth);
        for (int x = 0; x < picture.width; ++x) {
            const Bgr p = picture.at(x, y);
            // Alpha cycles with position: (0,0) gives 0, fully transparent, and (1,0) gives 97.
            const unsigned alpha = static_cast<unsigned>((x * 97 + y * 31) % 256);
            switch (layout.colour) {
            case PngLayout::Colour::Grey: row.put(p.g); break;
            case PngLayout::Colour::GreyAlpha:
                row.put(p.g);
                row.put(alpha);
                break;
            case PngLayout::Colour::Palette:
                // The index is shifted up so that RowWriter's shift back down restores it: at
                // depth 4, index 5 becomes 80, then 5 again.
                row.put(static_cast<unsigned>(std::find(palette.begin(), palette.end(), p) - palette.begin())
                        << (8 - layout.bitDepth));
                break;
            case PngLayout::Colour::Rgb:
                row.put(p.r);
                row.put(p.g);
                row.put(p.b);
                break;
            case PngLayout::Colour::Rgba:
                row.put(p.r);
                row.put(p.g);
                row.put(p.b);
                row.put(alpha);
                break;
            }
        }
        rows.push_back(std::move(row.bytes));
    }
    // The pointers point into rows, which must stay unchanged until libpng has written them.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // With Adam7, libpng takes the full rows and writes each pass itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void claimPngSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height)
{
    // Signature (8), length (4), "IHDR" (4), then width and height; the checksum follows the 13
    // data bytes and covers the type and the data.
    auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    // Width sits at byte 16 and height at byte 20, both big-endian.
    put(16, width);
    put(20, height);
    // Standard CRC-32 (reflected polynomial 0xEDB88320, start and final XOR all ones) over bytes
    // 12 to 28. The mask 0u - (crc & 1u) is all ones only when the low bit is set.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= png[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The checksum goes right after the 13 data bytes, at byte 29.
    put(12 + 4 + 13, crc ^ 0xFFFFFFFFu);
}

} // namespace pelmorra::test
