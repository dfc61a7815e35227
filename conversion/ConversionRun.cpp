// The conversion run: every screenshot of the edition (bitmaps, then PNGs), converted or moved one by one.
#include "conversion/ConversionRun.h"

#include "conversion/BmpToJpg.h"
#include "conversion/RunSteps.h"
#include "conversion/TakenNames.h"
#include "installation/Editions.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <cerrno>

#include <algorithm>

namespace pelmorra {

using namespace runsteps;

std::string ProgressText(std::size_t fileNumber, std::size_t count)
{
    return "Converting " + std::to_string(fileNumber) + " of " + std::to_string(count) + " files.";
}

void RemoveAbandonedFiles(const ConversionHost& host, TakenNames* names)
{
    const std::string gameFolder = paths::withTrailingSeparator(host.gameFolderText());
    for (const std::string& mask : screenshotMasksFor(host.edition()))
        removeAbandonedFiles(paths::folderPart(gameFolder + mask), names);
    const std::string destination = paths::withTrailingSeparator(host.destinationText());
    if (destination != std::string(1, paths::kSeparator)) // nothing chosen
        removeAbandonedFiles(destination, names);
}

std::vector<std::string> ListScreenShots(ConversionHost& host, TakenNames* names)
{
    const std::string gameFolder = paths::withTrailingSeparator(host.gameFolderText());
    host.setGameFolderText(gameFolder);
    host.setDestinationText(paths::withTrailingSeparator(host.destinationText()));
    RemoveAbandonedFiles(host, names);
    std::vector<std::string> files;
    for (const std::string& mask : screenshotMasksFor(host.edition())) {
        std::vector<std::string> listed = ListFiles(gameFolder + mask, names);
        files.insert(files.end(), listed.begin(), listed.end());
    }
    const int option = host.conversionMode();
    const OutputFormat format = host.choices().format;
    std::erase_if(files, [&](const std::string& file) { return alreadyInFormat(file, option, format); });
    return files;
}

std::vector<std::string> ListGivenFiles(const std::vector<std::string>& paths, const ConversionHost& host)
{
    std::vector<std::string> files;
    const auto add = [&files](const std::string& file) {
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    };
    const int option = host.conversionMode();
    const OutputFormat format = host.choices().format;
    for (const std::string& path : paths) {
        if (!fs::directoryExists(path)) {
            add(path);
            continue;
        }
        std::vector<std::string> pictures;
        for (const char* mask : {"*.bmp", "*.png"})
            for (std::string& file : ListFiles(paths::withTrailingSeparator(path) + mask))
                if (fs::fileExists(file) && !alreadyInFormat(file, option, format))
                    pictures.push_back(std::move(file));
        std::sort(pictures.begin(), pictures.end());
        std::for_each(pictures.begin(), pictures.end(), add);
    }
    return files;
}

namespace {
RunReport convertFiles(ConversionHost& host, TBmpToJpeg& converter, const std::vector<std::string>& files, bool named,
                       TakenNames& names)
{
    RunReport report;
    report.listed = files.size();
    for (std::size_t k = 0; k < files.size(); ++k) {
        // The window processes its events here: option, rename box and destination may change.
        host.showProgress(ProgressText(k + 1, files.size()));
        addToReport(report, files[k],
                    named ? HandleGivenFile(host, converter, files[k], &names)
                          : HandleScreenShot(host, converter, files[k], &names));
    }
    host.showStatus(RunStatusText(report));
    return report;
}
} // namespace

RunReport ConvertGivenFiles(ConversionHost& host, TBmpToJpeg& converter, const std::vector<std::string>& files)
{
    TakenNames names; // each folder read once for the whole run
    return convertFiles(host, converter, files, true, names);
}

ScreenShotOutcome HandleGivenFile(const ConversionHost& host, TBmpToJpeg& converter, const std::string& source,
                                  TakenNames* names)
{
    if (fs::entryExists(source))
        return HandleScreenShot(host, converter, source, names);
    ScreenShotOutcome outcome;
    outcome.failed = true;
    outcome.reason = "Cannot open \"" + source + "\": " + fs::systemErrorText(ENOENT);
    return outcome;
}

ScreenShotOutcome HandleScreenShot(const ConversionHost& host, TBmpToJpeg& converter, const std::string& source,
                                   TakenNames* names)
{
    ScreenShotOutcome outcome;
    const int option = host.conversionMode();
    const ConversionChoices choices = host.choices();
    outcome.moved = option == kMoveBitmap;
    if (outcome.moved) {
        moveBitmap(host, source, outcome, choices.stamp, names);
    } else if (alreadyInFormat(source, option, choices.format)) {
        leaveInFormat(source, outcome);
    } else {
        outcome.target = freeName(jpegTarget(host, source, option, choices.format), names);
        guarded(outcome, source, [&] {
            convertInto(converter, source, outcome, choices, names);
            if (host.renameChecked())
                renameAfterTimestamp(source, outcome, choices.stamp, names);
        });
    }
    deleteWhenDone(source, outcome, choices.originals, names);
    return outcome;
}

RunReport ConvertScreenShots(ConversionHost& host, TBmpToJpeg& converter)
{
    TakenNames names; // each folder read once for the clean-up, the listing and the names
    return convertFiles(host, converter, ListScreenShots(host, &names), false, names);
}

} // namespace pelmorra
