/*
 * Decodes a bitmap's file header and info header from raw little-endian bytes into a BitmapHeader.
 * The info header's stated size picks the field layout, and optional fields are read only when
 * that size reaches them.
 */
#include "conversion/BitmapHeader.h"

#include "platform/Text.h"

namespace pelmorra {

namespace {
std::int64_t readI32LE(const std::uint8_t* p)
{
    // The 32-bit field is reread as signed before it is widened, so a stored 0xFFFFFFF6 gives -10,
    // a top-down height, rather than 4294967286.
    return static_cast<std::int32_t>(text::readU32LE(p));
}
} // namespace

BitmapHeader DecodeBitmapHeader(const std::uint8_t* bytes)
{
    BitmapHeader header;
    header.fileSize = text::readU32LE(bytes + 2);
    header.pixelOffset = text::readU32LE(bytes + 10);
    header.headerSize = text::readU32LE(bytes + 14);
    const std::uint8_t* info = bytes + kBitmapFileHeaderSize;
    if (header.headerSize == kBitmapCoreHeaderSize) {
        header.width = text::readU16LE(info + 4);
        header.height = text::readU16LE(info + 6);
        header.bitsPerPixel = text::readU16LE(info + 10);
        return header;
    }
    header.width = readI32LE(info + 4);
    header.height = readI32LE(info + 8);
    header.bitsPerPixel = text::readU16LE(info + 14);
    if (header.headerSize >= 20)
        header.compression = text::readU32LE(info + 16);
    if (header.headerSize >= 24)
        header.imageSize = text::readU32LE(info + 20);
    if (header.headerSize >= 36)
        header.colorsUsed = text::readU32LE(info + 32);
    return header;
}

} // namespace pelmorra
