#pragma once

#include "conversion/BgrRowSource.h"

#include <cstdint>
#include <vector>

namespace pelmorra {

// Lossless output for players who want every pixel as the game took it. Both take the picture's
// rows as the JPEG encoder does, fill `encoded` with the whole file, and throw pelmorra::Error
// when the library fails or the rows cannot be had.

// A lossless WebP file (libwebp's lossless encoder at a low effort: within one per cent of the
// size of its default effort in about two thirds of the time on screenshots).
void EncodeWebPLossless(BgrRowSource& picture, std::vector<std::uint8_t>& encoded);

// A PNG file of 8-bit RGB, no interlacing, libpng's default filters and compression.
void EncodePng(BgrRowSource& picture, std::vector<std::uint8_t>& encoded);

} // namespace pelmorra
