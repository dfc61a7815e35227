#pragma once

#include <string>

#include "installation/Editions.h"
#include "installation/FurtherPlaces.h"
#include "installation/InstallationView.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/WinePrefix.h"

// Finding the game folder: around the program itself, from the games' file-association commands
// in the registry, or in the editions' default install folders; and confirming it with the user.
namespace pelmorra {

// Looks for a game installation around the program's own folder: editions 2, 1, 0 in turn, check A
// (the game's executable below the program's folder: the game folder is that folder, separator
// kept) before check B (the executable beside the program: the game folder is the parent, without
// separator). The last hit wins. Refreshes the edition display, makes the installation choosable
// exactly when nothing was found, and returns whether something was.
bool DetectOwnInstallation(InstallationView& view, const std::string& programFolder);

// The game folder (Windows text, "\" separators) that an edition's file-association command names:
// the command up to and including its second-to-last backslash, with a quote standing before the
// folder dropped. Empty when the command holds fewer than two backslashes (no usable folder).
std::string FolderOfAssociationCommand(const std::string& command);

// Looks up the selected edition: its file-association command in the registry, else its default
// install folder when the edition's executable exists there. On success writes the game folder text
// (native path) and returns true; otherwise changes nothing. A registry value of a non-text type
// throws and the default folder is not tried.
bool LocateInstallation(SettingsView& view, ClassesRootRegistry& registry, const DrivePaths& drives);

// Start-up check of the stored game folder (a native install that FurtherInstallations finds passes
// it too, having no Windows executable to check for), then the search over the editions with a question for
// each folder found, until one is accepted. Within an edition the folder LocateInstallation finds is
// offered first, then each further installation (FurtherInstallations) not offered yet, in order.
// When none is accepted, conversion option 0 is selected and the last folder offered stays.
void ConfirmInstallation(SettingsView& view, ClassesRootRegistry& registry, const DrivePaths& drives, Dialogs& dialogs,
                         bool settingsFileExisted, const DiscoveryPlaces& places = {});

// Looks up the selected edition (LocateInstallation), and when that finds nothing takes the first
// further installation. On success writes the game folder text and returns true.
bool FindInstallation(SettingsView& view, ClassesRootRegistry& registry, const DrivePaths& drives,
                      const DiscoveryPlaces& places = {});

// The Search button: looks up the selected edition, and when that finds nothing takes the first
// further installation; on success the destination becomes the game folder's ScreenShots
// sub-folder, otherwise an information box says nothing was found.
void SearchButtonClick(SettingsView& view, ClassesRootRegistry& registry, const DrivePaths& drives, Dialogs& dialogs,
                       const DiscoveryPlaces& places = {});

// The question that offers a folder found for an edition during the start-up search.
std::string FoundQuestion(GameEdition edition, const std::string& folder);

// The caption of the first conversion option after a change of edition: edition 0 turns every
// "System" (any case) into "ScreenShots", any other index every "ScreenShots" (any case) into "System".
std::string OptionZeroCaption(const std::string& current, int edition);

} // namespace pelmorra
