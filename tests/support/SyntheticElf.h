#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmorra::test {

// Builds small ELF files with chosen sections, so that the reader meets both classes, both byte
// orders and deliberately broken files.
struct ElfSection {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t type = 1; // SHT_PROGBITS; 8 is SHT_NOBITS
};

struct ElfShape {
    bool is64 = true;
    bool bigEndian = false;
    // Section count and name-table index stored in section 0, as files with very many sections
    // do.
    bool extendedNumbering = false;
};

// Where the parts of a built file lie, for tests that break them.
struct ElfLayout {
    std::size_t sectionTableOffset = 0;
    std::size_t sectionHeaderBytes = 0;
    // Offsets of the fields within a section header.
    std::size_t nameField = 0, typeField = 4, offsetField = 0, sizeField = 0, wordBytes = 0;
    std::size_t shoffField = 0, shentsizeField = 0, shnumField = 0, shstrndxField = 0;
};

// Sections are numbered from 1 in the order given (0 is the null section); the name table
// follows them.
std::vector<std::uint8_t> buildElf(const ElfShape& shape, const std::vector<ElfSection>& sections,
                                   ElfLayout* layout = nullptr);

// Writes an unsigned value of `width` bytes at `at` in the given byte order.
void patch(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width, std::uint64_t value,
           bool bigEndian = false);

} // namespace pelmorra::test
