#pragma once

#include <functional>
#include <string>

#include "installation/FurtherPlaces.h"
#include "installation/InstallationView.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/WinePrefix.h"

namespace pelmorra {

// Brings the window's controls into their working state at program start: settings loaded, the
// automatic update check run when enabled, the game folder detected or confirmed, the folder texts
// normalised. An exception escapes at the step where it arose; the caller reports it and the
// remaining steps do not run.
void RunStartupSequence(InstallationView& view, Dialogs& dialogs, ClassesRootRegistry& registry,
                        const DrivePaths& drives, const std::string& executablePath,
                        const std::function<void()>& autoUpdateCheck, const DiscoveryPlaces& places = {});

// The start-up sequence for a run without a window: the same settings loaded into the view (no
// question asked, so a missing destination folder is not created), the installation around the
// program detected, and the folder texts normalised. No update check and no search, which would
// need the user.
void LoadSettingsWithoutQuestions(InstallationView& view, const DrivePaths& drives, const std::string& executablePath);

} // namespace pelmorra
