/*
 * Finds the Wine prefix, the home and the settings folders from the environment, and maps Windows
 * drive-letter paths onto native paths through the prefix. DrivePaths holds the prefix; toNative
 * takes the root of the path's drive from driveRoot, which follows that drive's link in the
 * prefix's dosdevices folder, and appends the rest with its separators turned into "/".
 */
#include "platform/WinePrefix.h"

#include "platform/Text.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pelmorra {

namespace {

bool isDriveLetterPath(std::string_view text)
{
    // Only the letter and the colon are checked, so "C:" alone and "C:foo" count as drive-letter
    // paths.
    if (text.size() < 2 || text[1] != ':')
        return false;
    return text::isAsciiLetter(text[0]);
}

// The folder a drive letter stands for: the target of its dosdevices link, resolved against the
// dosdevices folder when relative. Without a readable link the link's own path stands for it, so
// that every lookup below it simply finds nothing.
std::string driveRoot(const std::string& prefix, char letter)
{
    namespace stdfs = std::filesystem;
    // The link names are looked up in the folded case of the letter, so "C:" and "c:" find the
    // same link.
    letter = text::foldCase(letter);
    const stdfs::path dosdevices = stdfs::path(prefix) / "dosdevices";
    const stdfs::path link = dosdevices / std::string{letter, ':'};
    std::error_code error;
    stdfs::path target = stdfs::read_symlink(link, error);
    if (error)
        return link.lexically_normal().string();
    // A relative target such as "../drive_c" becomes <prefix>/dosdevices/../drive_c, which
    // lexically_normal turns into <prefix>/drive_c.
    if (target.is_relative())
        target = dosdevices / target;
    return target.lexically_normal().string();
}

} // namespace

std::string defaultWinePrefix()
{
    // An empty WINEPREFIX counts as unset.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix)
        return prefix;
    const char* home = std::getenv("HOME");
    // Without HOME the result is "/.wine".
    return std::string(home ? home : "") + "/.wine";
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

std::string environmentFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    // Only a value starting with "/" is taken.
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string userConfigurationFolder()
{
    if (std::string folder = environmentFolder("XDG_CONFIG_HOME"); !folder.empty())
        return folder;
    std::string home = environmentFolder("HOME");
    if (home.empty())
        return {};
    // A separator is added only when HOME lacks one, so "/home/u" and "/home/u/" both give
    // "/home/u/.config".
    if (home.back() != '/')
        home += '/';
    return home + ".config";
}

DrivePaths::DrivePaths(std::string prefix) : prefix_(std::move(prefix)) {}

std::string DrivePaths::toNative(std::string_view windowsPath) const
{
    if (!isDriveLetterPath(windowsPath))
        return std::string(windowsPath);

    std::string result = driveRoot(prefix_, windowsPath[0]);
    // A root of "/" shrinks to empty here, so "Z:\a" becomes "/a" rather than "//a".
    while (!result.empty() && result.back() == '/')
        result.pop_back();
    std::string_view rest = windowsPath.substr(2);
    // A drive-relative rest such as "foo" in "C:foo" gets a separator in front.
    if (!rest.empty() && rest.front() != '\\' && rest.front() != '/')
        result += '/';
    for (char c : rest)
        result += c == '\\' ? '/' : c;
    // "Z:" with a root of "/" leaves nothing, which stands for the root "/".
    return result.empty() ? std::string("/") : result;
}

} // namespace pelmorra
