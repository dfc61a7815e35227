#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace pelmorra {

// What the command line prints: one line per file handled and the counts on the standard output,
// one per failure on the error output. On a
// terminal the progress of a run is a bar on one line that the file lines scroll above;
// otherwise there are only the plain lines, for logs and scripts. The engine's threads print the
// file lines while the run's thread draws the bar: one line at a time.
class CommandLineOutput {
public:
    CommandLineOutput(std::FILE* out, bool terminal, int columns, std::FILE* errors = stderr);

    // The bar for file k of m, named by its file name (terminal only).
    void progress(std::size_t fileNumber, std::size_t count, const std::string& name);
    // A line of its own, above the bar.
    void line(const std::string& text);
    // A line on the error output (a failure), above the bar.
    void errorLine(const std::string& text);
    // Removes the bar.
    void endProgress();

private:
    void clearBar();

    std::FILE* out_;
    std::FILE* errors_;
    bool terminal_;
    int columns_;
    std::mutex mutex_;
    std::string bar_; // the bar as drawn now; empty when none
};

// The progress bar's text for file k of m, at most `columns - 1` characters:
// "[#####.....] 3/10 Shot00003.bmp".
std::string ProgressBarText(std::size_t fileNumber, std::size_t count, const std::string& name, int columns);

} // namespace pelmorra
