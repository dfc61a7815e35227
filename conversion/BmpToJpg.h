#pragma once

#include "conversion/BmpReader.h"
#include "conversion/JpegEncoder.h"
#include "conversion/PngReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelmorra {

namespace fs {
class InputFile;
class OutputFile;
}

// Turns one Windows bitmap file into one baseline JFIF file with fixed encoding parameters.
// The window holds one instance for its whole life, and each worker of an overlapped run one of
// its own; an instance keeps and reuses its buffers between conversions and serves one thread at
// a time.
class TBmpToJpeg {
public:
    TBmpToJpeg();
    ~TBmpToJpeg();
    TBmpToJpeg(const TBmpToJpeg&) = delete;
    TBmpToJpeg& operator=(const TBmpToJpeg&) = delete;

    std::string BmpFile;  // full path of the source bitmap
    std::string JpegFile; // full path of the target JPEG

    // Converts BmpFile into JpegFile. Every failure is thrown as pelmorra::Error.
    // An existing JpegFile is deleted first (unchecked) and the target created or truncated; a
    // failure there writes nothing. The JPEG is written in one write, closed before Convert
    // returns, and given the bitmap's modification time. It is not flushed to the disk: a caller
    // that deletes the bitmap flushes the JPEG first (fs::flushToDisk), so a caller that deletes
    // nothing pays no flush. When a later step fails, a target that Convert created is removed again; a file that
    // could not be deleted and was only truncated stays. A bitmap named as its own target is
    // refused before anything is touched. A source whose extension is ".png" (any case) is read as a
    // PNG picture, every other one as a bitmap. An uncompressed bitmap's rows are read from the
    // file as the encoder takes them, so a bitmap is never in memory whole; one that shrinks or
    // cannot be read meanwhile fails the conversion like a damaged file.
    void Convert();

private:
    void writeJpeg(fs::OutputFile& target);
    BgrRowSource& readPicture(const fs::InputFile& source, BmpReader::PixelSource& pixels);

    std::vector<std::uint8_t> fileBytes_; // the last file read whole, or the start of a bitmap
    BmpReader reader_;
    PngReader pngReader_;
    JpegEncoder encoder_;                 // holds the last encoded bytes
};

} // namespace pelmorra
