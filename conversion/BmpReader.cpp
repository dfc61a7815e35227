/*
 * Checks a Windows bitmap's headers and prepares its picture to be handed out as blue-green-red
 * rows. Both read and readStreamed go through parse, which checks the headers and loads any
 * palette. It then either expands run-length data to one palette index per pixel or works out the
 * stored rows' stride and layout, and lastly decides where the rows come from. rowsFrom then
 * serves rows through fileRow, fetches stored strips from a pixel source and converts them with
 * convertRow; any refusal is thrown.
 */
#include "conversion/BmpReader.h"

#include "conversion/BitmapHeader.h"

#include "platform/Error.h"
#include "platform/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace pelmorra {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
// Bytes an unpadded 24-bit bitmap may carry after its pixels (writers pad the file's end).
constexpr std::uint64_t kUnpaddedSlack = 3;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kOs2ShortHeaderSize = 16;
constexpr std::size_t kOs2HeaderSize = 64;
// Info-header sizes that are accepted; any other size is refused before a field is decoded,
// because the field positions depend on it.
constexpr std::size_t kHeaderSizes[] = {kCoreHeaderSize, kOs2ShortHeaderSize, 40, 52, 56, kOs2HeaderSize, 108, 124};

// Every refusal leaves through here, so parse never returns half-done: a failed check throws
// pelmorra::Error carrying its message.
[[noreturn]] void fail(const std::string& text)
{
    throw Error(text);
}

// Repeats the value's bits until 8 are filled: the largest value becomes 255, 0 stays 0.
std::uint8_t replicateBits(std::uint32_t value, int bits)
{
    // Bits must be at least 1, or the loop never ends; setMasks only passes the kept width of a
    // non-empty mask. Example: 5 bits of 22 (10110) fill 1011010110, and dropping the 2 extra low
    // bits gives 181.
    std::uint32_t result = 0;
    int filled = 0;
    while (filled < 8) {
        result = (result << bits) | value;
        filled += bits;
    }
    return static_cast<std::uint8_t>(result >> (filled - 8));
}

} // namespace

void BmpReader::read(const std::uint8_t* data, std::size_t size)
{
    // A whole file: size and file length agree, so nothing is partial, and parse either succeeds
    // or throws.
    parse(data, size, size, nullptr);
}

bool BmpReader::readStreamed(const std::uint8_t* start, std::size_t startSize, std::uint64_t fileSize,
                             PixelSource& rest)
{
    // Capping the start at the file's length makes a start buffer that already holds the whole
    // file count as a whole read; `rest` is then never used.
    return parse(start, std::min<std::uint64_t>(startSize, fileSize), fileSize, &rest);
}

namespace {

// What the headers say, with where the palette starts and the colour masks.
struct Headers : BitmapHeader {
    std::size_t paletteStart = 0;
    std::size_t paletteEntrySize = 4;
    std::uint32_t masks[3] = {}; // red, green, blue
    bool runLength() const { return compression == kBiRle8 || compression == kBiRle4; }
};

// Reads the headers and the masks from the file's first `size` bytes. False when they lie beyond
// those bytes of a longer file (`partial`): the caller then reads the file whole.
bool readHeaders(const std::uint8_t* data, std::size_t size, bool partial, Headers& h)
{
    if (size < kFileHeaderSize + 4) {
        if (partial)
            return false;
        fail("The file is too short to be a bitmap.");
    }
    if (data[0] != 'B' || data[1] != 'M')
        fail("The file does not start with the bitmap signature \"BM\".");
    const std::uint32_t headerSize = text::readU32LE(data + 14);
    if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), headerSize) == std::end(kHeaderSizes))
        fail("A bitmap header of " + std::to_string(headerSize) + " bytes is not supported.");
    // The whole info header must lie in the given bytes, because DecodeBitmapHeader reads its
    // fields without checks.
    if (kFileHeaderSize + headerSize > size) {
        if (partial)
            return false;
        fail("The bitmap header is truncated.");
    }
    static_cast<BitmapHeader&>(h) = DecodeBitmapHeader(data);
    h.paletteStart = kFileHeaderSize + headerSize;
    h.paletteEntrySize = headerSize == kCoreHeaderSize ? 3 : 4;
    // The OS/2 header numbers its own compressions from 3 on (Huffman 1D, 24-bit RLE).
    if (headerSize == kOs2HeaderSize && h.compression > kBiRle4)
        fail("OS/2 bitmap compression " + std::to_string(h.compression) + " is not supported.");
    // Masks are read only for the bitfield compressions; otherwise they stay zero, which
    // layOutRows takes as no masks.
    if (h.compression != kBiBitfields && h.compression != kBiAlphaBitfields)
        return true;
    // Every header larger than 40 bytes that reaches this point carries the masks itself, at
    // offset 40, inside bytes already checked.
    const std::uint8_t* maskBytes = data + kFileHeaderSize + 40;
    if (headerSize == 40) {
        // The masks follow a plain info header.
        const std::size_t length = h.compression == kBiAlphaBitfields ? 16 : 12;
        if (h.paletteStart + length > size) {
            if (partial)
                return false;
            fail("The bitmap's colour masks are truncated.");
        }
        maskBytes = data + h.paletteStart;
        h.paletteStart += length;
    }
    for (int i = 0; i < 3; ++i)
        h.masks[i] = text::readU32LE(maskBytes + 4 * i);
    return true;
}

