/*
 * Tests the version resource code with blocks encoded in memory, not read from executables. The
 * layout tests read raw little-endian bytes at fixed offsets. The query tests parse an encoded
 * block and read it back by path. The parsing tests feed the parser damaged or cut-off bytes,
 * which it must either reject or read without leaving the buffer.
 */
#include "version/VersionResource.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmorra::version_resource {
namespace {

// The string table of the program block; later tests loop over it to read every key back.
constexpr StringValue kProgramStrings[] = {
    {"FileVersion", "1.1.0.26"},
    {"CompanyName", "Ferrowind Software"},
    {"FileDescription", ""},
    {"InternalName", "Pelmorra"},
    {"OriginalFilename", "Pelmorra.exe"},
    {"ProductName", "Pelmorra"},
    {"ProductVersion", "1.0.0.0"},
    {"Comments", ""},
};

// Fields not set here keep their defaults; the layout test expects these to give flags mask 0x3F,
// flags 0, file OS 4 and file type 1.
Values programValues()
{
    Values v;
    v.fileVersion = {1, 1, 0, 26};
    v.productVersion = {1, 0, 0, 0};
    v.strings = kProgramStrings;
    return v;
}

// Little-endian: the byte at at is the low half and the next byte the high half.
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Two 16-bit halves, low first, as the block stores 32-bit values.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return u16(b, at) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

// Reads UTF-16LE units up to the first zero unit and narrows each one to char; the keys read here
// are ASCII.
std::string utf16Key(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::string key;
    for (; u16(b, at) != 0; at += 2)
        key.push_back(static_cast<char>(u16(b, at)));
    return key;
}

// The head of the block as Windows' version API expects it, checked byte by byte.
TEST(VersionBlockLayout, RootNodeAndFixedInfoLieWhereWindowsLooks)
{
    const std::vector<std::uint8_t> b = encodeToVector(programValues());
    EXPECT_EQ(u16(b, 0), b.size()); // wLength covers the whole block
    EXPECT_EQ(u16(b, 2), 52);       // wValueLength: VS_FIXEDFILEINFO
    EXPECT_EQ(u16(b, 4), 0);        // binary
    // The header takes 6 bytes (wLength, wValueLength, wType) and the key takes 16 units of 2
    // bytes, terminator included: 6 + 32 = 38, padded to 40.
    EXPECT_EQ(utf16Key(b, 6), "VS_VERSION_INFO");
    // The key ends at 38; the value starts on the next 4-byte boundary.
    EXPECT_EQ(u32(b, 40), 0xFEEF04BDu);
    EXPECT_EQ(u32(b, 44), 0x00010000u);
    EXPECT_EQ(u32(b, 48), 0x00010001u); // file version 1.1
    EXPECT_EQ(u32(b, 52), 0x0000001Au); //              0.26
    EXPECT_EQ(u32(b, 56), 0x00010000u); // product version 1.0
    EXPECT_EQ(u32(b, 60), 0x00000000u); //                 0.0
    EXPECT_EQ(u32(b, 64), 0x3Fu);       // flags mask
    EXPECT_EQ(u32(b, 68), 0u);          // flags
    EXPECT_EQ(u32(b, 72), 4u);          // 32-bit Windows
    EXPECT_EQ(u32(b, 76), 1u);          // application
    // The 52-byte value ends at 40 + 52 = 92, where the first child, StringFileInfo, begins.
    EXPECT_EQ(utf16Key(b, 92 + 6), "StringFileInfo");
    // StringFileInfo's header is 6 bytes and its key 15 units of 2 bytes: 6 + 30 = 36, already on
    // a 4-byte boundary, so the table starts at 128.
    const std::size_t table = 92 + 36; // StringFileInfo's header and key, aligned
    EXPECT_EQ(utf16Key(b, table + 6), "040904E4");
}

TEST(VersionBlockLayout, CompileTimeEncodingEqualsRunTimeEncoding)
{
    static constexpr StringValue strings[] = {{"FileVersion", "2.5"}, {"Comments", ""}};
    static constexpr Values values{.fileVersion = {2, 5, 0, 0}, .fileFlags = 0x03, .strings = strings};
    // blockSize is evaluated at compile time and gives the array length for encode; both encodings
    // must agree to the byte.
    constexpr auto block = encode<blockSize(values)>(values);
    const std::vector<std::uint8_t> atRunTime = encodeToVector(values);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.end()), atRunTime);
}

