// The folder watch: new screenshots handled one by one as the game finishes them.
#include "conversion/ScreenShotWatch.h"

#include "conversion/RunSteps.h"
#include "conversion/ScreenShotComplete.h"
#include "installation/Editions.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatch.h"
#include "platform/Paths.h"

namespace pelmorra {

namespace {

// The masks the run lists: their folder parts are watched, their name parts pick the files.
std::vector<std::string> listingMasks(const ConversionHost& host)
{
    std::vector<std::string> masks;
    for (const std::string& mask : screenshotMasksFor(host.gameEdition()))
        masks.push_back(paths::withTrailingSeparator(host.gameFolderText()) + mask);
    return masks;
}

std::string folderOf(const std::string& mask)
{
    return paths::withTrailingSeparator(fs::resolve(paths::folderPart(mask)));
}

} // namespace

std::string ScreenShotWatch::folderFor(const ConversionHost& host)
{
    return folderOf(listingMasks(host).front());
}

ScreenShotWatch::ScreenShotWatch(const ConversionHost& host, TBmpToJpeg& converter)
    : host_(host), converter_(converter), folder_(folderFor(host))
{
    std::vector<std::string> folders;
    for (const std::string& mask : listingMasks(host)) {
        const std::string folder = folderOf(mask);
        // The first folder is the watch's; a further one only where it exists.
        if (folder != folder_ && !fs::directoryExists(folder))
            continue;
        if (!patterns_.contains(folder))
            folders.push_back(folder);
        patterns_[folder].push_back(paths::namePart(mask));
    }
    // Before its first screenshot the game has not made its screenshot folder: the game folder is
    // watched until it appears. A game folder that does not exist cannot be watched.
    const std::string gameFolder = paths::withTrailingSeparator(fs::resolve(host.gameFolderText()));
    if (!fs::directoryExists(folder_) && fs::directoryExists(gameFolder) && folder_.starts_with(gameFolder)) {
        std::erase(folders, folder_);
        watch_ = std::make_unique<FolderWatch>(folders);
        waitForFolder();
    } else {
        watch_ = std::make_unique<FolderWatch>(folders);
    }
    for (const std::string& folder : folders)
        fs::removeAbandonedFiles(folder);
}

void ScreenShotWatch::waitForFolder()
{
    // The deepest folder on the way to the screenshot folder that exists is watched for new folders.
    std::string existing = folder_;
    while (!fs::directoryExists(existing))
        existing = paths::folderPart(existing.substr(0, existing.size() - 1));
    if (existing == folder_) {
        watch_->add(folder_);
        waitingForFolder_ = false;
        return;
    }
    if (existing != watchedForFolder_)
        watch_->add(existing, /*newFolders=*/true);
    watchedForFolder_ = existing;
    waitingForFolder_ = true;
}

ScreenShotWatch::~ScreenShotWatch() = default;

int ScreenShotWatch::handle() const
{
    return watch_->handle();
}

bool ScreenShotWatch::isScreenShotName(const std::string& folder, const std::string& name) const
{
    const auto patterns = patterns_.find(folder);
    if (patterns == patterns_.end())
        return false;
    for (const std::string& pattern : patterns->second)
        if (fs::wildcardMatch(pattern, name))
            return true;
    return false;
}

std::vector<std::string> ScreenShotWatch::candidates(const std::vector<FolderEvent>& events)
{
    std::vector<std::string> files;
    for (const FolderEvent& event : events) {
        if (event.kind == FolderEvent::Kind::FolderGone) {
            folderGone_ = true;
            break;
        }
        if (event.kind == FolderEvent::Kind::FolderMade) {
            if (!waitingForFolder_)
                continue;
            waitForFolder();
            if (waitingForFolder_)
                continue;
            // The screenshot folder is here: what the game wrote before the watch took it is listed.
        }
        if (event.kind == FolderEvent::Kind::Overflow || event.kind == FolderEvent::Kind::FolderMade) {
            // Events were lost: every screenshot in the folders is looked at, as a run would.
            for (const auto& [folder, masks] : patterns_)
                for (const std::string& mask : masks)
                    for (const std::string& file : ListFiles(folder + mask))
                        files.push_back(file);
            continue;
        }
        if (!isScreenShotName(event.folder, event.name))
            continue;
        // A screenshot renamed in place (the run's or this watch's move into the same folder) is
        // no new picture; anything else moved in is.
        if (event.renamedFrom && isScreenShotName(event.folder, *event.renamedFrom))
            continue;
        files.push_back(event.folder + event.name);
    }
    return files;
}

std::vector<ScreenShotWatch::Handled> ScreenShotWatch::handleEvents(const std::function<bool()>& stopBefore)
{
    std::vector<Handled> handled;
    for (const std::string& source : candidates(watch_->takeEvents())) {
        // Gone already (handled by a run, or moved on), or not yet all there: its next event decides.
        if (!ScreenShotFileComplete(source))
            continue;
        if (stopBefore && stopBefore())
            break;
        Handled file{source, HandleScreenShot(host_, converter_, source)};
        ++report_.listed;
        runsteps::addToReport(report_, source, file.outcome);
        handled.push_back(std::move(file));
    }
    return handled;
}

std::string ScreenShotWatch::statusText() const
{
    const std::string text = "Watching " + folder_ +
                             (waitingForFolder_ ? " (the game makes it with its first screenshot)" : "") + ": " +
                             std::to_string(report_.handled) + " converted";
    // Like the run's final text: a sentence, then " n failed." when files failed.
    return report_.failures.empty() ? text : text + "." + FailedCountText(report_);
}

std::string ScreenShotWatch::stoppedText() const
{
    return "Stopped w" + statusText().substr(1);
}

std::string WatchGoneText(const std::string& folder)
{
    return "Stopped watching " + folder + ": the folder is gone.";
}

std::string MissingScreenShotFolderText(const ConversionHost& host)
{
    const std::string folder = ScreenShotWatch::folderFor(host);
    if (fs::directoryExists(folder))
        return {};
    std::string text = "The screenshot folder " + folder + " does not exist: check the game folder and the edition";
    if (const Edition* edition = editionAt(host.gameEdition()))
        text += " (" + std::string(edition->caption) + ")";
    return text + ".";
}

} // namespace pelmorra
