// The running Windows, from the kernel's own version call.
#include "platform/OsInfo.h"

#include "platform/WideText.h"

#include <cwchar>

#include <windows.h>

// ntdll's answer, which no compatibility layer rewrites; the Windows headers for programs do not
// declare it.
extern "C" NTSYSAPI LONG NTAPI RtlGetVersion(PRTL_OSVERSIONINFOW version);

namespace pelmorra::os {

std::optional<KernelIdentity> kernelIdentity()
{
    return std::nullopt;
}

std::optional<std::string> osReleaseText(const std::string&)
{
    return std::nullopt;
}

std::optional<std::string> osReleaseText()
{
    return std::nullopt;
}

std::optional<WindowsRelease> windowsRelease()
{
    RTL_OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (::RtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&version)) != 0)
        return std::nullopt;
    WindowsRelease release;
    release.major = version.dwMajorVersion;
    release.minor = version.dwMinorVersion;
    release.build = version.dwBuildNumber;
    const std::wstring_view servicePack(version.szCSDVersion, ::wcsnlen(version.szCSDVersion, 128));
    release.servicePack = wide::toUtf8(servicePack);
    release.server = version.wProductType != VER_NT_WORKSTATION;
    return release;
}

} // namespace pelmorra::os
