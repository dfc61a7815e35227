// The Windows watch reads 64 KiB of change records per folder; the system keeps no more between
// two reads. A new file's record takes 12 bytes and its name in UTF-16, so "noteN" needs at least
// 24 bytes: 64 KiB hold fewer than 2731 of them.
#include "WatchLimit.h"

namespace pelmorra::test {

std::optional<std::size_t> filesThatOverflowAFolderWatch()
{
    return 64 * 1024 / 24 + 1;
}

} // namespace pelmorra::test
