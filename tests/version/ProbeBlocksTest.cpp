// The blocks the build puts into executables, read back from the files as the system keeps them
// (an ELF section on Linux, a VERSIONINFO resource on Windows): every argument of
// pelmorra_embed_version_block arrives in the block.
#include "platform/ExecutableVersionBlock.h"
#include "version/VersionResource.h"

#include "BuildVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelmorra::version_resource {
namespace {

std::string probe(const std::string& name)
{
    return std::string(PELMORRA_PROBE_DIR) + "/version_probe_" + name + PELMORRA_PROBE_SUFFIX;
}

struct BlockCase {
    const char* probe;
    std::uint32_t fileVersionMs, fileVersionLs, productVersionMs, productVersionLs;
    std::uint32_t flagsMask, flags, fileOs, fileType;
    std::uint16_t language, codePage;
    std::optional<std::string> fileVersion;
    std::string productVersion;
};

class ProbeBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ProbeBlocks, CarryTheValuesTheBuildGave)
{
    const BlockCase& c = GetParam();
    auto bytes = os::executableVersionBlock(probe(c.probe));
    ASSERT_TRUE(bytes);
    const auto block = VersionBlock::parse(std::move(*bytes));
    ASSERT_TRUE(block);

    const auto fixed = block->fixedInfo();
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->structVersion, kFixedInfoStructVersion);
    EXPECT_EQ(fixed->fileVersionMs, c.fileVersionMs);
    EXPECT_EQ(fixed->fileVersionLs, c.fileVersionLs);
    EXPECT_EQ(fixed->productVersionMs, c.productVersionMs);
    EXPECT_EQ(fixed->productVersionLs, c.productVersionLs);
    EXPECT_EQ(fixed->fileFlagsMask, c.flagsMask);
    EXPECT_EQ(fixed->fileFlags, c.flags);
    EXPECT_EQ(fixed->fileOs, c.fileOs);
    EXPECT_EQ(fixed->fileType, c.fileType);

    const auto translation = block->firstTranslation();
    ASSERT_TRUE(translation);
    EXPECT_EQ((*translation)[0], c.language);
    EXPECT_EQ((*translation)[1], c.codePage);

    const auto key = translationKey(c.language, c.codePage);
    const std::string table = "\\StringFileInfo\\" + std::string(key.data(), key.size()) + "\\";
    EXPECT_EQ(block->text(table + "FileVersion"), c.fileVersion);
    EXPECT_EQ(block->text(table + "ProductVersion"), c.productVersion);
    EXPECT_EQ(block->text(table + "CompanyName"), "Ferrowind Software");
    EXPECT_EQ(block->text(table + "OriginalFilename"), "Pelmorra.exe");
    EXPECT_EQ(block->text(table + "Comments"), "");
}

constexpr std::uint32_t highLow(int high, int low)
{
    return static_cast<std::uint32_t>(high) << 16 | static_cast<std::uint32_t>(low);
}

INSTANTIATE_TEST_SUITE_P(
    Probes, ProbeBlocks,
    ::testing::Values(
        BlockCase{"default", highLow(test::kFileVersionMajor, test::kFileVersionMinor),
                  highLow(test::kFileVersionRelease, test::kFileVersionBuild), highLow(1, 0), 0, 0x3F, 0, 4, 1, 0x0409,
                  0x04E4, test::kFileVersion, "1.0.0.0"},
        // "2.5" is a dotted version: the fixed one is 2.5.0.0.
        BlockCase{"prerelease", highLow(2, 5), 0, highLow(1, 0), 0, 0x3F, 0x03, 4, 1, 0x0409, 0x04E4, "2.5", "1.0.0.0"},
        // Five numbers are no fixed version: zeros.
        BlockCase{"special", 0, 0, highLow(1, 0), 0, 0x0F, 0x20, 4, 1, 0x0409, 0x04E4, "1.2.3.4.5", "1.0.0.0"},
        // Without the text the fixed version is still the program's own.
        BlockCase{"without_file_version", highLow(test::kFileVersionMajor, test::kFileVersionMinor),
                  highLow(test::kFileVersionRelease, test::kFileVersionBuild), highLow(1, 0), 0, 0x3F, 0x0A, 4, 1,
                  0x0409, 0x04E4, std::nullopt, "1.0.0.0"},
        // Every other argument, and texts with the characters each build file must escape.
        BlockCase{"own_values", highLow(7, 6), highLow(5, 4), highLow(3, 2), highLow(1, 0), 0x17, 0x04, 0x40004, 2,
                  0x0407, 0x04B0, "2 \"quoted\" \\ 1", "C:\\Program Files\\"}),
    [](const auto& info) { return std::string(info.param.probe); });

TEST(ProbeBlocks, AnExecutableBuiltWithoutOneHasNone)
{
    EXPECT_FALSE(os::executableVersionBlock(probe("plain")));
    EXPECT_FALSE(os::executableVersionBlock(probe("missing")));
}

} // namespace
} // namespace pelmorra::version_resource
