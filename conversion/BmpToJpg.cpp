#include "conversion/BmpToJpg.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <exception>

namespace pelmorra {

namespace {

// Closes a target whose conversion failed and removes it when this conversion created it; a file
// that was there before (and could only be truncated) stays.
void discard(fs::OutputFile& target) noexcept
{
    // The failure that got us here is the one to report; the clean-up's own failures are not.
    try {
        target.close();
    } catch (...) {
    }
    try {
        if (target.created())
            fs::removeOwnFile(target.path());
    } catch (...) {
    }
}

// The reader is chosen by the extension, compared without regard to case.
bool isPngName(const std::string& path)
{
    return text::equalIgnoringCase(paths::extension(path), ".png");
}

} // namespace

TBmpToJpeg::TBmpToJpeg() = default;
TBmpToJpeg::~TBmpToJpeg() = default;

void TBmpToJpeg::Convert()
{
    // Deleting the target first would otherwise delete the only copy of the picture.
    if (fs::resolve(BmpFile) == fs::resolve(JpegFile))
        throw Error("The bitmap " + BmpFile + " cannot be converted into itself.");

    if (fs::fileExists(JpegFile))
        fs::deleteFile(JpegFile);
    fs::OutputFile target(JpegFile);
    try {
        writeJpeg(target);
    } catch (const Error&) {
        discard(target);
        throw;
    } catch (const std::exception& failure) { // out of memory, say
        discard(target);
        throw Error(BmpFile + ": " + failure.what());
    }
    fs::copyModificationTime(BmpFile, target.path());
}

void TBmpToJpeg::writeJpeg(fs::OutputFile& target)
{
    fs::readWholeFile(BmpFile, fileBytes_);
    const bool png = isPngName(BmpFile);
    try {
        if (png)
            pngReader_.read(fileBytes_.data(), fileBytes_.size());
        else
            reader_.read(fileBytes_.data(), fileBytes_.size());
    } catch (const Error& bad) {
        throw Error(BmpFile + ": " + bad.what());
    }
    const auto jpeg = encoder_.encode(png ? static_cast<BgrRowSource&>(pngReader_) : reader_);
    target.write(jpeg.data(), jpeg.size());
    target.close();
}

} // namespace pelmorra
