// ReadDirectoryChangesW: the watch reads 64 KiB of change records per folder, and the system keeps
// no more between two reads. A new file's record takes 12 bytes and its name in UTF-16, so "noteN"
// needs at least 24 bytes: 64 KiB hold fewer than 2731 of them.
#include "FolderWatchSystem.h"

#include <windows.h>

namespace pelmorra::test {

std::optional<std::size_t> filesThatOverflowAFolderWatch()
{
    return 64 * 1024 / 24 + 1;
}

bool deletedFolderReachesItsWatch()
{
    // Windows ends the watch's read as the folder is deleted; Wine deletes it only as the last
    // handle closes, and ends no read meanwhile.
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
}

} // namespace pelmorra::test
