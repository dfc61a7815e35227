// When a screenshot that a game may still be writing is whole.
#include "conversion/ScreenShotComplete.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <vector>

namespace pelmorra {

namespace {

std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at)
{
    return text::readU16LE(b.subspan(at, 2).data());
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    return text::readU32LE(b.subspan(at, 4).data());
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

bool bitmapComplete(std::span<const std::uint8_t> b)
{
    if (b.size() < kFileHeaderSize + 4)
        return false;
    const std::uint64_t fileSize = le32(b, 2);
    const std::uint64_t dataOffset = le32(b, 10);
    const std::uint32_t infoSize = le32(b, 14);
    if (infoSize < 12 || infoSize > 1024)
        return true; // no header a reader knows: the converter refuses it
    if (b.size() < kFileHeaderSize + std::max<std::uint32_t>(infoSize, 16))
        return false;

    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint64_t imageSize = 0;
    if (infoSize == 12) {
        width = le16(b, 18);
        height = le16(b, 20);
        bitsPerPixel = le16(b, 24);
    } else {
        width = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(le32(b, 18))));
        height = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(le32(b, 22))));
        bitsPerPixel = le16(b, 28);
        if (infoSize >= 20)
            compression = le32(b, 30);
        if (infoSize >= 24)
            imageSize = le32(b, 34);
    }

    std::uint64_t needed = 0;
    if (compression == kRle8 || compression == kRle4) {
        needed = dataOffset + imageSize;
        if (fileSize > needed)
            needed = fileSize;
    } else {
        // Uncompressed rows, at least without their padding; the file header's size counts where
        // it lies between the unpadded and the padded size of the picture.
        const std::uint64_t rowBits = width * bitsPerPixel;
        const std::uint64_t unpadded = dataOffset + (rowBits + 7) / 8 * height;
        const std::uint64_t padded = dataOffset + (rowBits + 31) / 32 * 4 * height;
        needed = unpadded;
        if (fileSize > needed && fileSize <= padded)
            needed = fileSize;
    }
    return b.size() >= needed;
}

bool pngComplete(std::span<const std::uint8_t> b)
{
    static constexpr std::array<std::uint8_t, 12> kEndChunk{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return b.size() >= kEndChunk.size() && std::equal(kEndChunk.begin(), kEndChunk.end(), b.end() - kEndChunk.size());
}

} // namespace

bool ScreenShotBytesComplete(std::span<const std::uint8_t> bytes)
{
    static constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 2)
        return false;
    if (bytes[0] == 'B' && bytes[1] == 'M')
        return bitmapComplete(bytes);
    const std::size_t signature = std::min(bytes.size(), kPngSignature.size());
    if (std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(signature), kPngSignature.begin()))
        return pngComplete(bytes);
    return true;
}

bool ScreenShotFileComplete(const std::string& path)
{
    if (!fs::fileExists(path))
        return false;
    std::vector<std::uint8_t> bytes;
    try {
        fs::readWholeFile(path, bytes);
    } catch (const std::exception&) {
        return true;
    }
    return ScreenShotBytesComplete(bytes);
}

} // namespace pelmorra
