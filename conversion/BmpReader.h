#pragma once

#include "conversion/BgrRowSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmorra {

// Reads a Windows bitmap file held in memory and gives its picture as blue-green-red rows.
// Where the common decoders agree, it reads what they read, and where they differ it follows
// the Windows bitmap reader; what none of them can make sense of is refused with a message that
// says what is wrong. A damaged file is never taken for a good one where the file itself shows
// the damage.
//
// Accepted:
// - File header "BM" followed by a core header (12 bytes, OS/2 1.x / BITMAPCOREHEADER), an info
//   header (40 bytes), its extensions of 52 and 56 bytes, a V4 (108) or V5 (124) header, or an
//   OS/2 2.x header (64 bytes, or its shortened 16-byte form). Other header sizes are refused.
// - 1, 4 and 8 bits per pixel with a palette; 8 bits run-length encoded (BI_RLE8) and 4 bits
//   run-length encoded (BI_RLE4) with end-of-line, end-of-bitmap and delta codes.
// - 16 bits: 5-5-5 without masks; any masks with BI_BITFIELDS or BI_ALPHABITFIELDS (5-6-5 and
//   others). 24 bits. 32 bits: blue-green-red-unused without masks, or any masks.
// - Rows stored bottom-up (positive height) or top-down (negative height), run-length encoded
//   ones too.
//
// Headers:
// - The 64-byte OS/2 2.x header starts with the fields of the info header and is read like it,
//   as Windows reads any header of 40 bytes or more; its palette has 4-byte entries. Its own
//   compressions (3 Huffman 1D, 4 24-bit run-length) are refused; 1 and 2 are the run-length
//   encodings above. The 16-byte form ends after the depth: the fields it leaves out are zero,
//   so it is uncompressed with a full palette of 4-byte entries.
//
// Decisions:
// - Widening: a colour channel of fewer than 8 bits is widened by bit replication (its bits are
//   repeated until 8 are filled), so the channel's largest value becomes 255 and 0 stays 0;
//   5 bits v give (v << 3) | (v >> 2), 6 bits (v << 2) | (v >> 4). A channel of more than 8
//   bits keeps its 8 highest bits. Alpha and unused bits are ignored.
// - Masks must be non-zero runs of adjacent bits inside the pixel that do not overlap;
//   the masks a V4/V5 header carries count only with BI_BITFIELDS, as in Windows.
// - The palette holds the header's colour count (all 2^bits when it says 0, never more than
//   2^bits); a core header's palette holds 3-byte entries, as many as fit before the pixel data
//   up to 2^bits. A pixel whose colour index lies beyond the palette is black, as Windows and
//   the browsers show it (writers that shorten the palette leave such pixels unused).
// - Pixel rows are padded to 4 bytes; the last row need not carry its padding. A 24-bit bitmap
//   whose pixel data is too short for padded rows but holds exactly width * 3 * height bytes
//   (at most 3 more) is read with unpadded rows: some Unreal-engine games write their
//   screenshots that way. Any other length too short for padded rows is a truncated file, even
//   when it would hold unpadded rows: read unpadded, its rows would shear.
// - The pixel data starts at the file header's offset, which must lie after the headers and
//   inside the file; the file header's size field is not trusted, nor is the image-size field
//   but as the witness of a cut run-length file (below).
//
// Run-length bitmaps, as the Windows reader decodes them:
// - The coded rows run from the bottom row up, or from the top row down for a top-down bitmap
//   (Windows itself refuses those; the common decoders read them this way).
// - A run (encoded or literal) that goes past the end of its row is clipped: the pixels beyond
//   the row are dropped and the rest of the row takes nothing more until an end-of-line. Some
//   writers code every row up to its 4-byte stride (ImageMagick's 8-bit output).
// - A delta that goes past the row's end stops at the end of the row; one that goes past the
//   last row, like an end-of-line there, ends the picture. Nothing after the last row is read.
// - The picture ends at its end-of-bitmap code, after its last row, or at the end of the data,
//   whichever comes first: a missing end-of-bitmap code is no fault. Data that ends inside a
//   code (a literal run, a delta, a lone byte) is refused, and so is data that ends before the
//   picture is complete when the header's image size promises more bytes than the file holds:
//   both are files cut short, which no writer produces.
// - Pixels that no code sets take palette entry 0 (black when the palette is empty).
//
// Limits:
// - Width and height lie within 1..65500, the most a JPEG can hold. The pixel data of an
//   uncompressed bitmap must lie inside the file, so no size claimed in a header leads to an
//   allocation larger than the file warrants; a run-length bitmap may hold at most 64 Mi pixels
//   (it is expanded to one byte per pixel).
// - The planes field is not checked.
//
// Memory: read streamed, an uncompressed bitmap's stored rows are fetched a strip at a time into
// a buffer the reader keeps. Read whole, a 24-bit bitmap gives its rows straight from the
// caller's bytes (no copy). Other formats are converted a strip of rows at a time into a buffer
// the reader keeps; run-length bitmaps are first expanded to one palette index per pixel. All
// buffers are reused by the next read.
class BmpReader final : public BgrRowSource {
public:
    static constexpr int kMaxDimension = 65500;
    static constexpr std::size_t kMaxRunLengthPixels = std::size_t{64} << 20;
    static constexpr int kStripRows = 16;
    // Rows fetched at a time from a pixel source: few reads, and a strip that stays in the
    // processor's cache until the encoder has taken it (64 rows of a 2560-wide shot: 480 KiB).
    static constexpr int kFetchedRows = 64;

