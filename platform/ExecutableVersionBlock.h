#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmorra::os {

// Where a Linux executable carries its version block: an ELF section of this name (see
// resources/VersionBlock.cmake).
inline constexpr std::string_view kVersionSectionName = ".pelmorra_version";

// The version block of the executable file at the path, read from the file (not from the running
// program): the bytes of a VS_VERSIONINFO structure as Windows lays it out, up to the length its
// root node gives. On Windows the file's VERSIONINFO resource as the version calls give it,
// elsewhere its section kVersionSectionName. Nothing when the file cannot be read, is no
// executable or carries no block.
std::optional<std::vector<std::uint8_t>> executableVersionBlock(const std::string& path);

} // namespace pelmorra::os
