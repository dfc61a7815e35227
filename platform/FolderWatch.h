#pragma once

#include "platform/WaitHandle.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmorra {

// One thing the kernel reported about a watched folder.
struct FolderEvent {
    enum class Kind {
        Written,    // a file opened for writing was closed; where the system reports no closing (Windows), a
                    // file was made or written to, and its writer may not be done with it yet
        MovedIn,    // an entry was moved (or renamed) into the folder; Windows tells this of renames within
                    // the folder only, and one moved in from another folder as Written
        FolderGone, // the folder itself was deleted, moved away or unmounted
        Overflow,   // the kernel dropped events (too many at once): look at the folders anew
        FolderMade, // a folder was made in (or moved into) a folder watched for new folders
    };
    Kind kind = Kind::Written;
    std::string folder;                     // the watched folder, as given, ending in the separator
                                            // (empty for Overflow: it concerns every folder)
    std::string name;                       // the entry's name; empty for FolderGone and Overflow
    std::optional<std::string> renamedFrom; // MovedIn from the same folder: the entry's old name
};

// Watches folders for files that are written (finished being written, where the system says so) or moved in,
// through the kernel's notifications: nothing runs while nothing happens. handle() becomes ready when events are
// waiting, so an event loop can wait for it next to its other sources.
class FolderWatch {
public:
    // Starts watching every folder (each ending in the separator). Throws pelmorra::Error naming
    // the folder and the system's reason when one cannot be watched (for example, it does not exist).
    explicit FolderWatch(const std::vector<std::string>& folders);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Also watches this folder, on the same handle; with newFolders, only for folders made in it
    // (FolderMade). Throws like the constructor.
    void add(const std::string& folder, bool newFolders = false);

    // Ready while events are waiting.
    WaitHandle handle() const;
    // The events waiting now, in the order they happened; empty when none. Never blocks.
    std::vector<FolderEvent> takeEvents();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pelmorra
