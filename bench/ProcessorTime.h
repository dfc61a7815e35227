#pragma once

#include <sys/resource.h>

namespace pelmorra::bench {

// Processor time of every thread of this process so far, user and system, in seconds.
inline double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto toSeconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

} // namespace pelmorra::bench
