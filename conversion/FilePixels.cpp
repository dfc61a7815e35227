/*
 * Reads pixel bytes from the open input file at a given offset and remembers why a read fell
 * short, so that failure() can report either the system error or a file that became shorter.
 */
#include "conversion/FilePixels.h"

#include "platform/FileSystem.h"

namespace pelmorra {

bool FilePixels::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) noexcept
{
    const std::size_t got = file_.readAt(offset, into, length, error_);
    // A short count with no system error counts as truncation.
    shortened_ = error_ == 0 && got < length;
    return error_ == 0 && !shortened_;
}

std::string FilePixels::failure() const
{
    if (error_ != 0)
        return "Cannot read \"" + file_.path() + "\": " + fs::systemErrorText(error_);
    if (shortened_)
        return file_.path() + ": The bitmap's pixel data is truncated: the file became shorter while it was read.";
    return {};
}

} // namespace pelmorra
