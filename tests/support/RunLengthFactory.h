#pragma once

#include "BitmapFactory.h"

#include <cstdint>
#include <vector>

// Run-length encoded bitmaps (BI_RLE8, BI_RLE4) written the ways real encoders write them.
namespace pelmorra::test {

struct RunLengthLayout {
    int bitsPerPixel = 8; // 8: BI_RLE8, 4: BI_RLE4
    // Every row coded with encoded runs only, up to its 4-byte stride, the padding as colour 0:
    // ImageMagick's 8-bit output. Otherwise runs of three or more equal pixels are encoded and
    // the rest written as literal runs, each row up to its width.
    bool codeTheStride = false;
    bool topDown = false;    // negative height; the first coded row is the top one
    bool endOfBitmap = true; // false: the data stops after the last row's end-of-line
    // Codes written after the last row's end-of-line (before the end-of-bitmap code, if any).
    std::vector<std::uint8_t> afterLastRow{};
};

// A whole bitmap file of the picture, its palette the picture's colours in order of appearance
// (top row first). The header's image size is the length of the coded data.
std::vector<std::uint8_t> makeRunLengthBitmap(const Picture& picture, const RunLengthLayout& layout = {});

} // namespace pelmorra::test
