// What a conversion run lists: every screenshot of the edition (bitmaps, then PNGs), or the files given.
#include "conversion/ConversionRun.h"

#include "conversion/RunSteps.h"
#include "conversion/TakenNames.h"
#include "installation/Editions.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <algorithm>

namespace pelmorra {

using namespace runsteps;

std::string ProgressText(std::size_t fileNumber, std::size_t count)
{
    return "Converting " + std::to_string(fileNumber) + " of " + std::to_string(count) + " files.";
}

// Each mask may name a sub-folder of the game folder, so the folder part of the joined path is the
// folder that gets cleaned.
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
    // Both texts are written back before RemoveAbandonedFiles, which reads them from the host
    // again, so the cleanup and the listing use the same separator-ended folders.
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
    // Filtering comes after all masks are listed, using the option and format read once for the
    // whole list.
    std::erase_if(files, [&](const std::string& file) { return alreadyInFormat(file, option, format); });
    return files;
}

std::vector<std::string> ListGivenFiles(const std::vector<std::string>& paths, const ConversionHost& host)
{
    std::vector<std::string> files;
    // Paths are compared exactly as spelt, so two spellings of one file both stay; the first
    // occurrence keeps its place.
    const auto add = [&files](const std::string& file) {
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    };
    const int option = host.conversionMode();
    const OutputFormat format = host.choices().format;
    for (const std::string& path : paths) {
        // Anything that is not a folder, including a name that does not exist, goes in unchanged.
        if (!fs::directoryExists(path)) {
            add(path);
            continue;
        }
        std::vector<std::string> pictures;
        for (const char* mask : {"*.bmp", "*.png"})
            for (std::string& file : ListFiles(paths::withTrailingSeparator(path) + mask))
                if (fs::fileExists(file) && !alreadyInFormat(file, option, format))
                    pictures.push_back(std::move(file));
        // Both masks' pictures are sorted together by plain byte order, so "B.bmp" comes before
        // "a.png".
        std::sort(pictures.begin(), pictures.end());
        // A picture already added from an earlier path is not added twice.
        std::for_each(pictures.begin(), pictures.end(), add);
    }
    return files;
}

} // namespace pelmorra
