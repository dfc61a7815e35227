#pragma once

#include <string>

namespace pelmorra {

// Turns one Windows bitmap file into one baseline JFIF file with fixed encoding parameters.
// The window holds one instance for its whole life; it keeps and reuses its buffers between
// conversions.
class TBmpToJpeg {
public:
    TBmpToJpeg();
    ~TBmpToJpeg();
    TBmpToJpeg(const TBmpToJpeg&) = delete;
    TBmpToJpeg& operator=(const TBmpToJpeg&) = delete;

    std::string BmpFile;  // full path of the source bitmap
    std::string JpegFile; // full path of the target JPEG

    // Converts BmpFile into JpegFile. Every failure is thrown as pelmorra::Error.
    void Convert();

    // (implementation details are the converter's own)
};

} // namespace pelmorra
