// The version block of a Windows executable: its VERSIONINFO resource, through the version calls.
#include "platform/ExecutableVersionBlock.h"

#include "platform/WideText.h"

#include <windows.h>

namespace pelmorra::os {

std::optional<std::vector<std::uint8_t>> executableVersionBlock(const std::string& path)
{
    const std::wstring file = wide::longPath(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<std::uint8_t> block(size);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return std::nullopt;
    // The call leaves room behind the block for conversions of its own; the root node's length
    // says where the block ends.
    if (block.size() >= 2) {
        const std::size_t length = block[0] | block[1] << 8;
        if (length <= block.size())
            block.resize(length);
    }
    return block;
}

} // namespace pelmorra::os
