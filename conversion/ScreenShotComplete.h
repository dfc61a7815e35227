#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pelmorra {

// Whether a screenshot file holds everything its own header promises, so that a writer that closed
// it half-way (or is still appending) is not mistaken for a finished picture:
// - a bitmap ("BM") needs its headers and the pixel data they describe: offset plus rows without
//   padding for uncompressed data (some games write 24-bit rows unpadded), the header's image size
//   for run-length data, and the file size of its file header where that agrees with the rest;
// - a PNG needs its end chunk (IEND) as its last bytes;
// - a file that begins with two zero bytes is incomplete (a writer that fills in the header last);
// - anything else counts as complete, so the converter decides about it as in a run.
// A file shorter than two bytes is incomplete.
bool ScreenShotBytesComplete(std::span<const std::uint8_t> bytes);

// The same for a file on disk; a file that cannot be read counts as complete (the converter
// reports it), a missing one as incomplete.
bool ScreenShotFileComplete(const std::string& path);

} // namespace pelmorra
