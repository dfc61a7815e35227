#include "version/uVersion.h"
#include "version/VersionResource.h"

#include "BuildVersion.h"
#include "SyntheticElf.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace pelmorra {
namespace {

std::string probe(const std::string& name)
{
    return std::string(PELMORRA_PROBE_DIR) + "/version_probe_" + name;
}

struct Reading {
    bool result;
    VersionQuad quad;
    std::string label;
    friend bool operator==(const Reading&, const Reading&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Reading& r)
    {
        return out << r.result << ' ' << r.quad.major << '.' << r.quad.minor << '.' << r.quad.release << '.'
                   << r.quad.build << " \"" << r.label << '"';
    }
};

// Starts from outputs that hold something, so that a routine that leaves one alone is caught.
Reading read(const std::string& file)
{
    Reading r{false, {-5, -5, -5, -5}, "stale"};
    r.result = GetVersionInfo(file, r.quad.major, r.quad.minor, r.quad.release, r.quad.build, r.label);
    return r;
}

// What a reading of an executable built with the program's own values gives.
const Reading kOwnReading{
    true, {test::kFileVersionMajor, test::kFileVersionMinor, test::kFileVersionRelease, test::kFileVersionBuild}, ""};

struct ProbeCase {
    const char* probe;
    Reading expected;
};

class ExecutableVersions : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ExecutableVersions, ReadFromTheFileOnDisk)
{
    EXPECT_EQ(read(probe(GetParam().probe)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Probes, ExecutableVersions,
                         ::testing::Values(
                             // Built with the program's own values.
                             ProbeCase{"default", kOwnReading}, ProbeCase{"release", {true, {1, 1, 0, 26}, ""}},
                             // "2.5" with the fixed version 2.5.0.0: the numbers come from the text.
                             ProbeCase{"prerelease", {true, {2, 0, 0, 5}, "Pre-Release"}},
                             // Flags 0x20 under the mask 0x0F: the mask is not applied.
                             ProbeCase{"special", {true, {1, 2, 3, 0}, "Special Build"}},
                             ProbeCase{"commas", {true, {0, 0, 0, 0}, "Private Build"}},
                             ProbeCase{"trailing_blank", {true, {1, 2, 3, 4}, "DEBUG"}},
                             ProbeCase{"seven", {true, {0, 0, 0, 7}, ""}},
                             // No "FileVersion" value: numbers 0, but the fixed information still counts.
                             ProbeCase{"without_file_version", {true, {0, 0, 0, 0}, "Pre-Release"}},
                             ProbeCase{"plain", {false, {0, 0, 0, 0}, ""}}),
                         [](const auto& info) { return std::string(info.param.probe); });

TEST(FilesWithoutVersion, GiveFalseAndZeros)
{
    test::TempFolder folder;
    const Reading nothing{false, {0, 0, 0, 0}, ""};
    EXPECT_EQ(read((folder / "missing.exe")), nothing);
    EXPECT_EQ(read(folder.write("readme.txt", std::string("FileVersion 1.1.0.26\n"))), nothing);
    EXPECT_EQ(read(folder.path()), nothing); // a folder is no file
}

TEST(FileNames, AreFoundWithoutRegardToCase)
{
    std::string name = "VERSION_PROBE_DEFAULT";
    EXPECT_EQ(read(std::string(PELMORRA_PROBE_DIR) + "/" + name), kOwnReading);
}

// Blocks that no build of ours writes, in files made for the test.
class UnusualBlocks : public ::testing::Test {
protected:
    std::string fileWithBlock(const std::vector<std::uint8_t>& block)
    {
        return folder.write("unusual", test::buildElf({}, {{".text", {0xC3}}, {".pelmorra_version", block}}));
    }
    static constexpr version_resource::StringValue kStrings[] = {{"FileVersion", "3.4.5.6"}};
    test::TempFolder folder;
};

TEST_F(UnusualBlocks, WithoutTranslationTheTextIsEmpty)
{
    version_resource::Values v{.fileFlags = 0x01, .strings = kStrings, .withTranslation = false};
    EXPECT_EQ(read(fileWithBlock(version_resource::encodeToVector(v))), (Reading{true, {0, 0, 0, 0}, "DEBUG"}));
}

TEST_F(UnusualBlocks, OtherTranslationFindsItsOwnTable)
{
    version_resource::Values v{.language = 0x0407, .codePage = 0x04B0, .strings = kStrings};
    EXPECT_EQ(read(fileWithBlock(version_resource::encodeToVector(v))), (Reading{true, {3, 4, 5, 6}, ""}));
}

TEST_F(UnusualBlocks, BrokenFixedInformationGivesFalseButKeepsTheText)
{
    std::vector<std::uint8_t> block = version_resource::encodeToVector({.fileFlags = 0x02, .strings = kStrings});
    block[40] ^= 0xFF; // the fixed information's signature
    EXPECT_EQ(read(fileWithBlock(block)), (Reading{false, {3, 4, 5, 6}, ""}));
}

TEST_F(UnusualBlocks, GarbageInTheSectionIsNoVersionInformation)
{
    EXPECT_EQ(read(fileWithBlock({0xFF, 0xFF, 0x00, 0x00, 0x01})), (Reading{false, {0, 0, 0, 0}, ""}));
}

} // namespace
} // namespace pelmorra
