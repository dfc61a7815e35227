// The folder watch: new screenshots handled one by one as the game finishes them.
#include "conversion/ScreenShotWatch.h"

#include "conversion/ScreenShotComplete.h"
#include "installation/Editions.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatch.h"
#include "platform/Paths.h"

namespace pelmorra {

ScreenShotWatch::ScreenShotWatch(const ConversionHost& host, TBmpToJpeg& converter)
    : host_(host), converter_(converter)
{
    // The same mask the run lists: its folder part is watched, its name part picks the files.
    const std::string mask = paths::withTrailingSeparator(host.gameFolderText()) + screenshotMaskFor(host.gameEdition());
    folder_ = paths::withTrailingSeparator(fs::resolve(paths::folderPart(mask)));
    patterns_.push_back(paths::namePart(mask));
    watch_ = std::make_unique<FolderWatch>(std::vector<std::string>{folder_});
}

ScreenShotWatch::~ScreenShotWatch() = default;

int ScreenShotWatch::handle() const
{
    return watch_->handle();
}

bool ScreenShotWatch::isScreenShotName(const std::string& name) const
{
    for (const std::string& pattern : patterns_)
        if (fs::wildcardMatch(pattern, name))
            return true;
    return false;
}

std::vector<ScreenShotWatch::Handled> ScreenShotWatch::handleEvents(const std::function<bool()>& stopBefore)
{
    std::vector<Handled> handled;
    for (const FolderEvent& event : watch_->takeEvents()) {
        if (event.kind == FolderEvent::Kind::FolderGone) {
            folderGone_ = true;
            break;
        }
        if (!isScreenShotName(event.name))
            continue;
        // A screenshot renamed in place (the run's or this watch's move into the same folder) is
        // no new picture; anything else moved in is.
        if (event.renamedFrom && isScreenShotName(*event.renamedFrom))
            continue;
        const std::string source = event.folder + event.name;
        // Gone already (handled by a run, or moved on), or not yet all there: its next event decides.
        if (!ScreenShotFileComplete(source))
            continue;
        if (stopBefore && stopBefore())
            break;
        Handled file{source, HandleScreenShot(host_, converter_, source)};
        if (file.outcome.failed)
            ++failed_;
        else
            ++converted_;
        handled.push_back(std::move(file));
    }
    return handled;
}

std::string ScreenShotWatch::statusText() const
{
    std::string text = "Watching " + folder_ + ": " + std::to_string(converted_) + " converted";
    if (failed_ > 0)
        text += ", " + std::to_string(failed_) + " failed";
    return text;
}

std::string WatchGoneText(const std::string& folder)
{
    return "Stopped watching " + folder + ": the folder is gone.";
}

} // namespace pelmorra
