#pragma once

#include "conversion/BgrRowSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmorra {

// Reads a PNG file held in memory (with libpng) and gives its picture as blue-green-red rows.
// Today's community builds of the games write their screenshots as PNG.
//
// Accepted: every colour type and bit depth of the format: grey (1, 2, 4, 8, 16 bits), palette
// (1, 2, 4, 8 bits), truecolour (8, 16 bits), each with or without alpha, interlaced (Adam7) or not.
//
// Decisions:
// - Screenshots are opaque: an alpha channel and a transparency chunk are dropped, never blended.
// - 16-bit channels keep their 8 highest bits, as the bitmap reader keeps a wide channel's highest
//   bits. Grey below 8 bits is widened by bit replication (the largest value becomes 255).
// - Gamma and colour-space chunks are not applied: the stored values are the pixels.
// - Width and height lie within 1..65500, the most a JPEG can hold. Deflate packs at most 1032
//   bytes into one, so a picture whose stored pixel data could not fit into the file's size that way
//   is refused before anything is allocated: a small file never makes a huge allocation. Every
//   chunk must lie within the file: a chunk whose length runs past its end is refused before
//   libpng sees it (libpng would allocate what the length claims first). A picture of more than
//   kMaxPixels pixels is refused, as the bitmap reader refuses such run-length data.
// - A damaged file (bad signature, failed checksum, truncated data, a broken compressed stream)
//   fails the read with libpng's own words for what is wrong.
//
// Memory: the whole picture is decoded into a buffer of 3 bytes a pixel that the reader keeps and
// reuses for the next read; the rows point into it.
class PngReader final : public BgrRowSource {
public:
    static constexpr int kMaxDimension = 65500;
    static constexpr std::size_t kMostInflation = 1032;
    static constexpr std::size_t kMaxPixels = std::size_t{64} << 20;

    // Whether the bytes begin with the PNG signature.
    static bool hasSignature(const std::uint8_t* data, std::size_t size);

    // Decodes the PNG in data[0, size). Throws pelmorra::Error naming what is wrong with the file.
    // The bytes are not needed after the call.
    void read(const std::uint8_t* data, std::size_t size);

    int width() const override { return width_; }
    int height() const override { return height_; }
    int rowsFrom(int first, const std::uint8_t* const*& rows) noexcept override;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint8_t*> rowPointers_;
};

} // namespace pelmorra
