#pragma once

#include "conversion/BmpReader.h"

#include <string>

namespace pelmorra {

namespace fs {
class InputFile;
}

// A bitmap's pixel rows, read from its open file as the reader asks for them. A file that has
// become shorter since it was opened, or that cannot be read, gives no rows and says why.
class FilePixels final : public BmpReader::PixelSource {
public:
    explicit FilePixels(const fs::InputFile& file) : file_(file) {}

    bool readAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) noexcept override;
    std::string failure() const override;

private:
    const fs::InputFile& file_;
    int error_ = 0;
    bool shortened_ = false;
};

} // namespace pelmorra
