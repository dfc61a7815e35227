#pragma once

#include <optional>
#include <string>

// What the operating system says about itself: on Linux the kernel's identity and the
// distribution's identification file, on Windows its release. Used for the operating-system line
// of the About window. Each system answers only its own questions; the others give nothing.
namespace pelmorra::os {

// The running kernel as uname reports it.
struct KernelIdentity {
    std::string name;    // "Linux"
    std::string release; // "6.1.0-18-amd64"
    std::string version; // "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"
};

// Nothing when the system refuses the query, and on Windows.
std::optional<KernelIdentity> kernelIdentity();

// The text of the distribution's identification file: /etc/os-release, else
// /usr/lib/os-release. Nothing when neither can be read, and on Windows.
std::optional<std::string> osReleaseText();
// The same for one given file. Nothing when it cannot be read or is larger than 64 KiB (the
// file is a few lines; anything larger is not one).
std::optional<std::string> osReleaseText(const std::string& path);

// The running Windows as its kernel reports it. (The older version query answers a program
// without a manifest with the version it was written for, not the one it runs on.)
struct WindowsRelease {
    unsigned major = 0;      // 10
    unsigned minor = 0;      // 0
    unsigned build = 0;      // 19045
    std::string servicePack; // "Service Pack 1"; empty since Windows 8
    bool server = false;     // a server edition rather than a workstation one
};

// Nothing when the kernel refuses the query, and on other systems.
std::optional<WindowsRelease> windowsRelease();

} // namespace pelmorra::os
