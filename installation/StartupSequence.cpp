#include "installation/StartupSequence.h"

#include "installation/Discovery.h"
#include "installation/Settings.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace pelmorra {

void RunStartupSequence(InstallationView& view, Dialogs& dialogs, ClassesRootRegistry& registry,
                        const DrivePaths& drives, const std::string& executablePath,
                        const std::function<void()>& autoUpdateCheck, const DiscoveryPlaces& places)
{
    // Noted before loading: without a settings file there is no stored folder worth checking.
    const bool settingsFileExisted = fs::fileExists(SettingsFilePath(executablePath));
    view.setConversionMode(0);
    LoadSettings(view, dialogs, executablePath, drives);
    if (view.autoUpdateChecked() && autoUpdateCheck)
        autoUpdateCheck();
    if (!DetectOwnInstallation(view, paths::folderPart(executablePath)))
        ConfirmInstallation(view, registry, drives, dialogs, settingsFileExisted, places);
    view.setGameFolderText(paths::withTrailingSeparator(view.gameFolderText()));
    if (view.destinationText().empty())
        view.setDestinationText(view.gameFolderText() + "ScreenShots" + paths::kSeparator);
}

} // namespace pelmorra
