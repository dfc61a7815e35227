/*
 * Reads this process's memory figures from /proc/self/status and getrusage, converting kibibytes
 * to bytes.
 */
#include "MemoryProbe.h"

#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

namespace pelmorra::bench::memory {

namespace {
std::int64_t statusField(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 tests whether the line starts with the name and a colon, such as
        // "VmRSS:".
        if (line.rfind(name + ":", 0) == 0) {
            std::istringstream fields(line.substr(name.size() + 1));
            std::int64_t kib = 0;
            fields >> kib;
            return kib * 1024;
        }
    }
    // -1 when the field is absent or the file cannot be read.
    return -1;
}
} // namespace

std::int64_t resident()
{
    return statusField("VmRSS");
}

std::int64_t peak()
{
    return statusField("VmHWM");
}

bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs resets the peak the kernel reports as VmHWM.
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

std::int64_t processPeak()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kibibytes.
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

} // namespace pelmorra::bench::memory
