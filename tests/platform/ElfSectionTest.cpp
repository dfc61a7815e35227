/*
 * Tests readSection, which returns the bytes of the section whose name matches exactly. It returns
 * nothing when the name is absent, the section has no bytes in the file, the section is larger
 * than the given limit, or the file is damaged. Synthetic files are built from sampleSections in
 * several shapes, and each damage case patches one header field at an offset that ElfLayout
 * reports.
 */
#include "platform/ElfSection.h"

#include "SyntheticElf.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace pelmorra::elf {
namespace {

using test::buildElf;
using test::ElfLayout;
using test::ElfSection;
using test::ElfShape;
using test::patch;

const std::vector<std::uint8_t> kPayload{'v', 'e', 'r', 's', 'i', 'o', 'n', 0, 1, 2, 3};

// In this order the sections take indexes 1 to 4 after section 0, and the name table follows as
// index 5; versionHeader and the name-table damage depend on that.
std::vector<ElfSection> sampleSections()
{
    return {{".text", {0x90, 0x90, 0xC3}},
            {".pelmorra_version_old", {'n', 'o'}},
            {".pelmorra_version", kPayload},
            {".bss", {}, 8}};
}

class ElfShapes : public ::testing::TestWithParam<ElfShape> {};

TEST_P(ElfShapes, FindsTheSectionByItsExactName)
{
    test::TempFolder folder;
    const std::string path = folder.write("file", buildElf(GetParam(), sampleSections()));
    // A limit of 1024 leaves room for the 11-byte payload.
    EXPECT_EQ(readSection(path, ".pelmorra_version", 1024), kPayload);
    EXPECT_EQ(readSection(path, ".text", 1024), (std::vector<std::uint8_t>{0x90, 0x90, 0xC3}));
    EXPECT_FALSE(readSection(path, ".pelmorra", 1024)); // a prefix of a name is not the name
    EXPECT_FALSE(readSection(path, ".missing", 1024));
    EXPECT_FALSE(readSection(path, ".bss", 1024)); // no bytes in the file
    // A limit one byte below the payload's 11 bytes refuses the section rather than cutting it
    // short.
    EXPECT_FALSE(readSection(path, ".pelmorra_version", kPayload.size() - 1));
}

// Runs the same lookups over six shapes of the synthetic file.
INSTANTIATE_TEST_SUITE_P(ClassesAndByteOrders, ElfShapes,
                         ::testing::Values(ElfShape{true, false, false}, ElfShape{true, true, false},
                                           ElfShape{false, false, false}, ElfShape{false, true, false},
                                           ElfShape{true, false, true}, ElfShape{false, true, true}));

// One way to break a valid 64-bit file.
struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&, const ElfLayout&)> apply;
};

class DamagedElf : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedElf, ReadsAsNoSection)
{
    // buildElf fills L with the offsets of the headers and fields that the damage patches.
    ElfLayout L;
    std::vector<std::uint8_t> bytes = buildElf(ElfShape{}, sampleSections(), &L);
    GetParam().apply(bytes, L);
    test::TempFolder folder;
    EXPECT_FALSE(readSection(folder.write("file", bytes), ".pelmorra_version", 1024)) << GetParam().what;
}

// Section 3 is .pelmorra_version; the name table is the last section.
std::size_t versionHeader(const ElfLayout& L)
{
    // With 64-byte headers and the table at offset 1000, the header of section 3 starts at 1000 +
    // 3 * 64 = 1192.
    return L.sectionTableOffset + 3 * L.sectionHeaderBytes;
}

// Each damage changes one field, or the length, of an otherwise valid file; patch is given the
// bytes, an offset, a width in bytes and the value to write there.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedElf,
    ::testing::Values(
        Damage{"empty file", [](auto& b, auto&) { b.clear(); }},
        Damage{"header cut short", [](auto& b, auto&) { b.resize(40); }},
        Damage{"section table cut off", [](auto& b, auto& L) { b.resize(L.sectionTableOffset + 10); }},
        Damage{"bad magic", [](auto& b, auto&) { b[1] = 'X'; }},
        Damage{"unknown class", [](auto& b, auto&) { b[4] = 3; }},
        Damage{"unknown byte order", [](auto& b, auto&) { b[5] = 0; }},
        Damage{"no section table", [](auto& b, auto& L) { patch(b, L.shoffField, 8, 0); }},
        Damage{"section table beyond the file", [](auto& b, auto& L) { patch(b, L.shoffField, 8, b.size() + 64); }},
        Damage{"section table offset wraps around",
               [](auto& b, auto& L) { patch(b, L.shoffField, 8, ~std::uint64_t{0} - 8); }},
        Damage{"entry size too small", [](auto& b, auto& L) { patch(b, L.shentsizeField, 2, 16); }},
        Damage{"more sections than the file holds", [](auto& b, auto& L) { patch(b, L.shnumField, 2, 0xFFFE); }},
        Damage{"name table index out of range", [](auto& b, auto& L) { patch(b, L.shstrndxField, 2, 40); }},
        Damage{"extended count without section 0",
               [](auto& b, auto& L) {
                   // A section count of zero makes the count come from section 0's size field,
                   // which is then set to all ones.
                   patch(b, L.shnumField, 2, 0);
                   patch(b, L.sectionTableOffset + L.sizeField, 8, ~std::uint64_t{0});
               }},
        Damage{
            "name table beyond the file",
            [](auto& b,
               auto&
                   L) { patch(b, L.sectionTableOffset + 5 * L.sectionHeaderBytes + L.offsetField, 8, b.size() + 1); }},
        Damage{"name outside the name table",
               [](auto& b, auto& L) { patch(b, versionHeader(L) + L.nameField, 4, 0xFFFFFF); }},
        Damage{"section bytes beyond the file",
               [](auto& b, auto& L) { patch(b, versionHeader(L) + L.offsetField, 8, b.size() - 4); }},
        Damage{"section size wraps around",
               [](auto& b, auto& L) { patch(b, versionHeader(L) + L.sizeField, 8, ~std::uint64_t{0}); }},
        Damage{"section holds no file bytes",
               [](auto& b, auto& L) { patch(b, versionHeader(L) + L.typeField, 4, 8); }}));

TEST(ElfFiles, MissingFileAndTextFileHaveNoSection)
{
    test::TempFolder folder;
    EXPECT_FALSE(readSection((folder / "missing"), ".pelmorra_version", 1024));
    // The literal is split so the hex escape ends after 7F, because a following E would be read as
    // one more hex digit; a file that starts with the ELF magic and holds nothing else yields no
    // section.
    EXPECT_FALSE(readSection(folder.write("readme.txt", std::string("\x7F"
                                                                    "ELF is not enough\n")),
                             ".pelmorra_version", 1024));
}

} // namespace
} // namespace pelmorra::elf
