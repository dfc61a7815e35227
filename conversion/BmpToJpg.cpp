#include "conversion/BmpToJpg.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <exception>

namespace pelmorra {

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
    } catch (const std::exception& failure) {
        try {
            target.close();
        } catch (const Error&) {
            // The failure that got us here is the one to report.
        }
        if (target.created())
            fs::removeOwnFile(target.path());
        if (dynamic_cast<const Error*>(&failure))
            throw;
        throw Error(BmpFile + ": " + failure.what());
    }
    fs::copyModificationTime(BmpFile, target.path());
}

void TBmpToJpeg::writeJpeg(fs::OutputFile& target)
{
    fs::readWholeFile(BmpFile, fileBytes_);
    try {
        reader_.read(fileBytes_.data(), fileBytes_.size());
    } catch (const Error& bad) {
        throw Error(BmpFile + ": " + bad.what());
    }
    const auto jpeg = encoder_.encode(reader_);
    target.write(jpeg.data(), jpeg.size());
    target.sync();
    target.close();
}

} // namespace pelmorra
