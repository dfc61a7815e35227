#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Readers for the small configuration files of the game runners and desktops that name where a
// game lives. They take the file's text and never fail: what they cannot make sense of they skip.
namespace pelmorra {

// A Lutris game's Wine prefix and program: the "prefix" and "exe" keys of the top-level "game"
// section of its YAML file, read as YAML (any quoting, escapes, folded lines), a leading "~/"
// standing for `home`. Nothing when the file is no YAML or the prefix is absent or not an absolute
// path; the program is empty when not named, and may be relative to the prefix.
struct LutrisGame {
    std::string prefix;
    std::string exe;
};
std::optional<LutrisGame> LutrisGameFile(std::string_view yaml, const std::string& home);

// A game that the Heroic launcher lists as installed from GOG (gog_store/installed.json): its
// application name, platform ("windows", "linux") and install folder. Games without an absolute
// install folder or an application name are left out.
struct HeroicGame {
    std::string appName;
    std::string platform;
    std::string installPath;
};
std::vector<HeroicGame> HeroicInstalledGames(std::string_view json);

// The Wine prefix that Heroic's GamesConfig/<appName>.json sets for the game: the "winePrefix" of
// the object named after it. Nothing when absent or not an absolute path.
std::optional<std::string> HeroicWinePrefix(std::string_view json, const std::string& appName);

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
