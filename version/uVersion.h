#pragma once

#include "platform/OsInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Which version an executable declares, and which operating system the program runs on.
namespace pelmorra {

// Major, minor, release and build as read from a "FileVersion" text.
struct VersionQuad {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    friend bool operator==(const VersionQuad&, const VersionQuad&) = default;
};

// Reads the version block of the executable FileName (the file on disk, not the running
// program): the four numbers from its "FileVersion" text and the build-kind label from its file
// flags. The outputs are always written (zeros and an empty label unless found). True only when
// the file exists and its fixed file information could be read; a missing file, a folder, or a
// file without a version block gives false with all numbers 0.
bool GetVersionInfo(const std::string& FileName, int& Major, int& Minor, int& Release, int& Build, std::string& Label);

// The "FileVersion" splitting rule: the text before each of the first three dots gives major,
// minor and release; the rest, blanks and control characters trimmed, the build. Where no dot is
// left that number is 0 and the rest stays whole for the build ("2.5" is 2.0.0.5, "7" is
// 0.0.0.7). A part that is not a whole signed decimal integer gives 0 ("1.2.3.4.5" has build 0).
VersionQuad splitVersionText(std::string_view text);

// The label of the file flags, first match wins: 0x02 "Pre-Release", 0x01 "DEBUG",
// 0x08 "Private Build", 0x20 "Special Build"; otherwise empty. The flags mask is not applied.
std::string buildKindLabel(std::uint32_t fileFlags);

// The operating system. On Windows: Description is the edition's name ("Windows 10",
// "Windows 11" from build 22000, "Windows Server 2022", ... "Windows 2000"; an unknown release
// gives "Windows NT" and its two numbers), Major, Minor and Build are the release's numbers and
// ServicePack its service pack text (empty since Windows 8). Elsewhere: Description is the
// distribution's PRETTY_NAME from os-release, or the platform text (a blank and the kernel's name,
// " Linux") when there is none; Major, Minor and Build come from the kernel release
// ("6.1.0-18-amd64" gives 6, 1 and 0); ServicePack, shown by the About window indented on a second
// line, becomes "Kernel " and the kernel release ("Kernel 6.1.0-18-amd64"). Build keeps the low 16
// bits of its number. False only when the system refuses the query; then the numbers are 0 and
// both texts stay as passed.
bool GetWindowsVersion(std::string& Description, int& Major, int& Minor, int& Build, std::string& ServicePack);

// What GetWindowsVersion reads from the system, so that tests can give their own: the Windows
// release on Windows, the kernel and os-release elsewhere.
struct OsFacts {
    std::optional<os::KernelIdentity> kernel;
    std::optional<std::string> osReleaseText;
    std::optional<os::WindowsRelease> windows{};
};
OsFacts currentOsFacts();
bool GetWindowsVersion(const OsFacts& facts, std::string& Description, int& Major, int& Minor, int& Build,
                       std::string& ServicePack);

// The value of KEY in os-release text, with shell quoting removed ("Debian GNU/Linux 12
// (bookworm)" from PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"); the last assignment wins.
// Nothing when the key is not assigned.
std::optional<std::string> osReleaseValue(std::string_view text, std::string_view key);

} // namespace pelmorra
