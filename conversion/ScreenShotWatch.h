#pragma once

#include "conversion/ConversionRun.h"
#include "conversion/RunReport.h"
#include "platform/WaitHandle.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelmorra {

class FolderWatch;
struct FolderEvent;
class ConversionWorkers;

// Converts each new screenshot as soon as the game has finished writing it. It watches the
// screenshot folders of the host's game folder and edition (the folders and masks of the run's
// listing: the first must exist, the others are watched when they do) and handles every file that is closed after
// writing or moved in, once it is complete, exactly as a run would handle that one file, with the host's option, rename
// flag and destination at that moment. A file that is still incomplete, or that its writer still holds open (where the
// system tells), is left: it is looked at again on its next event, and meanwhile every kLookAgainAfter while it
// changes or is held, since the system may report a write (Windows reports no closing) before its last bytes; a file
// renamed within the folder from another screenshot name (as a move in place does) is not new.
class ScreenShotWatch {
public:
    // Reads the game folder and the edition now. A screenshot folder that the game has not made
    // yet is waited for (its game folder is watched until it appears). Throws pelmorra::Error when
    // the game folder does not exist or a folder cannot be watched.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    ScreenShotWatch(ConversionHost& host, ConversionWorkers& workers, Clock clock = std::chrono::steady_clock::now);

    // A file that holds less than its header promises and has not changed for this long (a game
    // that crashed, a full disk) is counted and listed as incomplete and kept; it is still
    // converted once it is complete.
    static constexpr std::chrono::seconds kIncompleteAfter{30};
    // How often a file being written is looked at again while no event names it.
    static constexpr std::chrono::seconds kLookAgainAfter{1};
    ~ScreenShotWatch();

    struct Handled {
        std::string source;
        ScreenShotOutcome outcome;
    };

    // The screenshot folder a watch over the host's game folder and edition takes now (the
    // folder of the listing's first mask).
    static std::string folderFor(const ConversionHost& host);

    // The watched screenshot folder (of the first mask), ending in the separator.
    const std::string& folder() const { return folder_; }
    // Ready while events wait; an event loop waits on it.
    WaitHandle handle() const;
    // Handles the files of every event waiting now, and the incomplete files waited for, one by
    // one; stops before the next file when stopBefore says so. Returns what became of each file
    // handled.
    std::vector<Handled> handleEvents(const std::function<bool()>& stopBefore = {});
    // Handles the screenshots in the watched folders now, as a run would: what was there before
    // the watch began (and still is, complete).
    std::vector<Handled> handleExisting(const std::function<bool()>& stopBefore = {});
    // Files a run before the watch left because they were not finished yet (incomplete, or held by
    // their writer): waited for like the ones the watch finds itself, so that no event need name them.
    void waitFor(const std::vector<std::string>& files);
    // When handleEvents should be called again although no event came: a file being written is due
    // to be looked at again, or an incomplete one to be reported. Nothing when no file waits for that.
    std::optional<std::chrono::milliseconds> nextCheckIn() const;
    // Unfinished files waited for (incomplete or held, reported or not).
    std::size_t incompleteCount() const;
    // A watched folder was deleted or moved away: the watch has ended.
    bool folderGone() const { return folderGone_; }

    // Every file handled so far, as a run reports them (listed counts the files handled).
    const RunReport& report() const { return report_; }
    std::size_t converted() const { return report_.handled; }
    std::size_t failed() const { return report_.failures.size(); }
    // "Watching <folder>: n converted"; when files failed, "Watching <folder>: n converted. k failed."
    // (the run's failure rule).
    std::string statusText() const;
    // What is said once the watch is turned off: "Stopped watching <folder>: n converted", with
    // the failures as in statusText.
    std::string stoppedText() const;

private:
    // The screenshots the events name, in their order; every one in the folders after an overflow.
    std::vector<std::string> candidates(const std::vector<FolderEvent>& events);
    // Handles the complete ones of these files (and the incomplete ones waited for) through the engine.
    std::vector<Handled> handleFiles(std::vector<std::string> files, const std::function<bool()>& stopBefore);
    std::vector<std::string> everyScreenShot() const;
    // Watches the screenshot folder when it exists, else the deepest folder on its way for new folders.
    void waitForFolder();
    // held: the file looks complete, but its writer still has it open.
    void noteIncomplete(const std::string& source, std::chrono::steady_clock::time_point now, bool held);
    void forget(const std::string& source);

    struct Incomplete {
        std::uint64_t size = 0;
        std::chrono::steady_clock::time_point since;    // unchanged since then
        std::chrono::steady_clock::time_point lookedAt; // last looked at then
        bool held = false;                              // complete, but still open for writing
        bool reported = false;
    };
    bool isScreenShotName(const std::string& folder, const std::string& name) const;

    ConversionHost& host_;
    ConversionWorkers& workers_;
    std::string folder_;
    std::map<std::string, std::vector<std::string>> patterns_; // watched folder -> name masks
    std::unique_ptr<FolderWatch> watch_;
    bool folderGone_ = false;
    bool waitingForFolder_ = false; // the screenshot folder does not exist yet
    std::string watchedForFolder_;  // the folder watched for it meanwhile
    RunReport report_;
    Clock clock_;
    std::map<std::string, Incomplete> incomplete_;
    // Files that failed, with their size and time then: not handled again until they change.
    std::map<std::string, std::string> failedAs_;
    static std::string stateOf(const std::string& source);
};

// The watch's loop, for the command line and the window's watch thread alike: waits for the
// watch's events (or for an incomplete file to be due, or for `wakeHandle` to become ready)
// and hands what became of each batch of files to `handled`, until `stopped` says so (asked after
// every wake and before each file) or the watched folder goes. While `resting` says so, it waits
// for the wake handle alone; the events wait in the watch meanwhile. `woken`, when given, is
// called before the two are asked, to make the wake handle not ready again.
struct WatchLoop {
    WaitHandle wakeHandle = kNoWaitHandle;
    std::function<void()> woken;
    std::function<bool()> stopped;
    std::function<bool()> resting;
    std::function<void(const std::vector<ScreenShotWatch::Handled>&)> handled;
};
void WatchUntilStopped(ScreenShotWatch& watch, const WatchLoop& loop);

// What is said of a screenshot that stayed incomplete.
std::string IncompleteShotText();

// "Stopped watching <folder>: the folder is gone."
std::string WatchGoneText(const std::string& folder);

// When the screenshot folder of the host's game folder and edition does not exist (a game folder
// or edition chosen wrong, or the screenshot folder itself given as the game folder), what is said
// after a run's final text: "The screenshot folder <folder> does not exist: check the game folder
// and the edition (Unreal Tournament 2004)."; empty when it exists.
std::string MissingScreenShotFolderText(const ConversionHost& host);

} // namespace pelmorra
