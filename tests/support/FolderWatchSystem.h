#pragma once

#include <cstddef>
#include <optional>

// What the system's folder notifications do, where a test of the folder watch must know it.
namespace pelmorra::test {

// How many empty files ("note0", "note1", ...) made at once in a watched folder, while nobody takes
// the watch's events, are more than the system keeps for the watch: their events overflow. Nothing
// when that cannot be told here, or would take too many files.
std::optional<std::size_t> filesThatOverflowAFolderWatch();

// Whether deleting a watched folder reaches its watch while the watch still has it open. Linux and
// Windows tell the watch; Wine keeps the folder until its last handle closes and tells nothing.
bool deletedFolderReachesItsWatch();

} // namespace pelmorra::test
