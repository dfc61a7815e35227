#pragma once

#include <functional>
#include <string>

namespace pelmorra::bench {

// The program's own command line as a player starts it, timed: every core this process may use
// against the same run pinned to one of them.
struct CommandLineTimes {
    double allCores = 0; // seconds, fastest of the runs
    double oneCore = 0;
    unsigned cores = 0;    // the cores the first run could use
    bool succeeded = true; // every run exited with 0 and left no bitmap
};

// Runs `program --convert` with JPEGs beside the bitmaps over `gameFolder` (whose screenshots
// `prepare` writes anew before each run) `runs` times each way, its output thrown away.
CommandLineTimes timeCommandLine(const std::string& program, const std::string& gameFolder,
                                 const std::function<void()>& prepare, int runs);

} // namespace pelmorra::bench
