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

// b is the file's start (at least its headers, where the file has them), length the whole file's.
bool bitmapComplete(std::span<const std::uint8_t> b, std::uint64_t length)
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
    return length >= needed;
}

constexpr std::array<std::uint8_t, 12> kPngEndChunk{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

bool pngComplete(std::span<const std::uint8_t> end)
{
    return end.size() >= kPngEndChunk.size() &&
           std::equal(kPngEndChunk.begin(), kPngEndChunk.end(), end.end() - kPngEndChunk.size());
}

// A file's first bytes and its last ones.
bool complete(std::span<const std::uint8_t> start, std::uint64_t length, std::span<const std::uint8_t> end)
{
    static constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length < 2 || start.size() < 2)
        return false;
    // A writer that puts the header last has written nothing that tells what the file is yet.
    if (start[0] == 0 && start[1] == 0)
        return false;
    if (start[0] == 'B' && start[1] == 'M')
        return bitmapComplete(start, length);
    const std::size_t signature = std::min(start.size(), kPngSignature.size());
    if (std::equal(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(signature), kPngSignature.begin()))
        return pngComplete(end);
    return true;
}

// A bitmap's headers fit in this many bytes, whatever their sizes.
constexpr std::uint64_t kHeaderBytes = 2048;

} // namespace

bool ScreenShotBytesComplete(std::span<const std::uint8_t> bytes)
{
    return complete(bytes, bytes.size(), bytes);
}

bool ScreenShotFileComplete(const std::string& path)
{
    if (!fs::fileExists(path))
        return false;
    // Only the headers and the last bytes are read: the length comes from the file system.
    std::vector<std::uint8_t> start;
    std::array<std::uint8_t, kPngEndChunk.size()> end{};
    std::size_t endBytes = 0;
    try {
        const fs::InputFile file(path);
        file.readStart(start, kHeaderBytes);
        int error = 0;
        if (file.size() >= end.size())
            endBytes = file.readAt(file.size() - end.size(), end.data(), end.size(), error);
        if (error != 0)
            return true;
        return complete(start, file.size(), std::span(end.data(), endBytes));
    } catch (const std::exception&) {
        return true;
    }
}

} // namespace pelmorra
