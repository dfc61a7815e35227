/*
 * Brings a view into its working state at start-up in two forms. The windowed form loads the
 * settings, runs the update check when enabled, and asks for the installation only when
 * DetectOwnInstallation reports none. The windowless form loads through a Dialogs double that
 * answers nothing, and it only detects. Both set the conversion mode to item 0 before loading and
 * normalise the folder texts last.
 */
#include "installation/StartupSequence.h"

#include "installation/Discovery.h"
#include "installation/ProgramFiles.h"
#include "installation/Settings.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace pelmorra {

namespace {

void normaliseFolderTexts(InstallationView& view)
{
    // The game folder gets its trailing separator first because the default destination is built
    // by plain concatenation onto it: game folder G becomes G plus separator, then an empty
    // destination becomes that text plus "ScreenShots" and a separator.
    view.setGameFolderText(paths::withTrailingSeparator(view.gameFolderText()));
    if (view.destinationText().empty())
        view.setDestinationText(view.gameFolderText() + "ScreenShots" + paths::kSeparator);
}

// Nobody to ask: every question goes unanswered, as if its box were closed.
class NoQuestions : public Dialogs {
public:
    Answer confirm(const std::string&) override { return Answer::None; }
    void error(const std::string&) override {}
    void information(const std::string&) override {}
    void list(const std::string&) override {}
    void errorReport(const std::string&) override {}
    std::optional<std::string> pickFolder(const std::string&) override { return std::nullopt; }
};

} // namespace

void RunStartupSequence(InstallationView& view, Dialogs& dialogs, ClassesRootRegistry& registry,
                        const DrivePaths& drives, const std::string& executablePath,
                        const std::function<void()>& autoUpdateCheck, const DiscoveryPlaces& places)
{
    // Noted before loading: without a settings file there is no stored folder worth checking.
    const bool settingsFileExisted = fs::fileExists(SettingsFileLocation(executablePath));
    // The mode starts from the first item whatever the view held. By the selector rule, moving
    // from another index runs the option's change handler.
    view.setConversionMode(0);
    LoadSettings(view, dialogs, executablePath, drives);
    // Read after loading, so the stored checkbox decides; an empty function skips the check.
    if (view.autoUpdateChecked() && autoUpdateCheck)
        autoUpdateCheck();
    // The confirmation runs only when no own installation is found, and it is told whether a
    // settings file existed before loading.
    if (!DetectOwnInstallation(view, paths::folderPart(executablePath)))
        ConfirmInstallation(view, registry, drives, dialogs, settingsFileExisted, places);
    normaliseFolderTexts(view);
}

void LoadSettingsWithoutQuestions(InstallationView& view, const DrivePaths& drives, const std::string& executablePath)
{
    NoQuestions nobody;
    view.setConversionMode(0);
    LoadSettings(view, nobody, executablePath, drives);
    DetectOwnInstallation(view, paths::folderPart(executablePath));
    normaliseFolderTexts(view);
}

} // namespace pelmorra