TEST(VersionBlockQueries, ReadBackEveryValueByItsPath)
{
    const auto block = VersionBlock::parse(encodeToVector(programValues()));
    ASSERT_TRUE(block);

    const auto fixed = block->fixedInfo();
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->fileVersionMs, 0x00010001u);
    EXPECT_EQ(fixed->fileVersionLs, 26u);
    EXPECT_EQ(fixed->fileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->fileFlags, 0u);
    EXPECT_EQ(fixed->fileOs, 4u);
    EXPECT_EQ(fixed->fileType, 1u);

    const auto translation = block->firstTranslation();
    ASSERT_TRUE(translation);
    EXPECT_EQ((*translation)[0], 0x0409);
    EXPECT_EQ((*translation)[1], 0x04E4);

    // Empty values such as Comments come back as empty text, not as absent.
    for (const StringValue& s : kProgramStrings)
        EXPECT_EQ(block->text("\\StringFileInfo\\040904E4\\" + std::string(s.key)), std::string(s.value)) << s.key;
    // Keys compare without regard to case, as the Windows query does.
    EXPECT_EQ(block->text("\\stringfileinfo\\040904e4\\FILEVERSION"), "1.1.0.26");
    // Absent are a key the table does not hold, a table for another translation, and a path that
    // goes below a string value.
    EXPECT_FALSE(block->text("\\StringFileInfo\\040904E4\\LegalTrademarks"));
    EXPECT_FALSE(block->text("\\StringFileInfo\\04090000\\FileVersion"));
    EXPECT_FALSE(block->text("\\StringFileInfo\\040904E4\\FileVersion\\More"));
}

TEST(VersionBlockQueries, BlockWithoutTranslationHasNone)
{
    Values v = programValues();
    v.withTranslation = false;
    const auto block = VersionBlock::parse(encodeToVector(v));
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->fixedInfo());
    // The fixed info does not depend on the translation; only the translation lookup fails.
    EXPECT_FALSE(block->firstTranslation());
}

TEST(VersionBlockQueries, TranslationKeyIsEightUpperCaseHexDigits)
{
    // Language then code page, four hex digits each; lower-case input digits come out upper case,
    // as 0x00ef gives "00EF".
    const auto key = translationKey(0x0409, 0x04E4);
    EXPECT_EQ(std::string(key.data(), key.size()), "040904E4");
    const auto other = translationKey(0xABCD, 0x00ef);
    EXPECT_EQ(std::string(other.data(), other.size()), "ABCD00EF");
}

TEST(VersionBlockWriting, RefusesTextsThatAreNotAscii)
{
    // The UTF-8 bytes above 0x7F make encoding throw.
    static constexpr StringValue strings[] = {{"CompanyName", "Ferrowind Gr\xC3\xBC\xC3\x9F"}};
    Values v = programValues();
    v.strings = strings;
    EXPECT_THROW(encodeToVector(v), Error);
}

TEST(VersionBlockParsing, RejectsWhatIsNoVersionBlock)
{
    EXPECT_FALSE(VersionBlock::parse({}));
    EXPECT_FALSE(VersionBlock::parse({1, 2, 3}));
    std::vector<std::uint8_t> good = encodeToVector(programValues());

    std::vector<std::uint8_t> longer = good;
    // 0xFFFF claims far more bytes than the block has.
    longer[0] = 0xFF; // wLength past the end
    longer[1] = 0xFF;
    EXPECT_FALSE(VersionBlock::parse(longer));

    std::vector<std::uint8_t> otherKey = good;
    // Changing the first key character makes the root key no longer "VS_VERSION_INFO", and the
    // whole block is rejected.
    otherKey[6] = 'X';
    EXPECT_FALSE(VersionBlock::parse(otherKey));

    std::vector<std::uint8_t> badSignature = good;
    // A wrong signature still parses; only fixedInfo is refused.
    badSignature[40] ^= 0xFF;
    const auto parsed = VersionBlock::parse(badSignature);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->fixedInfo());
}

// Every single damaged byte and every cut-off length is read without touching memory outside the
// block (the sanitizer build checks), and no text grows beyond what the block can hold.
TEST(VersionBlockParsing, SurvivesEveryDamagedByteAndEveryTruncation)
{
    const std::vector<std::uint8_t> good = encodeToVector(programValues());
    auto exercise = [&](std::vector<std::uint8_t> bytes) {
        const std::size_t size = bytes.size();
        const auto block = VersionBlock::parse(std::move(bytes));
        if (!block)
            return;
        block->fixedInfo();
        block->firstTranslation();
        for (const StringValue& s : kProgramStrings) {
            const auto text = block->text("\\StringFileInfo\\040904E4\\" + std::string(s.key));
            if (text) {
                // The bound is twice the block's byte count, so a damaged length cannot produce
                // text longer than that.
                EXPECT_LE(text->size(), size * 2);
            }
        }
    };
    for (std::size_t at = 0; at < good.size(); ++at) {
        // Each byte in turn is set to 0x00, 0xFF and 0x03, giving three damaged copies per
        // position.
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x03}}) {
            std::vector<std::uint8_t> damaged = good;
            damaged[at] = value;
            exercise(damaged);
        }
        // Cut off, with the root's length saying so, so the reader walks into the cut children.
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
        if (cut.size() >= 2) {
            // The new length is written little-endian into the first two bytes; the block is under
            // 65536 bytes, so it fits.
            cut[0] = static_cast<std::uint8_t>(cut.size() & 0xFF);
            cut[1] = static_cast<std::uint8_t>(cut.size() >> 8);
        }
        exercise(cut);
    }
}

} // namespace
} // namespace pelmorra::version_resource
