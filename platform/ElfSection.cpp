/*
 * Finds one named section in an ELF file by walking its section header table. FileReader hands out
 * byte ranges only when they lie inside the file, Fields decodes unsigned integers in the file's
 * byte order, and Layout gives the field positions for the 32- or 64-bit class. readSection checks
 * the identification bytes, reads the file header, takes extended counts from section 0, loads the
 * section-name string table, then compares each section's name against it.
 */
#include "platform/ElfSection.h"

#include <fstream>

namespace pelmorra::elf {

namespace {

constexpr std::uint8_t kClass32 = 1;
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kLittleEndian = 1;
constexpr std::uint8_t kBigEndian = 2;
constexpr std::uint32_t kSectionNoBits = 8;      // SHT_NOBITS: occupies no file bytes
constexpr std::uint16_t kExtendedIndex = 0xFFFF; // SHN_XINDEX: real index in section 0
// Real executables have a few dozen sections; a table claiming more is not one we read.
constexpr std::uint64_t kMaxSections = 1u << 16;
// Caps the section-name table held in memory at 16 MiB.
constexpr std::uint64_t kMaxNameTableBytes = 1u << 24;

// Reads byte ranges of a file, refusing any range that does not lie wholly within it.
class FileReader {
public:
    explicit FileReader(const std::string& path) : in_(path, std::ios::binary)
    {
        if (!in_)
            return;
        // The size is taken once by seeking to the end. A failing tellg gives -1 and leaves the
        // reader closed, so every read then returns nothing.
        in_.seekg(0, std::ios::end);
        const std::streamoff end = in_.tellg();
        if (end >= 0)
            size_ = static_cast<std::uint64_t>(end);
        open_ = end >= 0;
    }
    bool open() const { return open_; }
    std::uint64_t size() const { return size_; }

    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t count)
    {
        // Written as count > size_ - offset rather than offset + count > size_ so that the test
        // cannot wrap: with size_ 100, offset 90 and count 2^64-5, the sum would wrap to 85 and
        // pass.
        if (!open_ || offset > size_ || count > size_ - offset)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        // Clears any state flag left by the earlier seek or read, so that this seek and read start
        // afresh.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        // A zero count skips the read, so an empty range inside the file yields an empty vector.
        if (count > 0)
            in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
        if (!in_)
            return std::nullopt;
        return bytes;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    bool open_ = false;
};

// Unsigned fields of a buffer in the file's byte order; callers check bounds first.
class Fields {
public:
    Fields(const std::vector<std::uint8_t>& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    std::uint64_t get(std::size_t at, std::size_t width) const
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // In little-endian order the bytes are taken last to first, so the first stored byte
            // ends lowest: bytes 34 12 at width 2 give 0x1234. In big-endian order they are taken
            // as stored.
            const std::size_t index = bigEndian_ ? at + i : at + width - 1 - i;
            v = (v << 8) | bytes_[index];
        }
        return v;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    bool bigEndian_;
};

// Where the fields of the file header and of a section header lie for one ELF class.
struct Layout {
    std::size_t headerBytes;
    std::size_t shoffAt, shoffWidth, shentsizeAt, shnumAt, shstrndxAt;
    std::size_t entryBytes; // the least a section header entry holds
    std::size_t nameAt, typeAt, offsetAt, sizeAt, linkAt, wordWidth;
};

// The offsets follow the ELF formats: e_shoff, e_shentsize, e_shnum and e_shstrndx, then sh_name,
// sh_type, sh_offset, sh_size and sh_link. The 64-bit class widens the address-sized fields to 8
// bytes and shifts the fields after them.
constexpr Layout kLayout32{52, 0x20, 4, 0x2E, 0x30, 0x32, 40, 0, 4, 16, 20, 24, 4};
constexpr Layout kLayout64{64, 0x28, 8, 0x3A, 0x3C, 0x3E, 64, 0, 4, 24, 32, 40, 8};

struct SectionHeader {
    std::uint32_t name;
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint32_t link;
};

} // namespace

std::optional<std::vector<std::uint8_t>> readSection(const std::string& path, std::string_view name,
                                                     std::size_t maxBytes)
{
    FileReader file(path);
    if (!file.open())
        return std::nullopt;

    const auto ident = file.read(0, 16);
    if (!ident || (*ident)[0] != 0x7F || (*ident)[1] != 'E' || (*ident)[2] != 'L' || (*ident)[3] != 'F')
        return std::nullopt;
    // Bytes 4 and 5 of the identification are EI_CLASS and EI_DATA.
    const std::uint8_t elfClass = (*ident)[4];
    const std::uint8_t byteOrder = (*ident)[5];
    if ((elfClass != kClass32 && elfClass != kClass64) || (byteOrder != kLittleEndian && byteOrder != kBigEndian))
        return std::nullopt;
    const Layout& L = elfClass == kClass64 ? kLayout64 : kLayout32;
    const bool bigEndian = byteOrder == kBigEndian;

    const auto header = file.read(0, L.headerBytes);
    if (!header)
        return std::nullopt;
    const Fields h(*header, bigEndian);
    const std::uint64_t tableOffset = h.get(L.shoffAt, L.shoffWidth);
    const std::uint64_t entrySize = h.get(L.shentsizeAt, 2);
    std::uint64_t count = h.get(L.shnumAt, 2);
    std::uint64_t nameTableIndex = h.get(L.shstrndxAt, 2);
    // A zero table offset means the file has no section headers. An entry size below the layout's
    // minimum would make each entry read overlap the next entry.
    if (tableOffset == 0 || entrySize < L.entryBytes)
        return std::nullopt;

    auto sectionHeader = [&](std::uint64_t index) -> std::optional<SectionHeader> {
        // Each entry is read on demand at tableOffset + index * entrySize, taking only the bytes
        // the layout uses. Here index stays below 65536 and entrySize is 16 bits, so the product
        // cannot overflow.
        const auto entry = file.read(tableOffset + index * entrySize, L.entryBytes);
        if (!entry)
            return std::nullopt;
        const Fields f(*entry, bigEndian);
        return SectionHeader{static_cast<std::uint32_t>(f.get(L.nameAt, 4)),
                             static_cast<std::uint32_t>(f.get(L.typeAt, 4)), f.get(L.offsetAt, L.wordWidth),
                             f.get(L.sizeAt, L.wordWidth), static_cast<std::uint32_t>(f.get(L.linkAt, 4))};
    };

    // With many sections the real count and name-table index stand in section 0.
    if (count == 0 || nameTableIndex == kExtendedIndex) {
        const auto first = sectionHeader(0);
        if (!first)
            return std::nullopt;
        if (count == 0)
            count = first->size;
        if (nameTableIndex == kExtendedIndex)
            nameTableIndex = first->link;
    }
    // This is checked after the substitution because section 0 can itself give zero, a count too
    // large, or an index outside the table.
    if (count == 0 || count > kMaxSections || nameTableIndex >= count)
        return std::nullopt;
    // The whole table lies within the file, or the file is not one we trust.
    if (tableOffset > file.size() || count * entrySize > file.size() - tableOffset)
        return std::nullopt;

    const auto nameTableHeader = sectionHeader(nameTableIndex);
    // A NOBITS name table has no bytes in the file, and an oversized one is refused before any
    // memory is allocated for it.
    if (!nameTableHeader || nameTableHeader->type == kSectionNoBits || nameTableHeader->size > kMaxNameTableBytes)
        return std::nullopt;
    const auto names = file.read(nameTableHeader->offset, nameTableHeader->size);
    if (!names)
        return std::nullopt;

    auto nameIs = [&](std::uint32_t at) {
        // The name must fit together with its terminating zero: at offset 10 of a 20-byte table a
        // 9-character name needs 10 bytes and fits, while a 10-character name needs 11 and does
        // not.
        if (at >= names->size() || names->size() - at < name.size() + 1)
            return false;
        const auto* start = names->data() + at;
        // Requiring the zero after the match keeps ".text" from matching ".text.startup".
        return std::string_view(reinterpret_cast<const char*>(start), name.size()) == name && start[name.size()] == 0;
    };

    // The first section with a matching name decides: if it is NOBITS or too large, later sections
    // of the same name are not tried.
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto section = sectionHeader(i);
        if (!section)
            return std::nullopt;
        if (!nameIs(section->name))
            continue;
        if (section->type == kSectionNoBits || section->size > maxBytes)
            return std::nullopt;
        return file.read(section->offset, section->size);
    }
    return std::nullopt;
}

} // namespace pelmorra::elf
