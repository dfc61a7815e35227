/*
 * Encodes packed blue-green-red rows held in memory into JPEG with libjpeg, reusing one heap
 * buffer across calls. encode grows the buffer when needed and points a row table at the caller's
 * pixels. It then hands both to a compression object that startWithConverterParameters sets up,
 * and that call must come after the destination is set and before any scanline is written.
 */
#include "BareEncoder.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace pelmorra::bench {

void startWithConverterParameters(jpeg_compress_struct& cinfo, int width, int height)
{
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
}

BareEncoder::BareEncoder() = default;

BareEncoder::~BareEncoder()
{
    std::free(buffer_);
}

std::size_t BareEncoder::encode(const std::uint8_t* bgr, int width, int height)
{
    // Room for the uncompressed picture plus 64 KiB: for 1920x1080 that is 6,220,800 + 65,536 =
    // 6,286,336 bytes. The buffer only ever grows, so a smaller picture reuses it.
    const unsigned long needed = static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * 3 + 65536;
    if (capacity_ < needed) {
        std::free(buffer_);
        buffer_ = static_cast<unsigned char*>(std::malloc(needed));
        capacity_ = needed;
    }
    rows_.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows_[static_cast<std::size_t>(y)] = bgr + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;

    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error); // exits on error: fine for a benchmark
    jpeg_create_compress(&cinfo);
    unsigned char* out = buffer_;
    // jpeg_mem_dest writes into out and size: if the JPEG outgrows the buffer, the library puts
    // its own allocation in out, and after finishing, size holds the JPEG's length.
    unsigned long size = capacity_;
    jpeg_mem_dest(&cinfo, &out, &size);
    startWithConverterParameters(cinfo, width, height);
    jpeg_write_scanlines(&cinfo, const_cast<JSAMPARRAY>(rows_.data()), static_cast<JDIMENSION>(height));
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (out != buffer_)
        std::free(out); // the library had to grow the buffer
    return size;
}

} // namespace pelmorra::bench
