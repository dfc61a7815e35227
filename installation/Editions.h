#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelmorra {

// Item index of the edition selector, in the order of kEditions below (0 UT2004, 1 UT2003, 2 UT);
// -1 when nothing is selected.
using GameEdition = int;
inline constexpr GameEdition kNoEdition = -1;

// The edition's icon beside the selector: a shield in a gradient from the top colour to the
// bottom one (0xRRGGBB) with the edition's short name on it.
struct EditionBadge {
    std::string_view text;
    std::uint32_t topColour;
    std::uint32_t bottomColour;
};

// Every constant that differs between the game editions, one row each; the selector, its icons,
// the command line's edition names and every count of editions come from this table. Relative
// paths are stored as their parts and joined with the native separator; registry keys and the
// default install locations are Windows texts, translated through the Wine prefix where they are
// used.
struct Edition {
    std::string_view caption;                       // edition selector item
    std::string_view name;                          // the command line's name (--edition), any case
    EditionBadge badge;                             // the icon shown while the edition is selected
    std::array<std::string_view, 2> ownCheckA;      // below the program's folder -> game folder is that folder
    std::string_view ownCheckB;                     // in the program's folder -> game folder is its parent
    std::string_view registryKey;                   // under HKEY_CLASSES_ROOT, default value read
    std::string_view defaultFolder;                 // Windows path, no trailing backslash
    std::string_view defaultCheckFile;              // Windows path that must exist for the default to count
    std::array<std::string_view, 2> storedCheck;    // appended to the stored game folder at start-up
    std::string_view question;                      // asked when the stored folder fails its check
    std::string_view searchCaption;                 // Search button
    std::string_view optionZeroWord;                // put into the first conversion option's caption
    std::array<std::string_view, 2> screenshotMask; // listed below the game folder
    // PNG screenshots that today's community builds write: beside the bitmaps, and in a
    // further folder below the game folder (empty parts when the edition has none).
    std::array<std::string_view, 2> pngMask;
    std::array<std::string_view, 3> furtherPngMask;
    // Where today's installs are found once the places above failed (see FurtherPlaces.h):
    std::string_view installedAppsName;                // key below kInstalledAppsKey, value "Folder"
    std::string_view communityFolder;                  // Windows path the community installers choose
    std::string_view steamAppId;                       // Steam application id; empty when not on Steam
    std::string_view steamFolder;                      // the game's folder below steamapps/common
    std::array<std::string_view, 2> nativeHomes;       // below the player's home: native Linux installs
    std::array<std::string_view, 3> nativeExecutables; // names (wildcards) of the native game's program
};

// Where installers of every edition record the game folder, under HKEY_LOCAL_MACHINE, in a
// 32-bit and a 64-bit view.
inline constexpr std::array<std::string_view, 2> kInstalledAppsKeys{
    "Software\\Unreal Technology\\Installed Apps\\", "Software\\Wow6432Node\\Unreal Technology\\Installed Apps\\"};
inline constexpr std::string_view kInstalledAppsValue = "Folder";

// Where GOG's installers record each game, under HKEY_LOCAL_MACHINE: one key per game below these,
// with the game folder in "path" and its program in "exe".
inline constexpr std::array<std::string_view, 2> kGogGamesKeys{"Software\\GOG.com\\Games\\",
                                                               "Software\\Wow6432Node\\GOG.com\\Games\\"};
inline constexpr std::string_view kGogFolderValue = "path";
inline constexpr std::string_view kGogProgramValue = "exe";

inline constexpr auto kEditions = std::to_array<Edition>({
    {"Unreal Tournament 2004",
     "ut2004",
     {"2K4", 0xE6781E, 0x78280A},
     {"system", "UT2004.exe"},
     "UT2004.exe",
     "\\UT2004.Map\\Shell\\open\\command",
     "c:\\UT2004",
     "c:\\UT2004\\system\\UT2004.exe",
     {"system", "UT2004.exe"},
     "Your UT2K4 path appears to be invalid.  Would you like to Search forfor UT2004?",
     "Search For UT2004",
     "ScreenShots",
     {"ScreenShots", "shot*.bmp"},
     {"ScreenShots", "shot*.png"},
     {},
     "UT2004",
     "c:\\UnrealTournament2004",
     "13230",
     "Unreal Tournament 2004",
     {".ut2004", ""},
     {"ut2004*", "", ""}},
    {"Unreal Tournament 2003",
     "ut2003",
     {"2K3", 0x3C8CDC, 0x14326E},
     {"system", "UT2003.exe"},
     "UT2003.exe",
     "\\UT2003.Map\\Shell\\open\\command",
     "c:\\UT2003",
     "c:\\UT2003\\system\\UT2003.exe",
     {"system", "UT2003.exe"},
     "Your UT2K3 path appears to be invalid.  Would you like to Search forfor UT2003?",
     "Search For UT2003",
     "System",
     {"system", "shot*.bmp"},
     {"system", "shot*.png"},
     {},
     "UT2003",
     "c:\\UnrealTournament2003",
     "",
     "",
     {".ut2003", ""},
     {"ut2003*", "", ""}},
    {"Unreal Tournament",
     "ut",
     {"UT", 0xAAAAAA, 0x464646},
     {"system", "UnrealTournament.exe"},
     "UnrealTournament.exe",
     "\\Unreal.Map\\Shell\\open\\command",
     "c:\\UnrealTournament",
     "c:\\UnrealTournament\\System\\UnrealTournament.exe",
     {"System", "UnrealTournament.exe"},
     "Your UT path appears to be invalid.  Would you like to Search forfor UT",
     "Search For UT",
     "System",
     {"system", "shot*.bmp"},
     {"system", "shot*.png"},
     {"system", "Screenshots", "shot*.png"},
     "UnrealTournament",
     "c:\\UnrealTournament",
     "13240",
     "Unreal Tournament",
     {".utpg", ".loki/ut"},
     {"ut-bin*", "unrealtournament*", "ut"}},
});
inline constexpr int kEditionCount = static_cast<int>(kEditions.size());

// With no edition selected the screenshots are listed where UT2003 keeps them, in the system
// folder.
inline constexpr GameEdition kEditionListedWhenNoneSelected = 1;

// The edition at a selector index, or nullptr for -1 and anything outside the table.
const Edition* editionAt(GameEdition index);

// Joins a two-part relative path of the table with the native separator.
std::string joined(const std::array<std::string_view, 2>& parts);

// The edition whose screenshot folder a selection stands for: the selected edition's own, or
// kEditionListedWhenNoneSelected's when none (or no edition of the table) is selected.
const Edition& screenshotEditionFor(GameEdition edition);

// The listing mask below the game folder: UT2004 lists its ScreenShots folder, UT2003 and UT their
// system folder, and so does a selection of none.
std::string screenshotMaskFor(GameEdition edition);

// Every mask a conversion run lists, in listing order: the bitmap mask above, then the PNG
// screenshots beside the bitmaps, then the edition's further PNG folder when it has one.
std::vector<std::string> screenshotMasksFor(GameEdition edition);

} // namespace pelmorra
