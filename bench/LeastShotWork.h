#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelmorra::bench {

// What no conversion run can do without, timed on its own: for each 24-bit bitmap, read it from
// the file a strip of rows at a time, encode it with bare libjpeg, write the JPEG, flush it and
// its folder to the disk, and delete the bitmap; one thread, no names decided, nothing checked.
// Its processor time a shot is the floor under a run's: the bare encoder's time divided by it is
// the best ratio a run can reach on one core.
struct LeastShotWork {
    double processorSecondsPerShot = 0;
    double secondsPerShot = 0;
};

// Converts the bitmaps (uncompressed 24-bit files only) into JPEG files beside them, deleting
// the bitmaps. Nothing when one is not such a file or a step fails.
std::optional<LeastShotWork> doLeastShotWork(const std::vector<std::string>& bitmaps);

} // namespace pelmorra::bench
