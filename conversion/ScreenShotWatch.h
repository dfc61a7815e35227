#pragma once

#include "conversion/ConversionRun.h"
#include "conversion/RunReport.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelmorra {

class FolderWatch;
struct FolderEvent;
class TBmpToJpeg;

// Converts each new screenshot as soon as the game has finished writing it. It watches the
// screenshot folders of the host's game folder and edition (the folders and masks of the run's
// listing: the first must exist, the others are watched when they do) and handles every file that is closed after writing or moved in, once it is complete,
// exactly as a run would handle that one file, with the host's option, rename flag and
// destination at that moment. A file that is still incomplete is left for its next event; a file
// renamed within the folder from another screenshot name (as a move in place does) is not new.
class ScreenShotWatch {
public:
    // Reads the game folder and the edition now. Throws pelmorra::Error when the screenshot folder
    // cannot be watched (it does not exist).
    ScreenShotWatch(const ConversionHost& host, TBmpToJpeg& converter);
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
    // Readable while events wait; an event loop waits on it.
    int handle() const;
    // Handles the files of every event waiting now, one by one; stops before the next file when
    // stopBefore says so. Returns what became of each file handled.
    std::vector<Handled> handleEvents(const std::function<bool()>& stopBefore = {});
    // A watched folder was deleted or moved away: the watch has ended.
    bool folderGone() const { return folderGone_; }

    // Every file handled so far, as a run reports them (listed counts the files handled).
    const RunReport& report() const { return report_; }
    std::size_t converted() const { return report_.handled; }
    std::size_t failed() const { return report_.failures.size(); }
    // "Watching <folder>: n converted"; when files failed, "Watching <folder>: n converted. k failed."
    // (the run's failure rule).
    std::string statusText() const;

private:
    // The screenshots the events name, in their order; every one in the folders after an overflow.
    std::vector<std::string> candidates(const std::vector<FolderEvent>& events);
    bool isScreenShotName(const std::string& folder, const std::string& name) const;

    const ConversionHost& host_;
    TBmpToJpeg& converter_;
    std::string folder_;
    std::map<std::string, std::vector<std::string>> patterns_; // watched folder -> name masks
    std::unique_ptr<FolderWatch> watch_;
    bool folderGone_ = false;
    RunReport report_;
};

// "Stopped watching <folder>: the folder is gone."
std::string WatchGoneText(const std::string& folder);

} // namespace pelmorra
