#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmorra {

// The fields of a Windows bitmap's file header and info header as the file stores them, read one
// way for the reader and for the check whether a file being written is complete.
struct BitmapHeader {
    std::uint32_t fileSize = 0; // as the file header says, which writers do not always fill in
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0; // the info header's own size
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: stored top row first
    int bitsPerPixel = 0;
    std::uint32_t compression = 0; // 0 (uncompressed) where the header has no such field
    std::uint32_t imageSize = 0;
    std::uint32_t colorsUsed = 0;
};

inline constexpr std::size_t kBitmapFileHeaderSize = 14;
inline constexpr std::size_t kBitmapCoreHeaderSize = 12;

// Decodes the headers from a file's first bytes, which must hold the file header and the whole
// info header, at least 16 bytes of it. The 12-byte core header stores 16-bit sizes; every other
// one 32-bit sizes, and the fields after the depth as far as its size reaches. Nothing is checked.
BitmapHeader DecodeBitmapHeader(const std::uint8_t* bytes);

} // namespace pelmorra
