// Processors on Linux: the affinity mask counts, so a process pinned to one core sees one.
#include "platform/Processors.h"

#include <thread>

#include <sched.h>

namespace pelmorra::os {

unsigned usableProcessorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? online : 1;
}

} // namespace pelmorra::os
