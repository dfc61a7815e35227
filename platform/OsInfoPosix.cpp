/*
 * Answers the Linux questions of the system-information interface: uname fills the kernel
 * identity, and the identification file is read whole under a size limit, with /etc/os-release
 * tried before /usr/lib/os-release. The Windows query always gives nothing here.
 */
#include "platform/OsInfo.h"

#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pelmorra::os {

namespace {
constexpr std::streamsize kMaxOsReleaseBytes = 64 * 1024;
} // namespace

std::optional<KernelIdentity> kernelIdentity()
{
    utsname names{};
    if (uname(&names) != 0)
        return std::nullopt;
    return KernelIdentity{names.sysname, names.release, names.version};
}

std::optional<std::string> osReleaseText(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Reading one byte past the limit tells a 64 KiB file (gcount 65536) from a larger one
    // (65537). A shorter file only sets failbit, which bad() does not test.
    std::string text(static_cast<std::size_t>(kMaxOsReleaseBytes) + 1, '\0');
    in.read(text.data(), kMaxOsReleaseBytes + 1);
    if (in.bad() || in.gcount() > kMaxOsReleaseBytes)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::optional<std::string> osReleaseText()
{
    if (auto text = osReleaseText("/etc/os-release"))
        return text;
    return osReleaseText("/usr/lib/os-release");
}

std::optional<WindowsRelease> windowsRelease()
{
    return std::nullopt;
}

} // namespace pelmorra::os
