/*
 * Times the smallest work a shot needs, using only system calls and libjpeg. Each bitmap's header
 * is read, then its pixels are read strip by strip into a reused buffer and fed to libjpeg, which
 * writes into a reused output buffer before the JPEG goes to disk. doLeastShotWork owns both
 * buffers across shots and stops at the first failure, leaving earlier shots converted. Descriptor
 * closes each handle when it leaves scope, on every early return as well.
 */
#include "LeastShotWork.h"

#include "BareEncoder.h"
#include "ProcessorTime.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

namespace pelmorra::bench {
namespace {

// Rows read with each pread; the strip buffer holds this many padded rows.
constexpr int kStripRows = 64;

std::uint32_t u32(const unsigned char* p)
{
    // Little-endian 32-bit read, as BMP headers store their fields; the top byte is widened first
    // so the shift does not reach the sign bit of int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

class Descriptor {
public:
    explicit Descriptor(int handle) : handle_(handle) {}
    ~Descriptor()
    {
        if (handle_ >= 0)
            ::close(handle_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return handle_; }

private:
    int handle_;
};

// One shot: true when every step worked.
bool convert(const std::string& bitmap, std::vector<unsigned char>& strip, std::vector<unsigned char>& jpeg)
{
    const Descriptor source(::open(bitmap.c_str(), O_RDONLY | O_CLOEXEC));
    unsigned char header[54];
    if (source.get() < 0 || ::pread(source.get(), header, sizeof header, 0) != sizeof header)
        return false;
    const std::uint32_t offset = u32(header + 10);
    const auto width = static_cast<std::int32_t>(u32(header + 18));
    const auto height = static_cast<std::int32_t>(u32(header + 22));
    // Only a file starting with BM, with 24 bits per pixel and compression 0, is taken.
    const bool plain24 = header[0] == 'B' && header[1] == 'M' && header[28] == 24 && u32(header + 30) == 0;
    if (!plain24 || width <= 0 || height == 0)
        return false;
    // A positive height means the file stores the bottom row first; a negative one means top
    // first, with the row count its magnitude.
    const bool bottomUp = height > 0;
    const int rows = bottomUp ? height : -height;
    // BMP rows are padded to a multiple of 4 bytes: width 1921 gives 5,763 bytes, rounded up to
    // 5,764.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    strip.resize(kStripRows * stride);
    // If libjpeg has to grow this buffer, out changes and the shot counts as failed.
    jpeg.resize(static_cast<std::size_t>(width) * rows * 3 + 65536);
    std::vector<JSAMPROW> pointers(kStripRows);

    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error); // exits on error: fine for a benchmark
    jpeg_create_compress(&cinfo);
    unsigned char* out = jpeg.data();
    unsigned long size = jpeg.size();
    jpeg_mem_dest(&cinfo, &out, &size);
    startWithConverterParameters(cinfo, width, rows);
    bool read = true;
    // Each jpeg_write_scanlines advances next_scanline by count, so the loop walks the picture in
    // strips of 64 rows, the last one shorter.
    while (read && cinfo.next_scanline < cinfo.image_height) {
        const int first = static_cast<int>(cinfo.next_scanline);
        const int count = std::min(kStripRows, rows - first);
        // For a bottom-up file, picture rows first to first+count-1 lie in file rows
        // rows-first-count to rows-first-1, read in one pread: with 1080 rows, first 0 and count
        // 64 this reads file rows 1016 to 1079.
        const std::size_t lowest = static_cast<std::size_t>(bottomUp ? rows - first - count : first);
        const auto length = static_cast<ssize_t>(count * stride);
        read = ::pread(source.get(), strip.data(), static_cast<std::size_t>(length),
                       static_cast<off_t>(offset + lowest * stride)) == length;
        // In a bottom-up strip the picture's top row is the last one read, so the order is
        // reversed into pointers.
        for (int i = 0; i < count; ++i)
            pointers[static_cast<std::size_t>(i)] =
                strip.data() + static_cast<std::size_t>(bottomUp ? count - 1 - i : i) * stride;
        jpeg_write_scanlines(&cinfo, pointers.data(), static_cast<JDIMENSION>(count));
    }
    // After a failed read compression is abandoned unfinished; destroy frees the object either
    // way.
    if (read)
        jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (!read || out != jpeg.data())
        return false;

    // The last four characters of the bitmap's path are replaced with .jpg; the folder is
    // everything before the last slash.
    const std::string target = bitmap.substr(0, bitmap.size() - 4) + ".jpg";
    const std::string folder = bitmap.substr(0, bitmap.rfind('/'));
    {
        // O_EXCL makes an existing JPEG a failure rather than overwriting it.
        const Descriptor written(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (written.get() < 0 || ::write(written.get(), jpeg.data(), size) != static_cast<ssize_t>(size) ||
            ::fsync(written.get()) != 0)
            return false;
    }
    // The folder is synced after the file, so the new entry is on disk before the bitmap is
    // unlinked.
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0)
        return false;
    return ::unlink(bitmap.c_str()) == 0;
}

} // namespace

std::optional<LeastShotWork> doLeastShotWork(const std::vector<std::string>& bitmaps)
{
    std::vector<unsigned char> strip;
    std::vector<unsigned char> jpeg;
    const double processorAtStart = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& bitmap : bitmaps) {
        if (!convert(bitmap, strip, jpeg))
            return std::nullopt;
    }
    // An empty list divides by 1, giving zero per shot instead of dividing by zero.
    const double count = static_cast<double>(std::max<std::size_t>(bitmaps.size(), 1));
    LeastShotWork work;
    work.secondsPerShot = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count;
    work.processorSecondsPerShot = (processorSeconds() - processorAtStart) / count;
    return work;
}

} // namespace pelmorra::bench
