// When a screenshot that a game may still be writing is whole.
#include "conversion/ScreenShotComplete.h"

#include "conversion/BitmapHeader.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <vector>

namespace pelmorra {

namespace {

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// b is the file's start (at least its headers, where the file has them), length the whole file's.
bool bitmapComplete(std::span<const std::uint8_t> b, std::uint64_t length)
{
    if (b.size() < kBitmapFileHeaderSize + 4)
        return false;
    const std::uint32_t infoSize = text::readU32LE(b.subspan(14, 4).data());
    if (infoSize < 12 || infoSize > 1024)
        return true; // no header a reader knows: the converter refuses it
    if (b.size() < kBitmapFileHeaderSize + std::max<std::uint32_t>(infoSize, 16))
        return false;

    const BitmapHeader header = DecodeBitmapHeader(b.data());
    const std::uint64_t fileSize = header.fileSize;
    const std::uint64_t dataOffset = header.pixelOffset;
    const std::uint64_t width = static_cast<std::uint64_t>(std::llabs(header.width));
    const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(header.height));
    const std::uint32_t bitsPerPixel = static_cast<std::uint32_t>(header.bitsPerPixel);
    const std::uint32_t compression = header.compression;
    const std::uint64_t imageSize = header.imageSize;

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
