// The folder watch: new screenshots handed to the conversion engine as the game finishes them.
#include "conversion/ScreenShotWatch.h"

#include "conversion/ConversionWorkers.h"
#include "conversion/RunSteps.h"
#include "conversion/ScreenShotComplete.h"
#include "installation/Editions.h"
#include "platform/FileSystem.h"
#include "platform/FolderWatch.h"
#include "platform/Paths.h"
#include "platform/StopSignals.h"
#include "platform/WriterActive.h"

#include <algorithm>

namespace pelmorra {

namespace {

// The masks the run lists: their folder parts are watched, their name parts pick the files.
std::vector<std::string> listingMasks(const ConversionHost& host)
{
    std::vector<std::string> masks;
    for (const std::string& mask : screenshotMasksFor(host.edition()))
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

ScreenShotWatch::ScreenShotWatch(ConversionHost& host, ConversionWorkers& workers, Clock clock)
    : host_(host), workers_(workers), folder_(folderFor(host)), clock_(std::move(clock))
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

WaitHandle ScreenShotWatch::handle() const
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
            const std::vector<std::string> every = everyScreenShot();
            files.insert(files.end(), every.begin(), every.end());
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
    return handleFiles(candidates(watch_->takeEvents()), stopBefore);
}

std::vector<ScreenShotWatch::Handled> ScreenShotWatch::handleExisting(const std::function<bool()>& stopBefore)
{
    return handleFiles(everyScreenShot(), stopBefore);
}

std::vector<std::string> ScreenShotWatch::everyScreenShot() const
{
    std::vector<std::string> files;
    for (const auto& [folder, masks] : patterns_)
        for (const std::string& mask : masks)
            for (const std::string& file : ListFiles(folder + mask))
                files.push_back(file);
    return files;
}

std::vector<ScreenShotWatch::Handled> ScreenShotWatch::handleFiles(std::vector<std::string> files,
                                                                   const std::function<bool()>& stopBefore)
{
    // Files left incomplete before are looked at again too: they may be complete now, or have
    // waited long enough to be reported.
    for (const auto& [path, waiting] : incomplete_)
        if (std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    const auto now = clock_();
    std::vector<std::string> ready;
    for (const std::string& source : files) {
        if (std::find(ready.begin(), ready.end(), source) != ready.end())
            continue; // named by two events
        if (!fs::fileExists(source)) {
            forget(source);
            failedAs_.erase(source);
            continue; // handled by a run, or moved on
        }
        if (const auto failed = failedAs_.find(source); failed != failedAs_.end()) {
            // A file that failed as it is now (named by a second event, or listed when the watch
            // began) was counted once; one that changed since counts as what becomes of it now.
            if (failed->second == stateOf(source))
                continue;
            std::erase_if(report_.failures, [&](const RunFailure& failure) { return failure.path == source; });
            --report_.listed;
            failedAs_.erase(failed);
        }
        if (!ScreenShotFileComplete(source)) {
            noteIncomplete(source, now, false);
            continue; // not yet all there: looked at again
        }
        // Asked of complete files only: the check would refuse a writer that opens the file just then.
        if (WriterActive(source)) {
            noteIncomplete(source, now, true);
            continue; // the writer may still change it, and would keep it from being deleted
        }
        if (runsteps::alreadyInFormat(source, host_.conversionMode(), host_.choices().format)) {
            forget(source);
            continue; // the run's own result, or a picture it would only copy
        }
        ready.push_back(source);
    }

    std::vector<Handled> handled;
    FileBatch batch;
    batch.showProgress = false;
    batch.stopBefore = stopBefore;
    batch.finished = [&handled](const std::string& source, const ScreenShotOutcome& outcome) {
        handled.push_back({source, outcome});
    };
    ConvertFiles(host_, workers_, ready, batch);

    std::erase_if(handled, [](const Handled& file) { return file.outcome.skipped; }); // counted by the other run
    for (const Handled& file : handled) {
        const std::string& source = file.source;
        // A file reported incomplete before is counted once: as what became of it now.
        if (const auto waiting = incomplete_.find(source); waiting != incomplete_.end() && waiting->second.reported)
            std::erase_if(report_.failures, [&](const RunFailure& failure) { return failure.path == source; });
        else
            ++report_.listed;
        incomplete_.erase(source);
        runsteps::addToReport(report_, source, file.outcome);
        if (file.outcome.failed)
            failedAs_[source] = stateOf(source);
    }
    return handled;
}

std::string ScreenShotWatch::stateOf(const std::string& source)
{
    return std::to_string(fs::fileSize(source).value_or(0)) + " " + FileTimestampName(source, StampPattern::Sortable);
}

void ScreenShotWatch::noteIncomplete(const std::string& source, std::chrono::steady_clock::time_point now, bool held)
{
    const std::uint64_t size = fs::fileSize(source).value_or(0);
    auto [entry, isNew] = incomplete_.try_emplace(source, Incomplete{size, now, now, held, false});
    Incomplete& waiting = entry->second;
    if (!isNew && waiting.size != size) {
        waiting.size = size; // still being written: the wait starts again
        waiting.since = now;
    }
    waiting.lookedAt = now;
    waiting.held = held;
    // A writer may keep a finished file open as long as it likes: only a file that holds too little is reported.
    if (!held && !waiting.reported && now - waiting.since >= kIncompleteAfter) {
        waiting.reported = true;
        ++report_.listed;
        report_.failures.push_back({source, IncompleteShotText()});
    }
}

void ScreenShotWatch::forget(const std::string& source)
{
    const auto waiting = incomplete_.find(source);
    if (waiting == incomplete_.end())
        return;
    if (waiting->second.reported) {
        std::erase_if(report_.failures, [&](const RunFailure& failure) { return failure.path == source; });
        --report_.listed;
    }
    incomplete_.erase(waiting);
}

void ScreenShotWatch::waitFor(const std::vector<std::string>& files)
{
    const auto now = clock_();
    for (const std::string& file : files)
        noteIncomplete(file, now, ScreenShotFileComplete(file));
}

std::optional<std::chrono::milliseconds> ScreenShotWatch::nextCheckIn() const
{
    std::optional<std::chrono::time_point<std::chrono::steady_clock>> next;
    const auto now = clock_();
    const auto sooner = [&next](std::chrono::steady_clock::time_point due) {
        if (!next || due < *next)
            next = due;
    };
    for (const auto& [path, waiting] : incomplete_) {
        // Still being written (held, or changed of late): its last bytes may come without an event.
        // One that stopped changing waits for its next event, once reported.
        if (waiting.held || now - waiting.since < kIncompleteAfter)
            sooner(waiting.lookedAt + kLookAgainAfter);
        if (!waiting.held && !waiting.reported)
            sooner(waiting.since + kIncompleteAfter);
    }
    if (!next)
        return std::nullopt;
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(*next - now), std::chrono::milliseconds(0));
}

std::size_t ScreenShotWatch::incompleteCount() const
{
    return incomplete_.size();
}

void WatchUntilStopped(ScreenShotWatch& watch, const WatchLoop& loop)
{
    for (;;) {
        // Before the flags are read: a wake for a change after this point stays ready.
        if (loop.woken)
            loop.woken();
        if (loop.stopped())
            return;
        if (loop.resting && loop.resting()) {
            WaitUntilReadable({loop.wakeHandle});
            continue;
        }
        // A file being written is looked at again, and an incomplete one that stops changing is due to
        // be reported, even when no event comes.
        const auto next = watch.nextCheckIn();
        WaitUntilReadable({watch.handle(), loop.wakeHandle}, next ? static_cast<int>(next->count()) + 1 : -1);
        if (loop.stopped() || (loop.resting && loop.resting()))
            continue;
        loop.handled(watch.handleEvents(loop.stopped));
        if (watch.folderGone())
            return;
    }
}

std::string IncompleteShotText()
{
    return "The file holds less than its header promises and has not changed for 30 seconds: it was kept, "
           "and is converted once it is complete.";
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
    if (const Edition* edition = editionAt(host.edition()))
        text += " (" + std::string(edition->caption) + ")";
    return text + ".";
}

} // namespace pelmorra
