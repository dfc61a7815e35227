#pragma once

#include <cstddef>
#include <optional>

namespace pelmorra::test {

// How many empty files ("note0", "note1", ...) made at once in a watched folder, while nobody takes
// the watch's events, are more than the system keeps for the watch: their events overflow. Nothing
// when that cannot be told here, or would take too many files.
std::optional<std::size_t> filesThatOverflowAFolderWatch();

} // namespace pelmorra::test