// Refuses sizes, depths and compressions the reader does not take, and pixel data outside the file.
void validate(const Headers& h, std::int64_t height, std::uint64_t fileSize)
{
    if (h.width < 1 || h.width > BmpReader::kMaxDimension)
        fail("The bitmap's width " + std::to_string(h.width) + " lies outside 1 to " +
             std::to_string(BmpReader::kMaxDimension) + ".");
    if (height < 1 || height > BmpReader::kMaxDimension)
        fail("The bitmap's height " + std::to_string(height) + " lies outside 1 to " +
             std::to_string(BmpReader::kMaxDimension) + ".");

    const int bits = h.bitsPerPixel;
    switch (h.compression) {
    case kBiRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            fail("Bitmaps of " + std::to_string(bits) + " bits per pixel are not supported.");
        break;
    case kBiRle8:
    case kBiRle4:
        if (bits != (h.compression == kBiRle8 ? 8 : 4))
            fail("Run-length encoding does not fit " + std::to_string(bits) + " bits per pixel.");
        break;
    case kBiBitfields:
    case kBiAlphaBitfields:
        if (bits != 16 && bits != 32)
            fail("Colour masks do not fit " + std::to_string(bits) + " bits per pixel.");
        break;
    default: fail("Bitmap compression " + std::to_string(h.compression) + " is not supported.");
    }

    if (h.pixelOffset < h.paletteStart)
        fail("The bitmap's pixel data offset points into its header.");
    if (h.pixelOffset > fileSize)
        fail("The bitmap's pixel data offset lies beyond the end of the file.");
}

} // namespace

// The first `size` bytes of the file are at data; with a pixel source the rest is fetched as rows
// are taken. Header fields are read from those bytes only; the file's length decides whether the
// pixel data is whole.
bool BmpReader::parse(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize, PixelSource* rest)
{
    // Everything parse depends on is reset first, so a reused reader keeps no rows, source or
    // pointers from the previous file.
    width_ = height_ = 0;
    paletteSize_ = 0;
    rowBase_ = nullptr;
    rowBaseStored_ = 0;
    source_ = nullptr;
    sourceFailed_ = false;
    stripRows_ = kStripRows;
    palette_.fill(0); // an index beyond the palette gives black
    // Headers that lie beyond the given start are read from the whole file instead.
    const bool partial = size < fileSize;

    Headers h;
    if (!readHeaders(data, size, partial, h))
        return false;
    // A positive height means bottom-up storage; only the magnitude is used from here on.
    bottomUp_ = h.height > 0;
    const std::int64_t height = bottomUp_ ? h.height : -h.height;
    validate(h, height, fileSize);
    // Streaming needs the palette, which readPalette reads from the start bytes, to end inside
    // them, and run-length data is expanded from memory.
    if (partial && (h.runLength() || h.pixelOffset > size))
        return false; // the caller reads the file whole

    readPalette(data, h.paletteStart, h.paletteEntrySize, h.bitsPerPixel, h.colorsUsed, h.pixelOffset);
    width_ = static_cast<int>(h.width);
    height_ = static_cast<int>(height);
    if (h.runLength()) {
        const std::uint8_t* pixels = data + h.pixelOffset;
        // The run-length data runs to the file's end; the whole file is in memory here, because
        // partial run-length reads returned above.
        expandRunLength(pixels, pixels + (fileSize - h.pixelOffset), h.compression == kBiRle4, h.imageSize);
        layout_ = Layout::RunLength;
    } else {
        // Available bytes are counted to the file's end, not to the end of the start bytes, so a
        // streamed bitmap is checked against its full length.
        layOutRows(h.bitsPerPixel, h.compression, h.masks, fileSize - h.pixelOffset);
    }
    prepareRows(data, h.pixelOffset, partial ? rest : nullptr);
    return true;
}

