#include "conversion/PngReader.h"

#include "platform/Error.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

namespace pelmorra {

namespace {

// What libpng's callbacks work on. libpng leaves a failing call with longjmp, so everything it
// crosses on that way out is plain data: the callbacks and the three setjmp functions below hold
// no object with a destructor, and the C++ objects live in PngReader::read, above the setjmp.
struct Session {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    char message[200] = {};
};

void readBytes(png_structp png, png_bytep out, std::size_t count)
{
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    if (count > session->size - session->position)
        png_error(png, "the file ends before the picture does");
    std::memcpy(out, session->data + session->position, count);
    session->position += count;
}

void keepError(png_structp png, png_const_charp text)
{
    auto* session = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(session->message, sizeof session->message, "%s", text ? text : "unknown error");
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

// Reads the chunks before the pixel data. False when libpng failed (its words are in the session).
bool readHeader(png_structp png, png_infop info, Header* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colourType, nullptr, nullptr,
                 nullptr);
    return true;
}

// Asks libpng for 8-bit blue-green-red rows whatever is stored, and tells their length.
bool requestBgrRows(png_structp png, png_infop info, int colourType, int bitDepth, std::size_t* rowBytes, int* channels,
                    int* depth)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    png_set_strip_alpha(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *rowBytes = png_get_rowbytes(png, info);
    *channels = png_get_channels(png, info);
    *depth = png_get_bit_depth(png, info);
    return true;
}

// Decodes every pass of the picture into the rows and checks the chunks after it.
bool readPixels(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// libpng's read and info structures, released on every way out.
class ReadStructs {
public:
    explicit ReadStructs(Session& session)
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, keepError, ignoreWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!png_ || !info_) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            throw Error("There is not enough memory to read a PNG picture.");
        }
        png_set_read_fn(png_, &session, readBytes);
    }
    ~ReadStructs() { png_destroy_read_struct(&png_, &info_, nullptr); }
    ReadStructs(const ReadStructs&) = delete;
    ReadStructs& operator=(const ReadStructs&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

[[noreturn]] void failDamaged(const Session& session)
{
    throw Error(std::string("The PNG picture is damaged: ") + session.message + ".");
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

// The chunks' lengths, checked against the file before libpng trusts them. Stops at the end
// chunk; what follows it is not read.
void checkChunkLengths(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kFrame = 12; // length, type and checksum
    std::size_t at = kSignature;
    while (size - at >= kFrame) {
        const std::uint32_t length = (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                                     (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
        if (length > size - at - kFrame)
            throw Error("The PNG picture is damaged: a chunk of " + std::to_string(length) +
                        " bytes runs past the end of the file.");
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return;
        at += kFrame + length;
    }
    // A file cut short within a chunk's frame: libpng says so in its own words.
}

} // namespace

bool PngReader::hasSignature(const std::uint8_t* data, std::size_t size)
{
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

void PngReader::read(const std::uint8_t* data, std::size_t size)
{
    width_ = 0;
    height_ = 0;
    if (!hasSignature(data, size))
        throw Error("The file is no PNG picture: it does not begin with the PNG signature.");

    checkChunkLengths(data, size);

    Session session;
    session.data = data;
    session.size = size;
    ReadStructs structs(session);
    png_set_user_limits(structs.png(), kMaxDimension, kMaxDimension);
    // Compressed text and colour profiles are of no use here; they may not make us allocate much.
    png_set_chunk_malloc_max(structs.png(), 1 << 20);

    Header header;
    if (!readHeader(structs.png(), structs.info(), &header))
        failDamaged(session);

    // Stored rows carry one filter byte each; interlacing only adds to that, so this is the least
    // the compressed data must unpack to.
    const std::size_t storedRowBytes =
        1 + (std::size_t{header.width} * channelsOf(header.colourType) * header.bitDepth + 7) / 8;
    if (storedRowBytes * header.height / kMostInflation > size)
        throw Error("The PNG picture claims " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                    " pixels, far more than a file of " + std::to_string(size) + " bytes can hold.");

    if (std::size_t{header.width} * header.height > kMaxPixels)
        throw Error("The PNG picture claims " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                    " pixels, more than the " + std::to_string(kMaxPixels) + " pixels a screenshot is read with.");

    std::size_t rowBytes = 0;
    int channels = 0;
    int depth = 0;
    if (!requestBgrRows(structs.png(), structs.info(), header.colourType, header.bitDepth, &rowBytes, &channels,
                        &depth))
        failDamaged(session);
    if (channels != 3 || depth != 8 || rowBytes != std::size_t{header.width} * 3)
        throw Error("The PNG picture's pixel format cannot be converted.");

    pixels_.resize(rowBytes * header.height);
    rowPointers_.resize(header.height);
    for (std::size_t row = 0; row < header.height; ++row)
        rowPointers_[row] = pixels_.data() + row * rowBytes;
    if (!readPixels(structs.png(), structs.info(), rowPointers_.data()))
        failDamaged(session);

    width_ = static_cast<int>(header.width);
    height_ = static_cast<int>(header.height);
}

int PngReader::rowsFrom(int first, const std::uint8_t* const*& rows) noexcept
{
    rows = rowPointers_.data() + first;
    return height_ - first;
}

} // namespace pelmorra
