#pragma once

#include "conversion/BgrRowSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pelmorra {

// Encodes pictures as baseline JFIF with the program's fixed parameters: libjpeg's defaults for
// three-component colour input, the floating-point DCT and quality 90 with baseline tables,
// all tables written. Rows go to libjpeg unchanged as blue-green-red. The encoded bytes land in
// a buffer the encoder keeps and reuses; a library error throws pelmorra::Error with the text
// "JPEG error #<message code>", a picture whose rows cannot be had its failure().
class JpegEncoder {
public:
    static constexpr int kQuality = 90;

    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // The room the output buffer has before encoding a picture of that size: half a byte a
    // pixel, more than a quality-90 screenshot takes. Only the part written is ever touched.
    static std::size_t firstReserve(int width, int height)
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 2 + 64 * 1024;
    }

    // Encodes the whole picture, at the program's quality unless the player chose another one
    // (1..100). The bytes stay valid until the next call.
    std::span<const std::uint8_t> encode(BgrRowSource& picture, int quality = kQuality);

    // The output buffer the libjpeg destination writes into; grows, never shrinks.
    class Buffer {
    public:
        std::uint8_t* data() { return bytes_.get(); }
        std::size_t capacity() const { return capacity_; }
        // Makes room for at least `bytes`, keeping the first `keep` bytes. Memory is not
        // initialised, so pages the encoder never reaches are never touched. False when the
        // memory cannot be had.
        bool reserve(std::size_t bytes, std::size_t keep) noexcept;

    private:
        std::unique_ptr<std::uint8_t[]> bytes_;
        std::size_t capacity_ = 0;
    };

private:
    Buffer output_;
};

} // namespace pelmorra
