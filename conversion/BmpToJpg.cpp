#include "conversion/BmpToJpg.h"

#include "conversion/ConversionRun.h"
#include "conversion/FilePixels.h"
#include "conversion/LosslessEncoders.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <exception>

namespace pelmorra {

namespace {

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
    WrittenFile.reset();
    ReadFile.reset();
    // The target's folder is searched once for another spelling of its name, unless none has it.
    const std::string resolvedTarget =
        TargetNameFree ? fs::resolve(paths::folderPart(JpegFile)) + paths::namePart(JpegFile) : fs::resolve(JpegFile);
    // Deleting the target first would otherwise delete the only copy of the picture.
    if (fs::resolve(BmpFile) == resolvedTarget)
        throw Error("The bitmap " + BmpFile + " cannot be converted into itself.");

    if (WhenTargetExists == ExistingTarget::Replace && fs::fileExists(fs::Resolved{resolvedTarget}))
        fs::deleteFile(fs::Resolved{resolvedTarget});
    // Written under a temporary name: the JPEG's name never stands for a half-written file.
    fs::NewFile target(JpegFile);
    try {
        writeJpeg(target);
    } catch (const Error&) {
        throw;
    } catch (const std::exception& failure) { // out of memory, say
        throw Error(BmpFile + ": " + failure.what());
    }
    target.copyModificationTime(BmpFile);
    publish(target, resolvedTarget);
    WrittenFile = target.hold();
}

void TBmpToJpeg::publish(fs::NewFile& target, const std::string& name)
{
    if (TargetNameFree ? target.publish(fs::Resolved{name}) : target.publish(name))
        return;
    if (WhenTargetExists == ExistingTarget::Replace)
        throw Error("Cannot create \"" + JpegFile + "\": the file exists and cannot be replaced.");
    // Another program took the name since it was chosen: the next free one, as often as that happens.
    JpegFile =
        TakeFreeName(UniqueFileName(name), name, [&target](const std::string& next) { return target.publish(next); });
}

void TBmpToJpeg::writeJpeg(fs::NewFile& target)
{
    const fs::InputFile source = openSource();
    FilePixels pixels(source);
    BgrRowSource& picture = readPicture(source, pixels);
    switch (Format) {
    case OutputFormat::WebP:
        EncodeWebPLossless(picture, lossless_);
        target.write(lossless_.data(), lossless_.size());
        break;
    case OutputFormat::Png:
        EncodePng(picture, lossless_);
        target.write(lossless_.data(), lossless_.size());
        break;
    case OutputFormat::Jpeg: {
        const auto jpeg = encoder_.encode(picture, Quality);
        target.write(jpeg.data(), jpeg.size());
        break;
    }
    }
    ReadFile = source.hold();
}

fs::InputFile TBmpToJpeg::openSource() const
{
    if (!ClaimSource)
        return fs::InputFile(BmpFile);
    try {
        fs::InputFile source(BmpFile);
        // Claimed, and still the file of that name: another run that had it is not done with it,
        // or has deleted it since this one opened it.
        if (!source.tryClaim() || fs::identityOf(BmpFile) != source.identity())
            throw SourceTaken(BmpFile + " is being converted by another run.");
        return source;
    } catch (const SourceTaken&) {
        throw;
    } catch (const Error&) {
        if (!fs::entryExists(BmpFile))
            throw SourceTaken(BmpFile + " was converted by another run.");
        throw;
    }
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
