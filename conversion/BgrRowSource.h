#pragma once

#include <cstdint>
#include <string>

namespace pelmorra {

// A picture handed to the JPEG encoder as rows of blue-green-red bytes (3 per pixel), top row
// first. A source either points into memory it already holds or converts rows on request, so
// the encoder never needs a copy of the whole picture.
class BgrRowSource {
public:
    virtual ~BgrRowSource() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Points `rows` at the pointers of the rows from row `first` (0 = top) on and returns how
    // many it gives: at most height() - first, and at least one unless the rows cannot be had
    // (a source that reads its file as the rows are taken); it then gives 0 and failure() says
    // why. The rows stay valid until the next call.
    virtual int rowsFrom(int first, const std::uint8_t* const*& rows) noexcept = 0;

    // Why rowsFrom gave no rows; empty when it never failed.
    virtual std::string failure() const { return {}; }
};

} // namespace pelmorra
