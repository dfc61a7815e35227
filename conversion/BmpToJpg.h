#pragma once

#include "conversion/BmpReader.h"
#include "conversion/JpegEncoder.h"
#include "conversion/PngReader.h"
#include "installation/ConversionChoices.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelmorra {

namespace fs {
class InputFile;
class NewFile;
} // namespace fs

// Convert's failure when the source is handled by another run (of this program or another copy
// of it): claimed by it, or gone already.
class SourceTaken : public Error {
public:
    using Error::Error;
};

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

    // The picture written: the program's JPEG unless the player chose another quality or a
    // lossless format (WebP or PNG, written at JpegFile all the same).
    OutputFormat Format = OutputFormat::Jpeg;
    int Quality = kDefaultJpegQuality;

    // What Convert does when a file already has JpegFile's name.
    enum class ExistingTarget {
        Replace, // that file is deleted first, and the new JPEG takes its name
        Keep,    // that file is never touched: the JPEG takes JpegFile's next free "_n" name,
                 // and JpegFile is set to it
    };
    ExistingTarget WhenTargetExists = ExistingTarget::Replace;
    // Whether the caller knows that no entry of JpegFile's folder has its name in any letter case
    // (a run that keeps the names of its folders): Convert then does not search the folder for
    // another spelling of it, which costs a read of the whole folder. The JPEG never replaces a
    // file of that name as spelt all the same.
    bool TargetNameFree = false;
    // Whether Convert claims the source first (fs::InputFile::tryClaim), so that two runs never
    // convert one file twice; a source claimed by another run, or gone, fails with SourceTaken.
    // The claim lasts as long as ReadFile is held.
    bool ClaimSource = false;

    // After a successful Convert: the file written (which stays the same file through a rename)
    // and the source file read, held open, so that a caller can tell them from any file that
    // takes one of their names later. A caller takes them over (and so closes them when done).
    std::shared_ptr<const fs::HeldFile> WrittenFile;
    std::shared_ptr<const fs::HeldFile> ReadFile;

    // Converts BmpFile into JpegFile. Every failure is thrown as pelmorra::Error.
    // The JPEG is written under a temporary name in JpegFile's folder, given the bitmap's
    // modification time, and only then given its name without replacing any file, so that an end
    // at any moment leaves no incomplete file under a JPEG's name; on failure nothing is left.
    // An existing JpegFile is first deleted or kept, as WhenTargetExists says; one that cannot be
    // deleted (read-only) fails the conversion. The JPEG is written in one write and closed before
    // Convert returns. It is not flushed to the disk: a caller that deletes the bitmap flushes the
    // JPEG first (fs::flushToDisk), so a caller that deletes nothing pays no flush. A bitmap named
    // as its own target is refused before anything is touched. A source whose extension is ".png"
    // (any case) is read as a PNG picture, every other one as a bitmap. An uncompressed bitmap's
    // rows are read from the file as the encoder takes them, so a bitmap is never in memory whole;
    // one that shrinks or cannot be read meanwhile fails the conversion like a damaged file.
    void Convert();

private:
    void writeJpeg(fs::NewFile& target);
    fs::InputFile openSource() const;
    void publish(fs::NewFile& target, const std::string& name);
    BgrRowSource& readPicture(const fs::InputFile& source, BmpReader::PixelSource& pixels);

    std::vector<std::uint8_t> fileBytes_; // the last file read whole, or the start of a bitmap
    BmpReader reader_;
    PngReader pngReader_;
    JpegEncoder encoder_;                // holds the last encoded bytes
    std::vector<std::uint8_t> lossless_; // the last WebP or PNG file encoded
};

} // namespace pelmorra
