// Processors on Windows: the affinity mask counts, so a process pinned to one core sees one.
#include "platform/Processors.h"

#include <bit>
#include <cstdint>

#include <windows.h>

namespace pelmorra::os {

unsigned usableProcessorCount()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        // The masks cover one processor group; a process that is not pinned runs on all of them.
        if (process != system)
            return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    }
    const DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return active > 0 ? static_cast<unsigned>(active) : 1;
}

} // namespace pelmorra::os
