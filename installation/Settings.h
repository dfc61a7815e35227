#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "installation/InstallationView.h"
#include "platform/Dialogs.h"
#include "platform/WinePrefix.h"

// The six settings in the INI file beside the executable (or, installed, in the configuration folder),
// and beside them the player's choices (ConversionChoices), each written only once it differs from
// its default, so that the file of a player who never made a choice stays as it was.
namespace pelmorra {

// The executable's file name cut at its first ".", every character after the first in lower case:
// ".../Pelmorra" -> "Pelmorra", ".../MY.TOOL.exe" -> "My".
std::string ApplicationTitle(const std::string& executablePath);
// The executable's path with its extension replaced by ".INI" (appended when it has none).
std::string SettingsFilePath(const std::string& executablePath);
// The application title followed by " Settings".
std::string SettingsSectionName(const std::string& executablePath);

// An integer as the profile readers decode it: leading blanks, an optional sign, then decimal digits,
// or hexadecimal digits after "$", "0x" or "0X". Anything that is not wholly such an integer, or does
// not fit 32 bits, is nothing. Kept apart from text::parseDecimal: the settings file allows blanks,
// hexadecimal and all 32 bits, where the version text allows a bare decimal int only.
std::optional<int> ParseProfileInteger(std::string_view text);

// The game folder a missing "UT Dir" stands for: C:\UT2004\ of the Wine prefix.
std::string DefaultGameFolder(const DrivePaths& drives);

// LoadSettings and SaveSettings find the file with SettingsFileLocation (installation/ProgramFiles.h):
// beside the executable, or in the player's configuration folder for an installed program.

// Reads the settings file into the view when it exists, with the destination folder's creation
// question. A failure to create the folder from an empty text propagates and ends the loading.
void LoadSettings(SettingsView& view, Dialogs& dialogs, const std::string& executablePath, const DrivePaths& drives);

// Writes the six keys in their order, then the choices that differ from their defaults or are in the
// file already; throws pelmorra::Error("Unable to write to <path>") at the
// first key that cannot be written, later keys are not written.
void SaveSettings(const SettingsView& view, const std::string& executablePath);

// Focus leaves the destination field: offers to create a folder that does not exist.
void DestinationExit(SettingsView& view, Dialogs& dialogs);

// Creates a folder with all missing folders above it; whether that worked is not checked. An empty
// path throws pelmorra::Error("Unable to create directory").
void CreateFolder(const std::string& path);

} // namespace pelmorra
