// Version blocks in ELF sections that no build of ours writes, in files made for the test.
#include "platform/ExecutableVersionBlock.h"
#include "version/VersionResource.h"

#include "SyntheticElf.h"
#include "TestFiles.h"
#include "VersionReading.h"

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

using test::Reading;

Reading read(const std::string& file)
{
    return test::readVersion(file);
}

// Each file holds a one-byte .text section and a section named os::kVersionSectionName whose
// contents are the block under test.
class UnusualBlocks : public ::testing::Test {
protected:
    std::string fileWithBlock(const std::vector<std::uint8_t>& block)
    {
        return folder.write("unusual",
                            test::buildElf({}, {{".text", {0xC3}}, {std::string(os::kVersionSectionName), block}}));
    }
    static constexpr version_resource::StringValue kStrings[] = {{"FileVersion", "3.4.5.6"}};
    test::TempFolder folder;
};

TEST_F(UnusualBlocks, WithoutTranslationTheTextIsEmpty)
{
    // Without a translation no string table is looked up, so the numbers stay zero. The fixed
    // information is still valid, and its flag 0x01 alone gives "DEBUG".
    version_resource::Values v{.fileFlags = 0x01, .strings = kStrings, .withTranslation = false};
    EXPECT_EQ(read(fileWithBlock(version_resource::encodeToVector(v))), (Reading{true, {0, 0, 0, 0}, "DEBUG"}));
}

TEST_F(UnusualBlocks, OtherTranslationFindsItsOwnTable)
{
    // The string table is found under the translation the block declares rather than a fixed one,
    // giving 3.4.5.6.
    version_resource::Values v{.language = 0x0407, .codePage = 0x04B0, .strings = kStrings};
    EXPECT_EQ(read(fileWithBlock(version_resource::encodeToVector(v))), (Reading{true, {3, 4, 5, 6}, ""}));
}

TEST_F(UnusualBlocks, BrokenFixedInformationGivesFalseButKeepsTheText)
{
    std::vector<std::uint8_t> block = version_resource::encodeToVector({.fileFlags = 0x02, .strings = kStrings});
    // With the signature spoiled, the first field is false and no flag text is given, yet the
    // strings still yield 3.4.5.6.
    block[40] ^= 0xFF; // the fixed information's signature
    EXPECT_EQ(read(fileWithBlock(block)), (Reading{false, {3, 4, 5, 6}, ""}));
}

TEST_F(UnusualBlocks, GarbageInTheSectionIsNoVersionInformation)
{
    // Five bytes cannot hold a block, so the reading is false with zeros.
    EXPECT_EQ(read(fileWithBlock({0xFF, 0xFF, 0x00, 0x00, 0x01})), (Reading{false, {0, 0, 0, 0}, ""}));
}

} // namespace
} // namespace pelmorra
