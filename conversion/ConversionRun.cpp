// The conversion run: every screenshot of the edition (bitmaps, then PNGs), converted or moved one by one.
#include "conversion/ConversionRun.h"

#include "conversion/BmpToJpg.h"
#include "installation/Editions.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <exception>

namespace pelmorra {

namespace {

constexpr int kConvertBeside = 0;
constexpr int kMoveBitmap = 2;

// One step of a file whose failure does not stop the run: it marks the file as failed, so that
// its bitmap is not deleted, keeps the first failure's message for the run's report, and the run
// goes on.
template <typename Step>
void guarded(ScreenShotOutcome& outcome, const std::string& source, Step&& step)
{
    std::string reason;
    try {
        step();
        return;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "Unknown failure.";
    }
    if (outcome.failed)
        return;
    outcome.failed = true;
    // The converter names the bitmap first; the report names it already.
    const std::string named = source + ": ";
    outcome.reason = reason.starts_with(named) ? reason.substr(named.size()) : reason;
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

// Moves the bitmap unchanged into the destination folder; the target is where it should now be.
void moveBitmap(const ConversionHost& host, const std::string& source, ScreenShotOutcome& outcome)
{
    const std::string folder = destinationFolder(host);
    std::string target = folder + paths::namePart(source);
    if (host.renameWithTimestamp())
        target = folder + FileTimestampName(source) + paths::extension(source);
    outcome.target = freeName(target);
    guarded(outcome, source, [&] { fs::moveFileOrThrow(source, outcome.target); });
}

// Converts the bitmap to a JPEG beside it or in the destination folder, then renames the JPEG
// after the bitmap's time when asked; the target is where the JPEG should now be.
void convertBitmap(const ConversionHost& host, TBmpToJpeg& converter, const std::string& source, int option,
                   ScreenShotOutcome& outcome)
{
    std::string target = option == kConvertBeside
                             ? paths::replaceExtension(source, ".jpg")
                             : destinationFolder(host) + paths::replaceExtension(paths::namePart(source), ".jpg");
    outcome.target = freeName(target);
    guarded(outcome, source, [&] {
        converter.BmpFile = source;
        converter.JpegFile = outcome.target;
        converter.Convert();
        if (host.renameWithTimestamp()) {
            const std::string renamed = freeName(paths::folderPart(outcome.target) + FileTimestampName(source)
                                                 + paths::extension(outcome.target));
            // A rename that does not happen leaves the JPEG under its first name and fails the
            // file, so the bitmap stays.
            fs::moveFileOrThrow(outcome.target, renamed);
            outcome.target = renamed;
        }
    });
}

} // namespace

std::string ProgressText(std::size_t fileNumber, std::size_t count)
{
    return "Converting " + std::to_string(fileNumber) + " of " + std::to_string(count) + " files.";
}

std::vector<std::string> ListScreenShots(ConversionHost& host)
{
    const std::string gameFolder = paths::withTrailingSeparator(host.gameFolderText());
    host.setGameFolderText(gameFolder);
    host.setDestinationFolderText(paths::withTrailingSeparator(host.destinationFolderText()));
    std::vector<std::string> files;
    for (const std::string& mask : screenshotMasksFor(host.gameEdition())) {
        std::vector<std::string> listed = ListFiles(gameFolder + mask);
        files.insert(files.end(), listed.begin(), listed.end());
    }
    return files;
}

ScreenShotOutcome HandleScreenShot(const ConversionHost& host, TBmpToJpeg& converter, const std::string& source)
{
    ScreenShotOutcome outcome;
    const int option = host.conversionMode();
    outcome.moved = option == kMoveBitmap;
    if (outcome.moved)
        moveBitmap(host, source, outcome);
    else
        convertBitmap(host, converter, source, option, outcome);
    // The converter flushes its JPEG to disk before it returns, so a file at the target is a
    // complete JPEG; the file at the source is still there when the move did not happen.
    // A bitmap that cannot be deleted (read-only) stays beside its JPEG; the file is handled.
    if (!outcome.failed && fs::fileExists(outcome.target) && fs::fileExists(source)) {
        try {
            outcome.sourceDeleted = fs::deleteFile(source);
        } catch (...) {
        }
    }
    return outcome;
}

RunReport ConvertScreenShots(ConversionHost& host, TBmpToJpeg& converter)
{
    const std::vector<std::string> files = ListScreenShots(host);
    RunReport report;
    report.listed = files.size();
    for (std::size_t k = 0; k < files.size(); ++k) {
        // The window processes its events here: option, rename box and destination may change.
        host.showProgress(ProgressText(k + 1, files.size()));
        const ScreenShotOutcome outcome = HandleScreenShot(host, converter, files[k]);
        if (outcome.failed)
            report.failures.push_back({files[k], outcome.reason});
        else
            ++report.handled;
    }
    host.showStatus(RunStatusText(report));
    return report;
}

} // namespace pelmorra
