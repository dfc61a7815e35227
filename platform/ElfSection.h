#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmorra::elf {

// The contents of the first section called `name` in the ELF file at `path` (32- or 64-bit,
// either byte order), read through the section header table. Nothing when the file cannot be
// read, is not ELF, has a header, table or name that does not lie within the file, has no such
// section, or the section holds no file bytes or more than maxBytes.
std::optional<std::vector<std::uint8_t>> readSection(const std::string& path, std::string_view name,
                                                     std::size_t maxBytes);

} // namespace pelmorra::elf
