#pragma once

#include <string>
#include <vector>

#include "installation/Editions.h"

// Where Linux players have their games beyond the file association and the default folder of the
// default Wine prefix: other Wine prefixes (Lutris, Steam's Proton, Bottles), Steam's own game
// folder, native Linux installs and the desktop entries of community installers.
namespace pelmorra {

// The player's home and the default Wine prefix. With an empty home nothing beyond the default
// prefix's association and default folder is looked at.
struct DiscoveryPlaces {
    std::string home;
    std::string winePrefix;
};

// The game folders (native paths) of the edition found in the further places, each once, in this
// fixed order:
//  1. the default prefix: the installers' "Installed Apps" registry value, the community folder;
//  2. Lutris prefixes (the "prefix" of the game section in ~/.config/lutris/games/*.yml, then in
//     ~/.local/share/lutris/games/*.yml, files in name order);
//  3. Steam: the libraries of ~/.steam/steam, ~/.local/share/Steam and the Flatpak's
//     ~/.var/app/com.valvesoftware.Steam/.local/share/Steam, each root followed by the libraries its
//     libraryfolders.vdf lists; per library the Proton prefix steamapps/compatdata/<app id>/pfx, then
//     the game folder steamapps/common/<game>;
//  4. Bottles: ~/.local/share/bottles/bottles/*, then the Flatpak's
//     ~/.var/app/com.usebottles.bottles/data/bottles/bottles/*, in name order;
//  5. native installs: the game's folder in the home (~/.ut2004/; ~/.ut2003/; ~/.utpg/, ~/.loki/ut/)
//     when it exists, offered with its separator;
//  6. desktop entries ~/.local/share/applications/*.desktop, in name order, whose Exec line starts the
//     native game inside the home from a System or System64 folder: the folder above that one.
// A prefix other than the default one is searched fully: association, default folder, "Installed
// Apps", community folder. A folder from a prefix counts only when the edition's executable lies
// below it (system/UT2004.exe ...) and it lies inside the prefix or the home; the Steam game folder
// counts with that executable too. Files that cannot be read or understood are skipped.
std::vector<std::string> FurtherInstallations(GameEdition edition, const DiscoveryPlaces& places);

// Whether the folder is a native Linux install of the edition that steps 5 and 6 above find. Such a
// folder holds no Windows executable, so the start-up check of a stored folder asks this as well.
bool IsNativeInstallation(GameEdition edition, const std::string& folder, const DiscoveryPlaces& places);

// Whether two folder texts name the same folder: letter case as the file system resolves it,
// separators, "." and ".." and symbolic links aside.
bool SameFolder(const std::string& a, const std::string& b);

} // namespace pelmorra
