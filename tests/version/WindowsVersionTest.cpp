#include "version/uVersion.h"

#include <gtest/gtest.h>

#include <cctype>

namespace pelmorra {
namespace {

constexpr const char* kDebianOsRelease = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                         "NAME=\"Debian GNU/Linux\"\n"
                                         "VERSION_ID=\"12\"\n"
                                         "ID=debian\n";

struct OsCase {
    const char* what;
    OsFacts facts;
    bool result;
    std::string description;
    int major, minor, build;
    std::string servicePack;
};

class OperatingSystem : public ::testing::TestWithParam<OsCase> {};

TEST_P(OperatingSystem, DescribesTheSystem)
{
    const OsCase& c = GetParam();
    std::string description = "as passed";
    std::string servicePack = "as passed";
    int major = -1, minor = -1, build = -1;
    EXPECT_EQ(GetWindowsVersion(c.facts, description, major, minor, build, servicePack), c.result);
    EXPECT_EQ(description, c.description);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(build, c.build);
    EXPECT_EQ(servicePack, c.servicePack);
}

const os::KernelIdentity kDebianKernel{"Linux", "6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"};

INSTANTIATE_TEST_SUITE_P(
    Systems, OperatingSystem,
    ::testing::Values(
        OsCase{"named distribution",
               {kDebianKernel, kDebianOsRelease},
               true,
               "Debian GNU/Linux 12 (bookworm)",
               6,
               1,
               0,
               "Kernel 6.1.0-18-amd64"},
        OsCase{"no os-release", {kDebianKernel, std::nullopt}, true, " Linux", 6, 1, 0, "Kernel 6.1.0-18-amd64"},
        OsCase{"os-release without PRETTY_NAME",
               {kDebianKernel, "NAME=Debian\nID=debian\n"},
               true,
               " Linux",
               6,
               1,
               0,
               "Kernel 6.1.0-18-amd64"},
        OsCase{"empty PRETTY_NAME replaces the platform text",
               {kDebianKernel, "PRETTY_NAME=\"\"\n"},
               true,
               "",
               6,
               1,
               0,
               "Kernel 6.1.0-18-amd64"},
        OsCase{"third number beyond 16 bits keeps its low 16",
               {{{"Linux", "4.19.70000-custom", ""}}, std::nullopt},
               true,
               " Linux",
               4,
               19,
               70000 & 0xFFFF,
               "Kernel 4.19.70000-custom"},
        OsCase{"two numbers only",
               {{{"Linux", "6.18-rc1", ""}}, std::nullopt},
               true,
               " Linux",
               6,
               18,
               0,
               "Kernel 6.18-rc1"},
        OsCase{"no numbers", {{{"Linux", "custom", ""}}, std::nullopt}, true, " Linux", 0, 0, 0, "Kernel custom"},
        OsCase{"another kernel",
               {{{"FreeBSD", "14.0-RELEASE", ""}}, std::nullopt},
               true,
               " FreeBSD",
               14,
               0,
               0,
               "Kernel 14.0-RELEASE"},
        OsCase{"kernel refuses the query", {std::nullopt, kDebianOsRelease}, false, "as passed", 0, 0, 0, "as passed"}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

struct OsReleaseCase {
    const char* text;
    std::optional<std::string> prettyName;
};

class OsReleaseValues : public ::testing::TestWithParam<OsReleaseCase> {};

TEST_P(OsReleaseValues, RemoveShellQuoting)
{
    EXPECT_EQ(osReleaseValue(GetParam().text, "PRETTY_NAME"), GetParam().prettyName) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OsReleaseValues,
    ::testing::Values(OsReleaseCase{"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                                    "Debian GNU/Linux 12 (bookworm)"},
                      OsReleaseCase{"PRETTY_NAME='Arch Linux'", "Arch Linux"},
                      OsReleaseCase{"PRETTY_NAME=Gentoo\r\n", "Gentoo"},
                      OsReleaseCase{"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME \\\\ \\n\"", "Say \"hi\" $HOME \\ \\n"},
                      OsReleaseCase{"PRETTY_NAME=Two\\ words", "Two words"},
                      OsReleaseCase{"PRETTY_NAME=\"unterminated", "unterminated"},
                      OsReleaseCase{"# PRETTY_NAME=\"commented\"\nNAME=x\n", std::nullopt},
                      OsReleaseCase{"PRETTY_NAME_EXTRA=\"other key\"\n", std::nullopt},
                      OsReleaseCase{"pretty_name=\"other case\"\n", std::nullopt},
                      OsReleaseCase{"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"last\"\n", "last"},
                      OsReleaseCase{"  PRETTY_NAME=\"indented\"  \n", "indented"}, OsReleaseCase{"", std::nullopt}));

TEST(OperatingSystem, RunningSystemIsDescribed)
{
    std::string description;
    std::string servicePack;
    int major = -1, minor = -1, build = -1;
    ASSERT_TRUE(GetWindowsVersion(description, major, minor, build, servicePack));
    const auto kernel = os::kernelIdentity();
    ASSERT_TRUE(kernel);
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(servicePack, "Kernel " + kernel->release);
    EXPECT_EQ(std::to_string(major), kernel->release.substr(0, kernel->release.find('.')));
    EXPECT_GE(build, 0);
    EXPECT_LE(build, 0xFFFF);
}

TEST(OperatingSystem, OsReleaseFileIsReadOrMissing)
{
    EXPECT_FALSE(os::osReleaseText("/nonexistent/os-release"));
    EXPECT_FALSE(os::osReleaseText("/")); // a folder is no text
}

} // namespace
} // namespace pelmorra
