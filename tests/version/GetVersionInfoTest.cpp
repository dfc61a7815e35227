#include "version/uVersion.h"

#include "BuildVersion.h"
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

// The probes are executables of the system the tests run on, with its executable suffix.
std::string probe(const std::string& name)
{
    return std::string(PELMORRA_PROBE_DIR) + "/version_probe_" + name + PELMORRA_PROBE_SUFFIX;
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
    const std::string name = "VERSION_PROBE_DEFAULT" PELMORRA_PROBE_SUFFIX;
    EXPECT_EQ(read(std::string(PELMORRA_PROBE_DIR) + "/" + name), kOwnReading);
}

} // namespace
} // namespace pelmorra
