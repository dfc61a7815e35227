#pragma once

#include <cstdint>

namespace pelmorra::bench {

// Resident memory of this process, in bytes (Linux /proc and getrusage).
namespace memory {
std::int64_t resident();
// The high-water mark since the last resetPeak (or the start); resetPeak returns false when the
// kernel does not allow resetting it.
std::int64_t peak();
bool resetPeak();
// ru_maxrss: the peak of the whole process, never reset.
std::int64_t processPeak();
} // namespace memory

} // namespace pelmorra::bench