void BmpReader::readPalette(const std::uint8_t* data, std::size_t start, std::size_t entrySize, int bitsPerPixel,
                            std::uint32_t colorsUsed, std::uint32_t pixelOffset)
{
    if (bitsPerPixel > 8)
        return;
    const std::size_t maxColours = std::size_t{1} << bitsPerPixel;
    // Example: an 8-bit bitmap with a colour count of 0 gets 256 entries, one claiming 300 gets
    // 256, and one claiming 16 gets 16.
    std::size_t colours = colorsUsed == 0 ? maxColours : std::min<std::size_t>(colorsUsed, maxColours);
    // A core header has no colour count, so its entries are counted in the gap before the pixels:
    // 6 bytes hold 2. validate keeps this subtraction from wrapping.
    if (entrySize == 3)
        colours = std::min(maxColours, (pixelOffset - start) / 3);
    if (start + colours * entrySize > pixelOffset)
        fail("The bitmap's palette overlaps its pixel data.");
    for (std::size_t i = 0; i < colours; ++i)
        std::memcpy(&palette_[i * 3], data + start + i * entrySize, 3);
    paletteSize_ = colours;
}

void BmpReader::layOutRows(int bitsPerPixel, std::uint32_t compression, const std::uint32_t (&masks)[3],
                           std::uint64_t available)
{
    // Example: 3 pixels of 24 bits give 9 pixel bytes and a 12-byte stride, and 2 rows need 12 + 9
    // = 21 bytes. height_ is at least 1, so rows - 1 cannot wrap.
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(bitsPerPixel);
    const std::uint64_t rowBytes = (rowBits + 7) / 8;
    std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(height_);
    const std::uint64_t needed = stride * (rows - 1) + rowBytes;
    if (available < needed) {
        // Unpadded rows only when the data is exactly that long: a padded bitmap that lost
        // bytes at its end would otherwise be read sheared.
        const std::uint64_t unpadded = rowBytes * rows;
        // In that example, 18 to 20 available bytes are read as 9-byte unpadded rows, and 17 or
        // fewer are refused.
        if (bitsPerPixel == 24 && available >= unpadded && available - unpadded <= kUnpaddedSlack)
            stride = rowBytes;
        else
            fail("The bitmap's pixel data is truncated: it needs " + std::to_string(needed) +
                 " bytes, the file holds " + std::to_string(available) + ".");
    }
    stride_ = static_cast<std::size_t>(stride);
    storedRowBytes_ = static_cast<std::size_t>(rowBytes);

    switch (bitsPerPixel) {
    case 1: layout_ = Layout::Indexed1; break;
    case 4: layout_ = Layout::Indexed4; break;
    case 8: layout_ = Layout::Indexed8; break;
    case 16:
        if (compression == kBiRgb)
            setMasks(0x7C00, 0x03E0, 0x001F, 16);
        else
            setMasks(masks[0], masks[1], masks[2], 16);
        layout_ = Layout::Masked16;
        break;
    case 24: layout_ = Layout::Bgr24; break;
    default:
        // Plain 32-bit pixels, or masks that match blue-green-red-unused byte order, are copied
        // byte by byte instead of masked. Without bitfields the masks are zero.
        if (compression == kBiRgb || (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)) {
            layout_ = Layout::Bgrx32;
        } else {
            setMasks(masks[0], masks[1], masks[2], 32);
            layout_ = Layout::Masked32;
        }
        break;
    }
}

void BmpReader::prepareRows(const std::uint8_t* data, std::uint32_t pixelOffset, PixelSource* rest)
{
    if (layout_ != Layout::RunLength && rest) {
        source_ = rest;
        pixelOffset_ = pixelOffset;
        stripRows_ = kFetchedRows;
        fetched_.resize(static_cast<std::size_t>(stripRows_) * stride_);
    } else if (layout_ != Layout::RunLength) {
        rowBase_ = data + pixelOffset;
    }
    // A whole 24-bit bitmap needs no conversion: pointers to every row are made once, and rowsFrom
    // hands them all out together.
    if (layout_ == Layout::Bgr24 && source_ == nullptr) {
        rowPointers_.resize(static_cast<std::size_t>(height_));
        for (int y = 0; y < height_; ++y)
            rowPointers_[static_cast<std::size_t>(y)] = fileRow(y);
    } else {
        rowPointers_.resize(static_cast<std::size_t>(stripRows_));
        // Streamed 24-bit rows point straight into fetched_; every other layout converts into
        // strip_, at three bytes per pixel.
        if (layout_ != Layout::Bgr24)
            strip_.resize(static_cast<std::size_t>(stripRows_) * static_cast<std::size_t>(width_) * 3);
    }
}

