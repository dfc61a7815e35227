#include "conversion/RunSteps.h"

#include "conversion/BmpToJpg.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace pelmorra::runsteps {

namespace {
// The destination text as the window holds it now. It may have been edited during the run, so
// it gets its separator here too: a target is never glued onto the folder's name.
std::string destinationFolder(const ConversionHost& host)
{
    return paths::withTrailingSeparator(host.destinationFolderText());
}

bool fileExists(const std::string& path)
{
    return fs::fileExists(path);
}
} // namespace

std::string freeName(const std::string& path, const NameTaken& taken)
{
    return taken(path) ? UniqueFileName(path, taken) : path;
}

std::string freeName(const std::string& path)
{
    return freeName(path, fileExists);
}

std::string jpegTarget(const ConversionHost& host, const std::string& source, int option)
{
    return option == kConvertBeside
               ? paths::replaceExtension(source, ".jpg")
               : destinationFolder(host) + paths::replaceExtension(paths::namePart(source), ".jpg");
}

void moveBitmap(const ConversionHost& host, const std::string& source, ScreenShotOutcome& outcome)
{
    const std::string folder = destinationFolder(host);
    std::string target = folder + paths::namePart(source);
    if (host.renameWithTimestamp())
        target = folder + FileTimestampName(source) + paths::extension(source);
    outcome.target = freeName(target);
    guarded(outcome, source, [&] { fs::moveFileOrThrow(source, outcome.target); });
}

void convertInto(TBmpToJpeg& converter, const std::string& source, ScreenShotOutcome& outcome)
{
    converter.BmpFile = source;
    converter.JpegFile = outcome.target;
    converter.Convert();
}

void renameAfterTimestamp(const std::string& source, ScreenShotOutcome& outcome)
{
    const std::string renamed =
        freeName(paths::folderPart(outcome.target) + FileTimestampName(source) + paths::extension(outcome.target));
    fs::moveFileOrThrow(outcome.target, renamed);
    outcome.target = renamed;
}

void deleteWhenDone(const std::string& source, ScreenShotOutcome& outcome)
{
    if (flushForDeletion(source, outcome))
        deleteSource(source, outcome);
}

bool flushForDeletion(const std::string& source, ScreenShotOutcome& outcome, bool flushFolder)
{
    if (outcome.failed || !fs::fileExists(outcome.target) || !fs::fileExists(source))
        return false;
    guarded(outcome, source, [&] {
        if (flushFolder)
            fs::flushToDisk(outcome.target);
        else
            fs::flushFileToDisk(outcome.target);
    });
    return !outcome.failed;
}

void deleteSource(const std::string& source, ScreenShotOutcome& outcome)
{
    try {
        outcome.sourceDeleted = fs::deleteFile(source);
    } catch (...) {
    }
}

void addToReport(RunReport& report, const std::string& source, const ScreenShotOutcome& outcome)
{
    if (outcome.failed)
        report.failures.push_back({source, outcome.reason});
    else
        ++report.handled;
}

} // namespace pelmorra::runsteps
