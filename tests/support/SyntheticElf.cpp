/*
 * Builds a whole ELF file in memory: an identification header, the given sections' contents back
 * to back, a name string table, padding, then the section header table. Entry 0 of that table is
 * the null section, the caller's sections follow from 1 in order, and the name table comes last.
 * Every field offset depends on the 32- or 64-bit class, and each multi-byte field goes through
 * patch in the chosen byte order. The offsets are also handed back in an ElfLayout, so a test can
 * overwrite single fields to make a broken file.
 */
#include "SyntheticElf.h"

namespace pelmorra::test {

// Byte i of the value (bits 8i and up) goes to position i, or to the mirrored position when
// big-endian. For example, width 4 and value 0x01020304 give 04 03 02 01 little-endian and 01 02
// 03 04 big-endian. Bits beyond the width are dropped.
void patch(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width, std::uint64_t value, bool bigEndian)
{
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t index = bigEndian ? at + width - 1 - i : at + i;
        bytes[index] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::vector<std::uint8_t> buildElf(const ElfShape& shape, const std::vector<ElfSection>& sections, ElfLayout* layout)
{
    ElfLayout L;
    const std::size_t headerBytes = shape.is64 ? 64 : 52;
    L.sectionHeaderBytes = shape.is64 ? 64 : 40;
    L.wordBytes = shape.is64 ? 8 : 4;
    L.offsetField = shape.is64 ? 24 : 16;
    L.sizeField = shape.is64 ? 32 : 20;
    const std::size_t linkField = shape.is64 ? 40 : 24;
    L.shoffField = shape.is64 ? 0x28 : 0x20;
    L.shentsizeField = shape.is64 ? 0x3A : 0x2E;
    L.shnumField = shape.is64 ? 0x3C : 0x30;
    L.shstrndxField = shape.is64 ? 0x3E : 0x32;

    // Every header field not patched below (type, machine, entry point and so on) stays zero.
    std::vector<std::uint8_t> file(headerBytes, 0);
    file[0] = 0x7F;
    file[1] = 'E';
    file[2] = 'L';
    file[3] = 'F';
    // In the ELF identification bytes, class 2 means 64-bit and data encoding 2 means big-endian.
    file[4] = shape.is64 ? 2 : 1;
    file[5] = shape.bigEndian ? 2 : 1;
    file[6] = 1; // version

    // Contents first, then the name table, then the section header table.
    std::vector<std::size_t> offsets;
    for (const ElfSection& s : sections) {
        offsets.push_back(file.size());
        // A NOBITS section occupies no bytes in the file, but it still gets the current offset,
        // and its size field is still taken from its bytes.
        if (s.type != 8)
            file.insert(file.end(), s.bytes.begin(), s.bytes.end());
    }
    // The leading 0 makes offset 0 name the empty string, which is what the null section header's
    // zeroed name field points at.
    std::vector<std::uint8_t> names{0};
    std::vector<std::size_t> nameOffsets;
    for (const ElfSection& s : sections) {
        nameOffsets.push_back(names.size());
        names.insert(names.end(), s.name.begin(), s.name.end());
        names.push_back(0);
    }
    const std::size_t nameTableNameOffset = names.size();
    for (char c : std::string(".shstrtab"))
        names.push_back(static_cast<std::uint8_t>(c));
    names.push_back(0);
    const std::size_t namesOffset = file.size();
    file.insert(file.end(), names.begin(), names.end());
    // The section header table starts on an 8-byte boundary.
    while (file.size() % 8 != 0)
        file.push_back(0);

    L.sectionTableOffset = file.size();
    // The count is the given sections plus the null section plus the name table. For example, 2
    // sections give a count of 4, with the name table at index 3.
    const std::size_t count = sections.size() + 2;
    const std::size_t nameTableIndex = sections.size() + 1;
    file.resize(file.size() + count * L.sectionHeaderBytes, 0);
    auto header = [&](std::size_t index) { return L.sectionTableOffset + index * L.sectionHeaderBytes; };
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t h = header(i + 1);
        patch(file, h + L.nameField, 4, nameOffsets[i], shape.bigEndian);
        patch(file, h + L.typeField, 4, sections[i].type, shape.bigEndian);
        patch(file, h + L.offsetField, L.wordBytes, offsets[i], shape.bigEndian);
        patch(file, h + L.sizeField, L.wordBytes, sections[i].bytes.size(), shape.bigEndian);
    }
    const std::size_t n = header(nameTableIndex);
    patch(file, n + L.nameField, 4, nameTableNameOffset, shape.bigEndian);
    patch(file, n + L.typeField, 4, 3, shape.bigEndian); // SHT_STRTAB
    patch(file, n + L.offsetField, L.wordBytes, namesOffset, shape.bigEndian);
    patch(file, n + L.sizeField, L.wordBytes, names.size(), shape.bigEndian);

    patch(file, L.shoffField, L.wordBytes, L.sectionTableOffset, shape.bigEndian);
    patch(file, L.shentsizeField, 2, L.sectionHeaderBytes, shape.bigEndian);
    // ELF extended numbering: e_shnum of 0 and e_shstrndx of 0xFFFF (SHN_XINDEX) tell a reader to
    // take the real count from section 0's size field and the name-table index from its link
    // field.
    if (shape.extendedNumbering) {
        patch(file, L.shnumField, 2, 0, shape.bigEndian);
        patch(file, L.shstrndxField, 2, 0xFFFF, shape.bigEndian);
        patch(file, header(0) + L.sizeField, L.wordBytes, count, shape.bigEndian);
        patch(file, header(0) + linkField, 4, nameTableIndex, shape.bigEndian);
    } else {
        patch(file, L.shnumField, 2, count, shape.bigEndian);
        patch(file, L.shstrndxField, 2, nameTableIndex, shape.bigEndian);
    }
    if (layout)
        *layout = L;
    return file;
}

} // namespace pelmorra::test
