// The version block of a Linux executable: a section of its ELF file.
#include "platform/ExecutableVersionBlock.h"

#include "platform/ElfSection.h"

namespace pelmorra::os {

std::optional<std::vector<std::uint8_t>> executableVersionBlock(const std::string& path)
{
    // wLength is 16 bits, so a block never exceeds 64 KiB.
    return elf::readSection(path, kVersionSectionName, 0xFFFF);
}

} // namespace pelmorra::os
