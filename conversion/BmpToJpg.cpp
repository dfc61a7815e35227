#include "conversion/BmpToJpg.h"

#include "conversion/FilePixels.h"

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

// Enough of a bitmap's start to hold its headers, palette and masks, whatever their sizes.
constexpr std::uint64_t kBitmapStartBytes = 64 * 1024;

} // namespace

TBmpToJpeg::TBmpToJpeg() = default;
TBmpToJpeg::~TBmpToJpeg() = default;

void TBmpToJpeg::Convert()
{
    // The target's folder is searched once for another spelling of its name.
    const std::string resolvedTarget = fs::resolve(JpegFile);
    // Deleting the target first would otherwise delete the only copy of the picture.
    if (fs::resolve(BmpFile) == resolvedTarget)
        throw Error("The bitmap " + BmpFile + " cannot be converted into itself.");

    if (fs::fileExists(fs::Resolved{resolvedTarget}))
        fs::deleteFile(fs::Resolved{resolvedTarget});
    fs::OutputFile target(fs::Resolved{resolvedTarget});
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
    const fs::InputFile source(BmpFile);
    FilePixels pixels(source);
    const auto jpeg = encoder_.encode(readPicture(source, pixels));
    target.write(jpeg.data(), jpeg.size());
    target.close();
}

BgrRowSource& TBmpToJpeg::readPicture(const fs::InputFile& source, BmpReader::PixelSource& pixels)
{
    // What is wrong with the file's content is said of the file.
    auto checked = [this](auto&& read) {
        try {
            return read();
        } catch (const Error& bad) {
            throw Error(BmpFile + ": " + bad.what());
        }
    };
    if (isPngName(BmpFile)) {
        source.readStart(fileBytes_, source.size());
        checked([&] { pngReader_.read(fileBytes_.data(), fileBytes_.size()); });
        return pngReader_;
    }
    source.readStart(fileBytes_, kBitmapStartBytes);
    if (checked([&] { return reader_.readStreamed(fileBytes_.data(), fileBytes_.size(), source.size(), pixels); }))
        return reader_;
    source.readStart(fileBytes_, source.size());
    checked([&] { reader_.read(fileBytes_.data(), fileBytes_.size()); });
    return reader_;
}

} // namespace pelmorra
