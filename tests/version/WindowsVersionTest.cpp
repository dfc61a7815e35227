/*
 * Tests GetWindowsVersion against made-up system facts: a kernel identity, optional os-release
 * text and an optional Windows release. It also tests how osReleaseValue reads os-release
 * assignments, and checks the running system and the reading of os-release files. Each OsCase
 * starts the outputs at marker values, so a case also shows which outputs a failed query leaves
 * alone.
 */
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
    // Markers: "as passed" and -1 survive only where GetWindowsVersion writes nothing; the
    // refused-kernel case shows the texts kept but the numbers set to 0.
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

// Facts for a Windows case: the release's numbers, service pack and server flag, beside the Debian
// kernel and os-release text that the expected results ignore.
OsFacts windows(unsigned major, unsigned minor, unsigned build, bool server = false, std::string servicePack = "")
{
    return OsFacts{kDebianKernel, kDebianOsRelease, os::WindowsRelease{major, minor, build, servicePack, server}};
}

// Without a Windows release, PRETTY_NAME (even when empty) is the description, else a blank and
// the kernel name. The kernel release's first three numbers give major, minor and build, missing
// ones 0 and the build cut to 16 bits (70000 gives 4464); the service pack reads "Kernel " and the
// release. With a Windows release, builds from 22000 are named Windows 11, the server flag picks a
// Server year by build, and unknown releases read "Windows NT 11.2". The name comes from the uncut
// build, since 4464 alone is below 22000.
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
        OsCase{"kernel refuses the query", {std::nullopt, kDebianOsRelease}, false, "as passed", 0, 0, 0, "as passed"},
        // Windows: the release's numbers and its edition's name; a kernel known besides does not count.
        OsCase{"Windows 10", windows(10, 0, 19045), true, "Windows 10", 10, 0, 19045, ""},
        OsCase{"Windows 11 from build 22000", windows(10, 0, 22000), true, "Windows 11", 10, 0, 22000, ""},
        OsCase{"Windows 11 24H2", windows(10, 0, 26100), true, "Windows 11", 10, 0, 26100, ""},
        OsCase{"Windows Server 2016", windows(10, 0, 14393, true), true, "Windows Server 2016", 10, 0, 14393, ""},
        OsCase{"Windows Server 2019", windows(10, 0, 17763, true), true, "Windows Server 2019", 10, 0, 17763, ""},
        OsCase{"Windows Server 2022", windows(10, 0, 20348, true), true, "Windows Server 2022", 10, 0, 20348, ""},
        OsCase{"Windows Server 2025", windows(10, 0, 26100, true), true, "Windows Server 2025", 10, 0, 26100, ""},
        OsCase{"Windows 8 point 1", windows(6, 3, 9600), true, "Windows 8.1", 6, 3, 9600, ""},
        OsCase{"Windows Server 2012 R2", windows(6, 3, 9600, true), true, "Windows Server 2012 R2", 6, 3, 9600, ""},
        OsCase{"Windows 7 with its service pack", windows(6, 1, 7601, false, "Service Pack 1"), true, "Windows 7", 6, 1,
               7601, "Service Pack 1"},
        OsCase{"Windows Vista", windows(6, 0, 6002, false, "Service Pack 2"), true, "Windows Vista", 6, 0, 6002,
               "Service Pack 2"},
        OsCase{"Windows XP", windows(5, 1, 2600, false, "Service Pack 3"), true, "Windows XP", 5, 1, 2600,
               "Service Pack 3"},
        OsCase{"Windows 2000", windows(5, 0, 2195), true, "Windows 2000", 5, 0, 2195, ""},
        OsCase{"unknown Windows release", windows(11, 2, 30000), true, "Windows NT 11.2", 11, 2, 30000, ""},
        OsCase{"Windows build beyond 16 bits keeps its low 16", windows(10, 0, 70000), true, "Windows 11", 10, 0,
               70000 & 0xFFFF, ""}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores in a parameter's name, so every other
        // character of the case's title becomes '_'; the cast to unsigned char keeps isalnum
        // defined for bytes above 127.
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
    // A missing key gives an empty optional, not an empty string.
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
    // Only broad checks are possible here, since the running system is not known in advance: some
    // description and a build within 16 bits.
    ASSERT_TRUE(GetWindowsVersion(description, major, minor, build, servicePack));
    EXPECT_FALSE(description.empty());
    EXPECT_GE(build, 0);
    EXPECT_LE(build, 0xFFFF);
    // Each system answers its own questions only.
    const auto windows = os::windowsRelease();
    const auto kernel = os::kernelIdentity();
    // Exactly one of the two queries answers, and that decides the branch below.
    ASSERT_NE(windows.has_value(), kernel.has_value());
    if (windows) {
        EXPECT_FALSE(os::osReleaseText());
        EXPECT_TRUE(description.starts_with("Windows")) << description;
        EXPECT_EQ(major, static_cast<int>(windows->major));
        EXPECT_EQ(minor, static_cast<int>(windows->minor));
        EXPECT_EQ(servicePack, windows->servicePack);
        return;
    }
    // On a kernel, the service pack line is "Kernel " and the release, and major is the release's
    // text up to its first dot.
    EXPECT_EQ(servicePack, "Kernel " + kernel->release);
    EXPECT_EQ(std::to_string(major), kernel->release.substr(0, kernel->release.find('.')));
}

TEST(OperatingSystem, OsReleaseFileIsReadOrMissing)
{
    // Both a missing path and a folder give an empty optional rather than an error.
    EXPECT_FALSE(os::osReleaseText("/nonexistent/os-release"));
    EXPECT_FALSE(os::osReleaseText("/")); // a folder is no text
}

} // namespace
} // namespace pelmorra
