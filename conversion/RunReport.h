#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmorra {

// What became of the files of one conversion run, for the final status text and for showing
// the user which files failed and why.
//
// A file is handled when every step it needed succeeded: its conversion (and the renaming after
// its time, when asked), or its move. A bitmap that was converted but could not be deleted
// afterwards (read-only, say) still counts as handled; its JPEG is complete, and it is kept in the
// list of bitmaps kept, with the reason. Every file that is not handled has one failure, carrying
// the text of the first failure of that file.
struct RunFailure {
    std::string path;   // the listed source, as the listing gave it
    std::string reason; // what went wrong, as the failing step reported it
};

struct RunReport {
    std::size_t listed = 0;           // files the run listed (m)
    std::size_t handled = 0;          // files handled completely
    std::vector<RunFailure> failures; // in the order the files were handled
    std::vector<RunFailure> kept;     // handled files whose bitmap could not be deleted, and why
    std::size_t left = 0;             // listed files a stop left as they were, not counted above
};

// The text the status bar shows after a run: "Converted m of m files." when no file failed;
// otherwise the handled files against the listed ones and the number of failures, for example
// "Converted 11 of 12 files. 1 failed.".
std::string RunStatusText(const RunReport& report);

// What the status texts add when files failed: " n failed.", or nothing when none did. The run's
// final text and the folder watch's status both end with it.
std::string FailedCountText(const RunReport& report);

// One line per failed file, "path: reason", in the order of the report (or SharedFailureText
// alone, when it has one), then one per handled file
// whose bitmap was kept ("path: converted, but the bitmap was kept: reason"); empty when there
// are none. With a limit, at most that many files are listed and a last line counts the rest
// ("and 3 more.").
std::string RunFailureLines(const RunReport& report, std::size_t limit = SIZE_MAX);

// When more than one file failed and all for the same cause (the same reason but for the file's
// own name), one sentence for them all: "Destination folder <folder> does not exist: 31
// screenshots kept." when the files could not be made in a folder that does not exist, else
// "31 screenshots kept, all for the same reason: <the first one's reason>". Empty otherwise.
std::string SharedFailureText(const RunReport& report);

// What is said of a converted file whose bitmap was kept, after its path.
std::string KeptBitmapText(const std::string& reason);

} // namespace pelmorra
