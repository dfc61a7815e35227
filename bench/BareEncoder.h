#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct jpeg_compress_struct;

namespace pelmorra::bench {

// Gives a compression object created for packed blue-green-red rows the converter's parameters:
// libjpeg's defaults, the floating-point DCT, quality 90. Compression then starts.
void startWithConverterParameters(jpeg_compress_struct& cinfo, int width, int height);

// The yardstick: libjpeg-turbo with the converter's parameters, encoding packed blue-green-red
// rows that are already in memory into a buffer allocated once. No file, no bitmap reading.
class BareEncoder {
public:
    BareEncoder();
    ~BareEncoder();
    BareEncoder(const BareEncoder&) = delete;
    BareEncoder& operator=(const BareEncoder&) = delete;

    // Returns the size of the JPEG.
    std::size_t encode(const std::uint8_t* bgr, int width, int height);

private:
    unsigned char* buffer_ = nullptr;
    unsigned long capacity_ = 0;
    std::vector<const std::uint8_t*> rows_;
};

} // namespace pelmorra::bench
