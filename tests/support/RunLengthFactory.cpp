/*
 * Writes BI_RLE8 and BI_RLE4 bitmaps for tests. makeRunLengthBitmap collects the palette and turns
 * each row into palette indices in coding order, bottom row first unless top-down. codeRow appends
 * that row's runs, then each row gets an end-of-line code. The layout's extra codes and an
 * optional end-of-bitmap follow before assembleBitmap builds the file. codeRow encodes runs of
 * three or more equal indices and writes the rest as word-aligned literal runs, or with
 * codeTheStride encodes runs only.
 */
#include "RunLengthFactory.h"

#include <algorithm>
#include <stdexcept>

namespace pelmorra::test {

namespace {

// Codes one row of palette indices (one per pixel, each below 16 for four bits).
void codeRow(const std::vector<std::uint8_t>& row, const RunLengthLayout& layout, std::vector<std::uint8_t>& out)
{
    const bool fourBit = layout.bitsPerPixel == 4;
    const std::size_t size = row.size();
    auto equalRun = [&](std::size_t from) {
        std::size_t n = 1;
        // Counts are stored in one byte, so a run stops at 255 equal pixels.
        while (from + n < size && n < 255 && row[from + n] == row[from])
            ++n;
        return n;
    };
    // A 4-bit encoded run alternates the byte's two nibbles, so both must hold the index.
    auto runByte = [&](std::uint8_t index) { return fourBit ? static_cast<std::uint8_t>(index << 4 | index) : index; };

    std::size_t x = 0;
    while (x < size) {
        const std::size_t run = equalRun(x);
        if (layout.codeTheStride || run >= 3) {
            out.insert(out.end(), {static_cast<std::uint8_t>(run), runByte(row[x])});
            x += run;
            continue;
        }
        // A literal run up to the next run of three, at least three pixels (fewer would read as
        // an escape code) and at most 255.
        std::size_t end = x;
        // Example, indices 1 2 3 3 3 3: the scan passes 1 and 2 and takes the first 3 to reach the
        // minimum of three. It stops before the last three 3s, which are then encoded as one run.
        while (end < size && end - x < 255 && (equalRun(end) < 3 || end - x < 3))
            ++end;
        if (end - x < 3) { // the row ends within three pixels: code them as short runs
            while (x < end) {
                const std::size_t n = std::min(equalRun(x), end - x);
                out.insert(out.end(), {static_cast<std::uint8_t>(n), runByte(row[x])});
                x += n;
            }
            continue;
        }
        const std::size_t count = end - x;
        out.insert(out.end(), {0, static_cast<std::uint8_t>(count)});
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!fourBit) {
                out.push_back(row[x + i]);
                ++bytes;
            } else if (i % 2 == 0) {
                // Four-bit literals pack two pixels per byte, the first in the high nibble.
                out.push_back(static_cast<std::uint8_t>(row[x + i] << 4));
                ++bytes;
            } else {
                out.back() = static_cast<std::uint8_t>(out.back() | row[x + i]);
            }
        }
        // A literal run must end on a 16-bit boundary, so an odd byte count gets a zero pad.
        if (bytes % 2 == 1)
            out.push_back(0);
        x = end;
    }
}

} // namespace

std::vector<std::uint8_t> makeRunLengthBitmap(const Picture& picture, const RunLengthLayout& layout)
{
    const int bits = layout.bitsPerPixel;
    if (bits != 8 && bits != 4)
        throw std::invalid_argument("run-length encoding has 4 or 8 bits per pixel");
    RawBitmap raw;
    raw.width = picture.width;
    raw.height = layout.topDown ? -picture.height : picture.height;
    raw.bitsPerPixel = static_cast<std::uint16_t>(bits);
    // 1 and 2 are the compression codes of BI_RLE8 and BI_RLE4.
    raw.compression = bits == 8 ? 1 : 2;
    for (const Bgr& pixel : picture.pixels)
        if (std::find(raw.palette.begin(), raw.palette.end(), pixel) == raw.palette.end())
            raw.palette.push_back(pixel);
    // A depth of 4 bits holds at most 16 palette entries and 8 bits at most 256.
    if (raw.palette.size() > (std::size_t{1} << bits))
        throw std::invalid_argument("the picture has more colours than the palette holds");
    raw.colorsUsed = static_cast<std::uint32_t>(raw.palette.size());

    const std::size_t width = static_cast<std::size_t>(picture.width);
    // The row in pixels, rounded up to whole 32-bit words. Width 5 at 4 bits gives (20 + 31) / 32
    // * 32 / 4 = 8 pixels; at 8 bits it is also 8.
    const std::size_t stride = (width * static_cast<std::size_t>(bits) + 31) / 32 * 32 / static_cast<std::size_t>(bits);
    for (int coded = 0; coded < picture.height; ++coded) {
        // Bottom-up files code the last picture row first.
        const int y = layout.topDown ? coded : picture.height - 1 - coded;
        // Padding pixels beyond the width stay index 0, the first palette colour.
        std::vector<std::uint8_t> row(layout.codeTheStride ? stride : width, 0);
        for (std::size_t x = 0; x < width; ++x)
            row[x] = static_cast<std::uint8_t>(
                std::find(raw.palette.begin(), raw.palette.end(), picture.at(static_cast<int>(x), y)) -
                raw.palette.begin());
        codeRow(row, layout, raw.pixelData);
        raw.pixelData.insert(raw.pixelData.end(), {0, 0}); // end of line
    }
    // The extra codes follow the last row's end-of-line and precede the end-of-bitmap code.
    raw.pixelData.insert(raw.pixelData.end(), layout.afterLastRow.begin(), layout.afterLastRow.end());
    if (layout.endOfBitmap)
        raw.pixelData.insert(raw.pixelData.end(), {0, 1});
    return assembleBitmap(raw);
}

} // namespace pelmorra::test
