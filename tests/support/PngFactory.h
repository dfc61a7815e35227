#pragma once

#include "BitmapFactory.h"

#include <cstdint>
#include <vector>

// PNG files made in memory with libpng for tests: every colour type and depth, interlaced or not.
namespace pelmorra::test {

struct PngLayout {
    enum class Colour { Grey, GreyAlpha, Palette, Rgb, Rgba };
    Colour colour = Colour::Rgb;
    int bitDepth = 8;          // 1, 2, 4, 8 (grey, palette), 16 (grey, truecolour)
    bool interlaced = false;   // Adam7
    bool transparency = false; // a tRNS chunk: palette entry 0, or the first pixel's grey or colour
};

// A whole PNG file of the picture. Grey layouts take the picture's green channel, cut to the depth's
// highest bits; 16-bit channels carry the 8-bit value in their high byte and a non-zero low byte;
// alpha varies from pixel to pixel (some fully transparent). Palette layouts need a picture of at
// most 2^depth colours.
std::vector<std::uint8_t> makePng(const Picture& picture, const PngLayout& layout = {});

// Replaces the width and height in the header chunk and mends its checksum.
void claimPngSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height);

} // namespace pelmorra::test