    // Where the pixel rows come from when the reader was handed only the start of the file.
    class PixelSource {
    public:
        virtual ~PixelSource() = default;
        // Fills `into` with the `length` bytes at `offset` of the file. False when they cannot be
        // had (the file was cut short meanwhile, or reading failed), with the reason in failure().
        virtual bool readAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) noexcept = 0;
        virtual std::string failure() const = 0;
    };

    // Checks the bitmap in data[0, size) and prepares its rows. The bytes must stay unchanged and
    // alive while rows are taken. Throws pelmorra::Error naming what is wrong with the file.
    void read(const std::uint8_t* data, std::size_t size);

    // Checks a bitmap of fileSize bytes whose first startSize bytes are given, with the same
    // rules as read, and prepares to take its pixel rows from `rest` a strip at a time as they
    // are asked for, so that the pixel data never has to be in memory at once. False, with
    // nothing prepared, when the bitmap must be read whole: run-length data, or headers or pixel
    // data that start beyond the given bytes. The start bytes and `rest` must stay alive while
    // rows are taken; rowsFrom gives 0 rows when `rest` fails.
    bool readStreamed(const std::uint8_t* start, std::size_t startSize, std::uint64_t fileSize, PixelSource& rest);

    int width() const override { return width_; }
    int height() const override { return height_; }
    int rowsFrom(int first, const std::uint8_t* const*& rows) noexcept override;
    std::string failure() const override;

    // Whether the rows point into the caller's bytes (an uncompressed 24-bit bitmap read whole).
    bool rowsComeFromFile() const { return layout_ == Layout::Bgr24 && source_ == nullptr; }

private:
    enum class Layout { Bgr24, Bgrx32, Masked16, Masked32, Indexed1, Indexed4, Indexed8, RunLength };

    struct Channel {
        std::uint32_t mask = 0;
        int shift = 0;                         // where the channel's kept bits start
        std::array<std::uint8_t, 256> widen{}; // kept bits -> 8-bit value
    };

    // The parts of parse: the palette of a bitmap of up to 8 bits, the stored rows' layout of an
    // uncompressed one, and where its rows come from.
    void readPalette(const std::uint8_t* data, std::size_t start, std::size_t entrySize, int bitsPerPixel,
                     std::uint32_t colorsUsed, std::uint32_t pixelOffset);
    void layOutRows(int bitsPerPixel, std::uint32_t compression, const std::uint32_t (&masks)[3],
                    std::uint64_t available);
    void prepareRows(const std::uint8_t* data, std::uint32_t pixelOffset, PixelSource* rest);
    void setMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, int bitsPerPixel);
    void expandRunLength(const std::uint8_t* begin, const std::uint8_t* end, bool fourBit, std::uint32_t imageSize);
    bool parse(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize, PixelSource* rest);
    void convertRow(int row, std::uint8_t* out) const noexcept;
    const std::uint8_t* fileRow(int row) const noexcept;
    bool fetchStoredRows(int first, int count) noexcept;

    std::size_t stride_ = 0;
    std::size_t storedRowBytes_ = 0; // pixel bytes of one stored row, without its padding
    // Where fileRow finds the stored rows: the caller's bytes from stored row 0 on, or the
    // stored rows fetched last from a pixel source.
    const std::uint8_t* rowBase_ = nullptr;
    std::size_t rowBaseStored_ = 0;
    PixelSource* source_ = nullptr; // set while rows are fetched from the file
    std::uint64_t pixelOffset_ = 0;
    bool sourceFailed_ = false;
    int stripRows_ = kStripRows;        // rows given at a time when they are converted or fetched
    std::vector<std::uint8_t> fetched_; // the stored rows of one strip, as the file holds them
    int width_ = 0;
    int height_ = 0;
    bool bottomUp_ = true;
    Layout layout_ = Layout::Bgr24;
    std::array<std::uint8_t, 256 * 3> palette_{}; // blue, green, red per entry
    std::size_t paletteSize_ = 0;
    std::array<Channel, 3> channels_{}; // blue, green, red

    std::vector<const std::uint8_t*> rowPointers_;
    std::vector<std::uint8_t> strip_;
    std::vector<std::uint8_t> indices_; // run-length pictures, one palette index per pixel, stored order
};

} // namespace pelmorra
