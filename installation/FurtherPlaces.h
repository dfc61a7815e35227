#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installation/Editions.h"
#include "platform/Registry.h"

// Where Linux players have their games beyond the file association and the default folder of the
// default Wine prefix: other Wine prefixes (Lutris, Steam's Proton, Bottles), Steam's own game
// folder, native Linux installs and the desktop entries of community installers.
namespace pelmorra {

// The registry keys the search reads in any prefix (lower case, from the registry file's root):
// the editions' file associations, the installers' "Installed Apps" and GOG's games. A reader of
// registry files for the search keeps these and nothing else.
std::vector<std::string> DiscoveryRegistryKeys();

// What a search reads once for every edition: every registry file, and the folders of each
// prefix's drive C: that hold a System folder.
struct DiscoveryMemory {
    std::shared_ptr<RegistryFiles> registryFiles;
    std::map<std::string, std::vector<std::string>> systemParents;
};

// The player's home and the default Wine prefix. With an empty home nothing beyond the default
// prefix's association and default folder is looked at. `dataHome` and `configHome` are
// $XDG_DATA_HOME and $XDG_CONFIG_HOME; empty, they are ~/.local/share and ~/.config.
struct DiscoveryPlaces {
    std::string home;
    std::string winePrefix;
    std::string dataHome{};
    std::string configHome{};
    // Shared by every search with these places; made by the search when absent.
    std::shared_ptr<DiscoveryMemory> memory{};
};

// The places with a memory of their own when they have none yet, whose registry reader keeps the
// search's keys.
DiscoveryPlaces WithMemory(DiscoveryPlaces places);

// The game folders (native paths) of the edition found in the further places, each once, in this
// fixed order (<data> and <config> stand for dataHome and configHome):
//  1. the default prefix: the installers' "Installed Apps" registry value, the community folder;
//  2. Lutris: each game's "prefix" and "exe" in <config>/lutris/games/*.yml, <data>/lutris/games/*.yml,
//     then the Flatpak's ~/.var/app/net.lutris.Lutris/config/lutris/games/*.yml and
//     .../data/lutris/games/*.yml, files in name order; the prefix is searched, then the folder
//     above the System folder of the game's program;
//  3. Heroic: <config>/heroic, then the Flatpak's ~/.var/app/com.heroicgameslauncher.hgl/config/heroic:
//     each GOG game of gog_store/installed.json, its install_path, then the winePrefix of its
//     GamesConfig/<appName>.json;
//  4. Steam: the libraries of ~/.steam/steam, <data>/Steam, the Flatpak's
//     ~/.var/app/com.valvesoftware.Steam/.local/share/Steam and the Snap's
//     ~/snap/steam/common/.local/share/Steam and ~/snap/steam/common/.steam/steam, each root followed
//     by the libraries its libraryfolders.vdf lists; per library the Proton prefix
//     steamapps/compatdata/<app id>/pfx, then the game folder steamapps/common/<game>; then in every
//     library each other steamapps/compatdata/*/pfx in name order (non-Steam games' prefixes);
//  5. Bottles: <data>/bottles/bottles/*, then the Flatpak's
//     ~/.var/app/com.usebottles.bottles/data/bottles/bottles/*, in name order;
//  6. native installs: the game's folder in the home (~/.ut2004/; ~/.ut2003/; ~/.utpg/, ~/.loki/ut/)
//     when it exists, offered with its separator;
//  7. desktop entries <data>/applications/*.desktop, in name order, whose Exec line starts the native
//     game inside the home from a System or System64 folder: the edition's folder in the home where
//     the game writes its screenshots (the first of step 6 that exists, else the first), then the
//     install folder above System only when its own screenshot folder exists.
// A prefix other than the default one is searched fully: association, default folder, "Installed
// Apps", community folder; every prefix then: GOG's registry keys ("path", then the folder of
// "exe"), and the folders one and two levels below drive_c (and below drive_c/Program Files* and
// drive_c/GOG Games) that hold the edition's executable in their System folder, in name order. A
// folder from a prefix counts only when the edition's executable lies below it (system/UT2004.exe
// ...) and it lies inside the prefix or the home; the Steam game folder and Heroic's install folder
// count with that executable too. Each registry file is read once for every edition (see
// DiscoveryMemory). Files that cannot be read or understood are skipped.
std::vector<std::string> FurtherInstallations(GameEdition edition, const DiscoveryPlaces& places);

// Whether the folder is a native Linux install of the edition that steps 5 and 6 above find. Such a
// folder holds no Windows executable, so the start-up check of a stored folder asks this as well.
bool IsNativeInstallation(GameEdition edition, const std::string& folder, const DiscoveryPlaces& places);

// Whether two folder texts name the same folder: letter case as the file system resolves it,
// separators, "." and ".." and symbolic links aside.
bool SameFolder(const std::string& a, const std::string& b);

} // namespace pelmorra
