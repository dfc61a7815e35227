#pragma once

#include "BitmapFactory.h"

#include <cstdint>
#include <vector>

// A JPEG file decoded with libjpeg's decompressor, with the facts the tests check about it.
namespace pelmorra::test {

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    bool arithmetic = false;
    bool jfif = false;
    int jfifMajor = 0;
    int jfifMinor = 0;
    int densityUnit = -1;
    int xDensity = 0;
    int yDensity = 0;
    bool adobe = false;
    int componentIds[3] = {};
    int sampling[3][2] = {};                // horizontal, vertical
    std::uint16_t quantisation[2][64] = {}; // luminance, chrominance; natural order
    std::vector<std::uint8_t> markers;      // from the first marker after SOI up to SOS
    bool endsWithEoi = false;
    Picture picture{0, 0};
};

// Throws std::runtime_error when libjpeg cannot decode the bytes.
DecodedJpeg decodeJpeg(const std::vector<std::uint8_t>& bytes);

} // namespace pelmorra::test
