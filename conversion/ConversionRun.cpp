// The conversion run: every screenshot of the edition (bitmaps, then PNGs), converted or moved one by one.
#include "conversion/ConversionRun.h"

#include "conversion/BmpToJpg.h"
#include "conversion/RunSteps.h"
#include "installation/Editions.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace pelmorra {

using namespace runsteps;

std::string ProgressText(std::size_t fileNumber, std::size_t count)
{
    return "Converting " + std::to_string(fileNumber) + " of " + std::to_string(count) + " files.";
}

void RemoveAbandonedFiles(const ConversionHost& host)
{
    const std::string gameFolder = paths::withTrailingSeparator(host.gameFolderText());
    for (const std::string& mask : screenshotMasksFor(host.gameEdition()))
        fs::removeAbandonedFiles(paths::folderPart(gameFolder + mask));
    const std::string destination = paths::withTrailingSeparator(host.destinationFolderText());
    if (destination != std::string(1, paths::kSeparator)) // nothing chosen
        fs::removeAbandonedFiles(destination);
}

std::vector<std::string> ListScreenShots(ConversionHost& host)
{
    const std::string gameFolder = paths::withTrailingSeparator(host.gameFolderText());
    host.setGameFolderText(gameFolder);
    host.setDestinationFolderText(paths::withTrailingSeparator(host.destinationFolderText()));
    RemoveAbandonedFiles(host);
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
    if (outcome.moved) {
        moveBitmap(host, source, outcome);
    } else {
        outcome.target = freeName(jpegTarget(host, source, option));
        guarded(outcome, source, [&] {
            convertInto(converter, source, outcome);
            if (host.renameWithTimestamp())
                renameAfterTimestamp(source, outcome);
        });
    }
    deleteWhenDone(source, outcome);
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
        addToReport(report, files[k], HandleScreenShot(host, converter, files[k]));
    }
    host.showStatus(RunStatusText(report));
    return report;
}

} // namespace pelmorra
