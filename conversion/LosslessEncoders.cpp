/*
 * Encodes a blue-green-red row source losslessly into a caller's vector, either as WebP or as PNG.
 * The WebP path first copies every row into one block, then imports it into a libwebp picture and
 * encodes through libwebp's memory writer. The PNG path streams rows straight to libpng inside a
 * setjmp guard, and a write callback appends libpng's output to the vector. A libpng error,
 * running out of memory in the callback and a source that stops giving rows each come back as
 * their own flag or message, which EncodePng turns into an Error.
 */
#include "conversion/LosslessEncoders.h"

#include "platform/Error.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

#include <png.h>
#include <webp/encode.h>

namespace pelmorra {

namespace {

// libwebp's lossless effort, 0 (fastest) to 9 (smallest).
constexpr int kWebPEffort = 1;

// Every row of the picture in one block, as libwebp wants it.
std::vector<std::uint8_t> wholePicture(BgrRowSource& picture)
{
    // Rows are packed with no padding at three bytes a pixel: 1920 pixels wide gives 5760 bytes a
    // row.
    const auto rowBytes = static_cast<std::size_t>(picture.width()) * 3;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(picture.height()));
    for (int row = 0; row < picture.height();) {
        const std::uint8_t* const* rows = nullptr;
        // The source may give several rows per call; row then moves on by that count.
        const int count = picture.rowsFrom(row, rows);
        if (count <= 0)
            throw Error(picture.failure());
        for (int i = 0; i < count; ++i)
            std::memcpy(pixels.data() + static_cast<std::size_t>(row + i) * rowBytes, rows[i], rowBytes);
        row += count;
    }
    return pixels;
}

// What one PNG compression touches between setjmp and longjmp: plain data only.
struct PngWriting {
    std::vector<std::uint8_t>* encoded;
    BgrRowSource* picture;
    bool pictureFailed;
    bool outOfMemory;
    // pngError fills this, copying at most 127 characters; the zero last byte from
    // value-initialisation keeps the text terminated.
    char message[128];
};

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* writing = static_cast<PngWriting*>(png_get_io_ptr(png));
    try {
        // insert may throw bad_alloc. It is caught here so that no C++ exception crosses libpng,
        // and png_error then takes libpng's own longjmp path.
        writing->encoded->insert(writing->encoded->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        // png_error also fills message through pngError, so this flag lets EncodePng choose the
        // memory message instead.
        writing->outOfMemory = true;
        png_error(png, "out of memory");
    }
}

// Output goes to memory, so there is nothing to flush.
void pngFlush(png_structp) {}

void pngError(png_structp png, png_const_charp message)
{
    auto* writing = static_cast<PngWriting*>(png_get_error_ptr(png));
    std::strncpy(writing->message, message, sizeof writing->message - 1);
    // libpng requires its error handler not to return; the jump lands at the setjmp in writePng.
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Holds the setjmp and nothing with a destructor. False when libpng reported an error.
bool writePng(PngWriting& w)
{
    // &w becomes the error pointer that pngError reads.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Any libpng call later in this function can jump back here; the structures are freed on that
    // path.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &w, pngWrite, pngFlush);
    const auto width = static_cast<png_uint_32>(w.picture->width());
    const auto height = static_cast<png_uint_32>(w.picture->height());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png); // the rows come as blue-green-red
    for (png_uint_32 row = 0; row < height;) {
        const std::uint8_t* const* rows = nullptr;
        const int count = w.picture->rowsFrom(static_cast<int>(row), rows);
        // A source failure returns true with pictureFailed set, because it is not a libpng error;
        // EncodePng reports the source's own failure text.
        if (count <= 0) {
            w.pictureFailed = true;
            png_destroy_write_struct(&png, &info);
            return true;
        }
        // libpng only reads the rows it is given; its interface predates const.
        png_write_rows(png, const_cast<png_bytepp>(rows), static_cast<png_uint_32>(count));
        row += static_cast<png_uint_32>(count);
    }
    // Writes the trailing chunks, ending the file.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void EncodeWebPLossless(BgrRowSource& picture, std::vector<std::uint8_t>& encoded)
{
    // This copy and libwebp's ARGB version of it exist together until WebPPictureFree.
    const std::vector<std::uint8_t> pixels = wholePicture(picture);
    const auto failed = [&picture] {
        return Error("The WebP encoder failed on a picture of " + std::to_string(picture.width()) + " x " +
                     std::to_string(picture.height()) + " pixels.");
    };
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kWebPEffort))
        throw failed();
    // exact asks libwebp to keep RGB values unchanged, even under transparent pixels.
    config.exact = 1;
    WebPPicture frame;
    if (!WebPPictureInit(&frame))
        throw failed();
    // The lossless encoder works on ARGB, so the import converts into it.
    frame.use_argb = 1;
    frame.width = picture.width();
    frame.height = picture.height();
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    frame.writer = WebPMemoryWrite;
    frame.custom_ptr = &writer;
    // The stride of width * 3 matches wholePicture's packing. If the import fails, && skips the
    // encoding.
    const bool done = WebPPictureImportBGR(&frame, pixels.data(), picture.width() * 3) && WebPEncode(&config, &frame);
    WebPPictureFree(&frame);
    // The bytes are copied out before the writer's memory is cleared below.
    if (done)
        encoded.assign(writer.mem, writer.mem + writer.size);
    // The writer is cleared on success and on failure.
    WebPMemoryWriterClear(&writer);
    if (!done)
        throw failed();
}

void EncodePng(BgrRowSource& picture, std::vector<std::uint8_t>& encoded)
{
    // Cleared because pngWrite only appends.
    encoded.clear();
    PngWriting w{};
    w.encoded = &encoded;
    w.picture = &picture;
    if (!writePng(w))
        throw Error(w.outOfMemory ? std::string("There is not enough memory to encode the PNG picture.")
                                  : "PNG error: " + std::string(w.message));
    if (w.pictureFailed)
        throw Error(picture.failure());
}

} // namespace pelmorra