void BmpReader::setMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, int bitsPerPixel)
{
    const std::uint32_t pixelBits = bitsPerPixel == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bitsPerPixel) - 1;
    if ((red & green) | (red & blue) | (green & blue))
        fail("The bitmap's colour masks overlap.");
    const std::uint32_t byChannel[3] = {blue, green, red};
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t mask = byChannel[c];
        if (mask == 0)
            fail("A colour mask of the bitmap is empty.");
        if (mask & ~pixelBits)
            fail("A colour mask of the bitmap lies outside its pixels.");
        // Contiguity check: 0x03E0 gives run 0x1F, and 0x1F & 0x20 is 0, so it is accepted; 0x05
        // gives run 101, and 101 & 110 is 100, so it is refused.
        const int low = std::countr_zero(mask);
        const std::uint32_t run = mask >> low;
        if ((run & (run + 1)) != 0)
            fail("A colour mask of the bitmap is not a run of adjacent bits.");
        const int bits = std::popcount(mask);
        const int kept = std::min(bits, 8);
        Channel& channel = channels_[static_cast<std::size_t>(c)];
        channel.mask = mask;
        // Example: 0x03E0 keeps all 5 bits from shift 5; a 10-bit mask 0x3FF00000 keeps its 8
        // highest bits from shift 22.
        channel.shift = low + bits - kept;
        for (std::uint32_t v = 0; v < (std::uint32_t{1} << kept); ++v)
            channel.widen[v] = replicateBits(v, kept);
    }
}

