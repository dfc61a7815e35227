/*
 * Compresses a blue-green-red row source to JPEG in memory with libjpeg, writing into the
 * encoder's reusable Buffer through a custom destination manager. encode sizes the buffer, fills a
 * plain Compression record and hands it to compressGuarded. That function installs a longjmp error
 * handler and runs compressRows, while the destination callbacks grow the buffer and record how
 * many bytes were written. A libjpeg error comes back as false and becomes an Error carrying
 * libjpeg's message code. A source that stops giving rows sets pictureFailed and becomes an Error
 * with the source's own failure text.
 */
#include "conversion/JpegEncoder.h"

#include "platform/Error.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace pelmorra {

namespace {

// pub must stay the first member: libjpeg is given &pub, and errorExit casts that pointer back to
// the whole struct to reach jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// pub must stay first for the same reason: the callbacks cast cinfo->dest back to this struct.
struct MemoryDestination {
    jpeg_destination_mgr pub;
    JpegEncoder::Buffer* buffer;
    std::size_t written;
};

// Everything one compression touches between setjmp and longjmp: plain C data only, because
// longjmp skips destructors.
struct Compression {
    jpeg_compress_struct cinfo;
    ErrorManager error;
    MemoryDestination destination;
    BgrRowSource* picture;
    int quality;
    // Set when the source gave no rows; it is read only after compressGuarded returns true.
    bool pictureFailed;
};

void errorExit(j_common_ptr cinfo)
{
    // libjpeg expects error_exit never to return, so control jumps back to the setjmp in
    // compressGuarded.
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings and trace messages are not shown anywhere.
void emitMessage(j_common_ptr, int) {}
void outputMessage(j_common_ptr) {}

void initDestination(j_compress_ptr cinfo)
{
    auto* destination = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    // Writing starts at the beginning of the buffer, so the bytes of an earlier encoding are
    // overwritten.
    destination->pub.next_output_byte = destination->buffer->data();
    destination->pub.free_in_buffer = destination->buffer->capacity();
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* destination = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    // libjpeg calls this only when the whole buffer is full, so its capacity equals the bytes
    // written so far. Doubling it and keeping those bytes lets writing resume right after them: a
    // full 1 MiB buffer becomes 2 MiB with its first 1 MiB kept.
    const std::size_t used = destination->buffer->capacity();
    if (!destination->buffer->reserve(used * 2, used))
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    destination->pub.next_output_byte = destination->buffer->data() + used;
    destination->pub.free_in_buffer = destination->buffer->capacity() - used;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto* destination = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    // Runs only from jpeg_finish_compress; after an early return, written keeps the zero from the
    // value-initialised Compression.
    destination->written = destination->buffer->capacity() - destination->pub.free_in_buffer;
}

// The library calls; an error leaves through errorExit's longjmp.
void compressRows(Compression& c)
{
    jpeg_compress_struct* cinfo = &c.cinfo;
    jpeg_create_compress(cinfo);
    cinfo->dest = &c.destination.pub;

    cinfo->image_width = static_cast<JDIMENSION>(c.picture->width());
    cinfo->image_height = static_cast<JDIMENSION>(c.picture->height());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR; // bitmap rows go in as they are stored
    jpeg_set_defaults(cinfo);
    cinfo->dct_method = JDCT_FLOAT;
    // TRUE limits the quantisation tables to baseline 8-bit values.
    jpeg_set_quality(cinfo, c.quality, TRUE);

    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        const std::uint8_t* const* rows = nullptr;
        // The source may hand over several rows at once; next_scanline tells the loop where to ask
        // next, even if libjpeg takes fewer rows than it was offered.
        const int count = c.picture->rowsFrom(static_cast<int>(cinfo->next_scanline), rows);
        if (count <= 0) {
            c.pictureFailed = true;
            return; // nothing is written from an unfinished compression
        }
        // libjpeg only reads input rows; its interface predates const.
        jpeg_write_scanlines(cinfo, const_cast<JSAMPARRAY>(rows), static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(cinfo);
}

// Holds the setjmp and nothing with a destructor. False when libjpeg reported an error; the
// compression object is destroyed either way.
bool compressGuarded(Compression& c)
{
    c.cinfo.err = jpeg_std_error(&c.error.pub);
    c.error.pub.error_exit = errorExit;
    c.error.pub.emit_message = emitMessage;
    c.error.pub.output_message = outputMessage;
    // Nonzero means errorExit jumped back here, and the compression object is still destroyed so
    // its memory is freed.
    if (setjmp(c.error.jump)) {
        jpeg_destroy_compress(&c.cinfo);
        return false;
    }
    compressRows(c);
    // Also reached after compressRows returns early on a source failure, which releases the
    // unfinished compression.
    jpeg_destroy_compress(&c.cinfo);
    return true;
}

} // namespace

bool JpegEncoder::Buffer::reserve(std::size_t bytes, std::size_t keep) noexcept
{
    // A buffer that is already large enough is kept as it is, contents included.
    if (bytes <= capacity_)
        return true;
    // The nothrow form turns a failed allocation into false rather than an exception crossing
    // libjpeg.
    std::unique_ptr<std::uint8_t[]> larger(new (std::nothrow) std::uint8_t[bytes]);
    if (!larger)
        return false;
    if (keep > 0)
        std::memcpy(larger.get(), bytes_.get(), keep);
    bytes_ = std::move(larger);
    capacity_ = bytes;
    return true;
}

JpegEncoder::JpegEncoder() = default;
JpegEncoder::~JpegEncoder() = default;

std::span<const std::uint8_t> JpegEncoder::encode(BgrRowSource& picture, int quality)
{
    // With keep 0 no earlier bytes are copied. For example, a 1920 x 1080 picture reserves 2073600
    // / 2 + 65536 = 1102336 bytes.
    if (!output_.reserve(firstReserve(picture.width(), picture.height()), 0))
        throw Error("There is not enough memory to encode a picture of " + std::to_string(picture.width()) + " x " +
                    std::to_string(picture.height()) + " pixels.");

    // Value-initialised, so pictureFailed starts false and written starts at zero.
    Compression c{};
    c.destination.pub.init_destination = initDestination;
    c.destination.pub.empty_output_buffer = emptyOutputBuffer;
    c.destination.pub.term_destination = termDestination;
    c.destination.buffer = &output_;
    c.picture = &picture;
    c.quality = quality;
    // msg_code holds the code of the message that led to the jump.
    if (!compressGuarded(c))
        throw Error("JPEG error #" + std::to_string(c.error.pub.msg_code));
    if (c.pictureFailed)
        throw Error(picture.failure());
    // Only the written part of the buffer is returned.
    return {output_.data(), c.destination.written};
}

} // namespace pelmorra
