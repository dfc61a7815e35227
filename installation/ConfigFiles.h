#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Readers for the small configuration files of the game runners and desktops that name where a
// game lives. They take the file's text and never fail: what they cannot make sense of they skip.
namespace pelmorra {

// The Wine prefix of a Lutris game: the "prefix" key inside the top-level "game" section of its
// YAML file (quotes removed, a leading "~/" standing for `home`). Nothing when it is absent or
// not an absolute path.
std::optional<std::string> LutrisGamePrefix(std::string_view yaml, const std::string& home);

// The library folders a Steam libraryfolders.vdf lists, in file order: every "path" value, and in
// the older form every numbered value of the top level. Only absolute paths.
std::vector<std::string> SteamLibraryFolders(std::string_view vdf);

// The programs and folder a desktop entry starts: the arguments of its Exec line (outside the
// [Desktop Entry] group nothing counts) as the desktop entry quoting gives them, field codes such as
// %U left out, and its Path line.
struct DesktopLaunch {
    std::vector<std::string> arguments;
    std::string workingFolder;
};
std::optional<DesktopLaunch> DesktopEntryLaunch(std::string_view entry);

} // namespace pelmorra
