// inotify: a bounded queue of events per watch, as the kernel's settings say; a deleted folder's
// watch is told at once.
#include "FolderWatchSystem.h"

#include <fstream>

namespace pelmorra::test {

std::optional<std::size_t> filesThatOverflowAFolderWatch()
{
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    std::size_t limit = 0;
    limitFile >> limit;
    if (limit == 0 || limit > 200000)
        return std::nullopt;
    return limit + 1; // one event each: the file's close after writing
}

bool deletedFolderReachesItsWatch()
{
    return true;
}

} // namespace pelmorra::test
