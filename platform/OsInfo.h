#pragma once

#include <optional>
#include <string>

// What the operating system says about itself: the kernel's identity and the distribution's
// identification file. Used for the operating-system line of the About window.
namespace pelmorra::os {

// The running kernel as uname reports it.
struct KernelIdentity {
    std::string name;    // "Linux"
    std::string release; // "6.1.0-18-amd64"
    std::string version; // "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"
};

// Nothing when the system refuses the query.
std::optional<KernelIdentity> kernelIdentity();

// The text of the distribution's identification file: /etc/os-release, else
// /usr/lib/os-release. Nothing when neither can be read.
std::optional<std::string> osReleaseText();
// The same for one given file. Nothing when it cannot be read or is larger than 64 KiB (the
// file is a few lines; anything larger is not one).
std::optional<std::string> osReleaseText(const std::string& path);

} // namespace pelmorra::os
