// The conversion run: every screenshot bitmap of the edition, converted or moved one by one.
#include "conversion/ConversionRun.h"

#include "conversion/BmpToJpg.h"
#include "installation/Editions.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace pelmorra {

namespace {

constexpr int kConvertBeside = 0;
constexpr int kMoveBitmap = 2;

std::string countText(const char* verb, std::size_t k, std::size_t m)
{
    return std::string(verb) + " " + std::to_string(k) + " of " + std::to_string(m) + " files.";
}

// One step of a file whose failure is not reported: it only marks the file as failed, so that
// its bitmap is not deleted, and the run goes on.
template <typename Step>
void guarded(bool& failed, Step&& step)
{
    try {
        step();
    } catch (...) {
        failed = true;
    }
}

// The destination text as the window holds it now. It may have been edited during the run, so
// it gets its separator here too: a target is never glued onto the folder's name.
std::string destinationFolder(const ConversionHost& host)
{
    return paths::withTrailingSeparator(host.destinationFolderText());
}

std::string freeName(const std::string& path)
{
    return fs::fileExists(path) ? UniqueFileName(path) : path;
}

// Moves the bitmap unchanged into the destination folder; returns where it should now be.
std::string moveBitmap(const ConversionHost& host, const std::string& source, bool& failed)
{
    const std::string folder = destinationFolder(host);
    std::string target = folder + paths::namePart(source);
    if (host.renameWithTimestamp())
        target = folder + FileTimestampName(source) + paths::extension(source);
    target = freeName(target);
    guarded(failed, [&] { fs::moveFile(source, target); });
    return target;
}

// Converts the bitmap to a JPEG beside it or in the destination folder, then renames the JPEG
// after the bitmap's time when asked; returns where the JPEG should now be.
std::string convertBitmap(const ConversionHost& host, TBmpToJpeg& converter, const std::string& source,
                          int option, bool& failed)
{
    std::string target = option == kConvertBeside
                             ? paths::replaceExtension(source, ".jpg")
                             : destinationFolder(host) + paths::replaceExtension(paths::namePart(source), ".jpg");
    target = freeName(target);
    guarded(failed, [&] {
        converter.BmpFile = source;
        converter.JpegFile = target;
        converter.Convert();
        if (host.renameWithTimestamp()) {
            const std::string renamed =
                freeName(paths::folderPart(target) + FileTimestampName(source) + paths::extension(target));
            // Unchecked: a rename that does not happen leaves the JPEG under its first name, and
            // the bitmap then stays because nothing is found under the new one.
            fs::moveFile(target, renamed);
            target = renamed;
        }
    });
    return target;
}

} // namespace

void ConvertScreenShots(ConversionHost& host, TBmpToJpeg& converter)
{
    const std::string gameFolder = paths::withTrailingSeparator(host.gameFolderText());
    host.setGameFolderText(gameFolder);
    host.setDestinationFolderText(paths::withTrailingSeparator(host.destinationFolderText()));

    const std::vector<std::string> files = ListFiles(gameFolder + screenshotMaskFor(host.gameEdition()));
    const std::size_t count = files.size();
    for (std::size_t k = 0; k < count; ++k) {
        // The window processes its events here: option, rename box and destination may change.
        host.showProgress(countText("Converting", k + 1, count));
        const std::string& source = files[k];
        bool failed = false;
        const int option = host.conversionMode();
        const std::string target = option == kMoveBitmap ? moveBitmap(host, source, failed)
                                                         : convertBitmap(host, converter, source, option, failed);
        // The converter flushes its JPEG to disk before it returns, so a file at the target is a
        // complete JPEG; the file at the source is still there when the move did not happen.
        if (!failed && fs::fileExists(target) && fs::fileExists(source))
            guarded(failed, [&] { fs::deleteFile(source); });
    }
    host.showStatus(countText("Converted", count, count));
}

} // namespace pelmorra
