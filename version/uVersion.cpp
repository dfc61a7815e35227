/*
 * Reads the program's own version and describes the running system. readBlock loads and parses an
 * executable's version block. ReadVersionString picks the string table named by the first
 * translation and splits its text with splitVersionText. GetVersionInfo then adds a build-kind
 * label from the fixed info's flags, reading the block a second time. GetWindowsVersion works from
 * OsFacts: a Windows release is named from a table; otherwise the kernel identity and an
 * os-release PRETTY_NAME give the description, and the kernel release gives the numbers.
 */
#include "version/uVersion.h"

#include "platform/ExecutableVersionBlock.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "version/VersionResource.h"

#include <algorithm>
#include <array>
#include <climits>

namespace pelmorra {

namespace {

namespace vr = version_resource;

// The version block of a file, as the system's version query would give it; nothing when the
// file has none or it cannot be read.
std::optional<vr::VersionBlock> readBlock(const std::string& fileName)
{
    auto bytes = os::executableVersionBlock(fs::resolve(fileName));
    if (!bytes || bytes->empty())
        return std::nullopt;
    return vr::VersionBlock::parse(std::move(*bytes));
}

int convertOrZero(std::string_view text)
{
    // Every unparsable part counts as 0, unlike the 9999 of the published-version comparison.
    return text::parseDecimal(text).value_or(0);
}

// Reads one text value of the file's version block (under the first translation's string table)
// and splits it into the caller's numbers; clears the label. Without a version block the text is
// "0.0.0.0"; without the value or a translation entry it is empty.
void ReadVersionString(const std::string& FileName, const std::string& ValueName, int& Major, int& Minor, int& Release,
                       int& Build, std::string& Label)
{
    std::string text = "0.0.0.0";
    if (const auto block = readBlock(FileName)) {
        // A block that parses but lacks a translation or the value yields an empty text, which
        // also splits to 0, 0, 0, 0.
        text.clear();
        if (const auto translation = block->firstTranslation()) {
            const auto key = vr::translationKey((*translation)[0], (*translation)[1]);
            const std::string path = "\\StringFileInfo\\" + std::string(key.data(), key.size()) + "\\" + ValueName;
            text = block->text(path).value_or("");
        }
    }
    const VersionQuad quad = splitVersionText(text);
    Major = quad.major;
    Minor = quad.minor;
    Release = quad.release;
    Build = quad.build;
    Label.clear();
}

// Removes one level of shell quoting from an os-release value.
std::string unquote(std::string_view raw)
{
    std::string out;
    if (!raw.empty() && raw.front() == '\'') {
        // Single quotes take the text literally up to the next single quote, or to the end when
        // none closes it.
        const std::size_t end = raw.find('\'', 1);
        return std::string(raw.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
    }
    const bool doubleQuoted = !raw.empty() && raw.front() == '"';
    for (std::size_t i = doubleQuoted ? 1 : 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (doubleQuoted && c == '"')
            break;
        if (c == '\\' && i + 1 < raw.size()) {
            const char next = raw[i + 1];
            // Inside double quotes only these are escapes; elsewhere every backslash is one.
            if (!doubleQuoted || next == '"' || next == '\\' || next == '$' || next == '`') {
                out.push_back(next);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

// The name of a Windows release, as its numbers and edition give it.
std::string windowsName(const os::WindowsRelease& release)
{
    struct Name {
        unsigned major, minor, fromBuild;
        const char* workstation;
        const char* server;
    };
    // Latest first: the first entry whose numbers match and whose build has been reached.
    static constexpr Name kNames[] = {
        {10, 0, 26100, "Windows 11", "Windows Server 2025"},
        {10, 0, 22000, "Windows 11", "Windows Server 2022"},
        {10, 0, 20348, "Windows 10", "Windows Server 2022"},
        {10, 0, 17763, "Windows 10", "Windows Server 2019"},
        {10, 0, 0, "Windows 10", "Windows Server 2016"},
        {6, 3, 0, "Windows 8.1", "Windows Server 2012 R2"},
        {6, 2, 0, "Windows 8", "Windows Server 2012"},
        {6, 1, 0, "Windows 7", "Windows Server 2008 R2"},
        {6, 0, 0, "Windows Vista", "Windows Server 2008"},
        {5, 2, 0, "Windows XP", "Windows Server 2003"},
        {5, 1, 0, "Windows XP", "Windows XP"},
        {5, 0, 0, "Windows 2000", "Windows 2000 Server"},
    };
    // Table order matters. On 10.0, build 22631 matches the 22000 entry first, and build 15063
    // falls through to the entry that starts at build 0.
    for (const Name& name : kNames)
        if (release.major == name.major && release.minor == name.minor && release.build >= name.fromBuild)
            return release.server ? name.server : name.workstation;
    return "Windows NT " + std::to_string(release.major) + "." + std::to_string(release.minor);
}

bool describeWindows(const os::WindowsRelease& release, std::string& Description, int& Major, int& Minor, int& Build,
                     std::string& ServicePack)
{
    Description = windowsName(release);
    Major = static_cast<int>(std::min(release.major, unsigned{INT_MAX}));
    Minor = static_cast<int>(std::min(release.minor, unsigned{INT_MAX}));
    // Only the low 16 bits of the build are kept, so 0x10005 becomes 5.
    Build = static_cast<int>(release.build & 0xFFFF);
    ServicePack = release.servicePack;
    return true;
}

} // namespace

VersionQuad splitVersionText(std::string_view text)
{
    std::string_view rest = text;
    // Takes the number before the next dot and moves past that dot. With no dot left it returns 0
    // and leaves rest untouched, so the remaining text becomes the build.
    auto beforeDot = [&rest]() {
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos)
            return 0;
        const int value = convertOrZero(rest.substr(0, dot));
        rest.remove_prefix(dot + 1);
        return value;
    };
    VersionQuad quad;
    quad.major = beforeDot();
    quad.minor = beforeDot();
    quad.release = beforeDot();
    // For example, "1.2" gives major 1, minor 0, release 0 and build 2. Parts before a dot are not
    // trimmed, so " 1.2" gives major 0.
    quad.build = convertOrZero(text::trimBlanksAndControls(rest));
    return quad;
}

std::string buildKindLabel(std::uint32_t fileFlags)
{
    // Flags are tested in this order, so only one label wins when several bits are set; 0x03 gives
    // "Pre-Release".
    if (fileFlags & 0x02)
        return "Pre-Release";
    if (fileFlags & 0x01)
        return "DEBUG";
    if (fileFlags & 0x08)
        return "Private Build";
    if (fileFlags & 0x20)
        return "Special Build";
    return "";
}

bool GetVersionInfo(const std::string& FileName, int& Major, int& Minor, int& Release, int& Build, std::string& Label)
{
    Major = Minor = Release = Build = 0;
    Label.clear();
    // A missing file returns false with all numbers at 0 and an empty label.
    if (!fs::fileExists(FileName))
        return false;
    ReadVersionString(FileName, "FileVersion", Major, Minor, Release, Build, Label);
    // The block is read a second time for the fixed info. Without it, or with a bad signature, the
    // result is false, yet the numbers taken from FileVersion stay set.
    const auto block = readBlock(FileName);
    if (!block)
        return false;
    const auto fixed = block->fixedInfo();
    if (!fixed)
        return false;
    Label = buildKindLabel(fixed->fileFlags);
    return true;
}

std::optional<std::string> osReleaseValue(std::string_view text, std::string_view key)
{
    std::optional<std::string> found;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        line = text::trimLeft(line, " \t");
        while (!line.empty() && text::isBlankOrControl(line.back()))
            line.remove_suffix(1);
        // A later line with the same key replaces an earlier one. The key must be followed
        // directly by "=", so "PRETTY_NAME =x" is skipped.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
            found = unquote(line.substr(key.size() + 1));
    }
    return found;
}

OsFacts currentOsFacts()
{
    return OsFacts{os::kernelIdentity(), os::osReleaseText(), os::windowsRelease()};
}

bool GetWindowsVersion(std::string& Description, int& Major, int& Minor, int& Build, std::string& ServicePack)
{
    return GetWindowsVersion(currentOsFacts(), Description, Major, Minor, Build, ServicePack);
}

bool GetWindowsVersion(const OsFacts& facts, std::string& Description, int& Major, int& Minor, int& Build,
                       std::string& ServicePack)
{
    if (facts.windows)
        return describeWindows(*facts.windows, Description, Major, Minor, Build, ServicePack);
    // With neither a Windows release nor a kernel identity, the numbers are zeroed, but
    // Description and ServicePack are left as the caller passed them.
    if (!facts.kernel) {
        Major = Minor = Build = 0;
        return false;
    }
    const os::KernelIdentity& kernel = *facts.kernel;
    // The leading blank is part of the fallback text only; a PRETTY_NAME replaces the whole text.
    Description = " " + (kernel.name.empty() ? std::string("Linux") : kernel.name);
    if (facts.osReleaseText) {
        if (auto prettyName = osReleaseValue(*facts.osReleaseText, "PRETTY_NAME"))
            Description = std::move(*prettyName);
    }
    ServicePack = kernel.release.empty() ? std::string() : "Kernel " + kernel.release;

    std::array<int, 3> numbers{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            // Each number after the first needs a "." at the current position; otherwise reading
            // stops and the remaining entries stay 0.
            if (at >= kernel.release.size() || kernel.release[at] != '.')
                break;
            ++at;
        }
        numbers[i] = text::leadingNumber(kernel.release, at);
    }
    Major = numbers[0];
    Minor = numbers[1];
    Build = numbers[2] & 0xFFFF;
    return true;
}

} // namespace pelmorra