void BmpReader::expandRunLength(const std::uint8_t* p, const std::uint8_t* end, bool fourBit, std::uint32_t imageSize)
{
    const std::size_t width = static_cast<std::size_t>(width_);
    const std::size_t height = static_cast<std::size_t>(height_);
    if (width * height > kMaxRunLengthPixels)
        fail("A run-length encoded bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels is too large.");
    // Starting from zeros is what gives pixels that no code reaches palette index 0.
    indices_.assign(width * height, 0);
    const std::size_t available = static_cast<std::size_t>(end - p);
    auto left = [&] { return static_cast<std::size_t>(end - p); };

    std::size_t x = 0;
    std::size_t y = 0; // coded rows: the bottom row first, or the top row of a top-down bitmap
    // Places count pixels from x on; those beyond the row's end are dropped.
    auto place = [&](std::size_t count, auto indexAt) {
        // x never exceeds width, because both place and the delta clamp it. Once x reaches width,
        // further runs place nothing until an end-of-line.
        const std::size_t kept = std::min(count, width - x);
        std::uint8_t* row = indices_.data() + y * width + x;
        for (std::size_t i = 0; i < kept; ++i)
            row[i] = static_cast<std::uint8_t>(indexAt(i));
        x += kept;
    };

    while (y < height) {
        if (left() == 0) {
            // The data ends before the picture and without an end-of-bitmap code: its end ends the
            // picture, unless the header says the file held more.
            if (imageSize > available)
                fail("The bitmap's run-length data is truncated: the header gives " + std::to_string(imageSize) +
                     " bytes, the file holds " + std::to_string(available) + ".");
            return;
        }
        if (left() < 2)
            fail("The bitmap's run-length data ends inside a code.");
        const unsigned count = p[0];
        const unsigned code = p[1];
        p += 2;
        if (count > 0) {
            // Example: count 5 with code 0x12 in 4-bit data places 1, 2, 1, 2, 1, high nibble
            // first.
            place(count, [&](std::size_t i) { return fourBit ? ((i & 1) ? code & 0xF : code >> 4) : code; });
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return;
        // A delta's y may go past height, which ends the loop just as an end-of-line on the last
        // row does.
        case 2: // delta: on to the right and by whole rows
            if (left() < 2)
                fail("The bitmap's run-length data ends inside a delta code.");
            x = std::min(x + p[0], width);
            y += p[1];
            p += 2;
            break;
        default: { // literal pixels, padded to an even number of bytes
            // Example: 5 four-bit pixels take 3 bytes, padded to 4; 3 eight-bit pixels take 3
            // bytes, also padded to 4.
            const std::size_t bytes = fourBit ? (code + 1) / 2 : code;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (left() < padded)
                fail("The bitmap's run-length data ends inside a literal run.");
            const std::uint8_t* literal = p;
            place(code,
                  [&](std::size_t i) { return fourBit ? (literal[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF : literal[i]; });
            p += padded;
            break;
        }
        }
    }
    // The picture is complete: whatever follows its last row is not read.
}

const std::uint8_t* BmpReader::fileRow(int row) const noexcept
{
    // Maps an output row, 0 at the top, to its stored row: in a bottom-up bitmap of height 10, row
    // 0 is stored row 9.
    const std::size_t stored = static_cast<std::size_t>(bottomUp_ ? height_ - 1 - row : row);
    if (layout_ == Layout::RunLength)
        return indices_.data() + stored * static_cast<std::size_t>(width_);
    // rowBaseStored_ is 0 for a whole read and the strip's lowest stored row when streamed, so
    // only rows of the current strip resolve.
    return rowBase_ + (stored - rowBaseStored_) * stride_;
}

bool BmpReader::fetchStoredRows(int first, int count) noexcept
{
    // The strip's rows lie together in the file, in reverse order when it is stored bottom-up;
    // the last stored row need not carry its padding.
    const std::size_t lowest = static_cast<std::size_t>(bottomUp_ ? height_ - first - count : first);
    // Example: count 64, stride 12 and 9 pixel bytes give 63 * 12 + 9 = 765 bytes.
    const std::size_t length = static_cast<std::size_t>(count - 1) * stride_ + storedRowBytes_;
    // A failed source is not asked again: every later strip reports failure at once.
    if (sourceFailed_ || !source_->readAt(pixelOffset_ + lowest * stride_, fetched_.data(), length)) {
        sourceFailed_ = true;
        return false;
    }
    rowBase_ = fetched_.data();
    rowBaseStored_ = lowest;
    return true;
}

void BmpReader::convertRow(int row, std::uint8_t* out) const noexcept
{
    const std::uint8_t* src = fileRow(row);
    const std::size_t width = static_cast<std::size_t>(width_);
    // Indices are at most 255, inside palette_'s 256 entries; entries beyond paletteSize_ are
    // zero.
    auto lookUp = [&](unsigned index, std::uint8_t* pixel) { std::memcpy(pixel, &palette_[index * 3], 3); };
    auto masked = [&](std::uint32_t value, std::uint8_t* pixel) {
        for (std::size_t c = 0; c < 3; ++c)
            pixel[c] = channels_[c].widen[(value & channels_[c].mask) >> channels_[c].shift];
    };

    switch (layout_) {
    case Layout::Bgr24: std::memcpy(out, src, width * 3); break;
    case Layout::Bgrx32:
        for (std::size_t x = 0; x < width; ++x)
            std::memcpy(out + 3 * x, src + 4 * x, 3);
        break;
    case Layout::Masked16:
        for (std::size_t x = 0; x < width; ++x)
            masked(text::readU16LE(src + 2 * x), out + 3 * x);
        break;
    case Layout::Masked32:
        for (std::size_t x = 0; x < width; ++x)
            masked(text::readU32LE(src + 4 * x), out + 3 * x);
        break;
    case Layout::Indexed1:
        for (std::size_t x = 0; x < width; ++x)
            lookUp((src[x >> 3] >> (7 - (x & 7))) & 1, out + 3 * x);
        break;
    case Layout::Indexed4:
        for (std::size_t x = 0; x < width; ++x)
            lookUp((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF, out + 3 * x);
        break;
    case Layout::Indexed8:
    case Layout::RunLength:
        for (std::size_t x = 0; x < width; ++x)
            lookUp(src[x], out + 3 * x);
        break;
    }
}

int BmpReader::rowsFrom(int first, const std::uint8_t* const*& rows) noexcept
{
    // All rows left from first are given in one call, pointing into the caller's bytes.
    if (layout_ == Layout::Bgr24 && source_ == nullptr) {
        rows = rowPointers_.data() + first;
        return height_ - first;
    }
    // Example: height 100, a strip of 64 and first 96 give 4 rows.
    const int count = std::min(stripRows_, height_ - first);
    if (source_ != nullptr && !fetchStoredRows(first, count))
        return 0;
    if (layout_ == Layout::Bgr24) {
        for (int i = 0; i < count; ++i)
            rowPointers_[static_cast<std::size_t>(i)] = fileRow(first + i);
        rows = rowPointers_.data();
        return count;
    }
    // Converted rows land in strip_, which the next call reuses; that is why rows stay valid only
    // until then.
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    for (int i = 0; i < count; ++i) {
        std::uint8_t* out = strip_.data() + static_cast<std::size_t>(i) * rowBytes;
        convertRow(first + i, out);
        rowPointers_[static_cast<std::size_t>(i)] = out;
    }
    rows = rowPointers_.data();
    return count;
}

std::string BmpReader::failure() const
{
    // Only the pixel source's failure is reported here; file errors are thrown by parse instead.
    return sourceFailed_ ? source_->failure() : std::string();
}

} // namespace pelmorra
