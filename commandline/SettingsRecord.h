#pragma once

#include "conversion/ConversionRun.h"
#include "installation/InstallationView.h"

#include <algorithm>
#include <functional>
#include <string>

namespace pelmorra {

// The window's six settings and the player's choices held in plain fields, for a run without a window: loaded as the
// window loads them (InstallationView), then read by the conversion core (ConversionHost).
class SettingsRecord : public InstallationView, public ConversionHost {
public:
    std::string gameFolder;
    std::string destination;
    int editionIndex = 0;
    int mode = 0;
    bool rename = false;
    bool autoUpdate = false;
    ConversionChoices conversionChoices;
    // Where the progress texts go.
    std::function<void(const std::string&)> onProgress;

    std::string gameFolderText() const override { return gameFolder; }
    void setGameFolderText(const std::string& text) override { gameFolder = text; }
    std::string destinationText() const override { return destination; }
    void setDestinationText(const std::string& text) override { destination = text; }
    GameEdition edition() const override { return editionIndex; }
    void setEdition(int index) override { editionIndex = std::clamp(index, -1, 2); }
    int conversionMode() const override { return mode; }
    void setConversionMode(int index) override { mode = std::clamp(index, -1, 2); }
    bool renameChecked() const override { return rename; }
    void setRenameChecked(bool checked) override { rename = checked; }
    bool autoUpdateChecked() const override { return autoUpdate; }
    void setAutoUpdateChecked(bool checked) override { autoUpdate = checked; }
    // One override serves both: what the settings load and what the conversion reads.
    ConversionChoices choices() const override { return conversionChoices; }
    void setChoices(const ConversionChoices& choices) override { conversionChoices = choices; }
    void refreshEditionDisplay() override {}
    void setInstallationChoosable(bool) override {}

    std::string destinationFolderText() const override { return destination; }
    void setDestinationFolderText(const std::string& text) override { destination = text; }
    int gameEdition() const override { return editionIndex; }
    bool renameWithTimestamp() const override { return rename; }
    void showProgress(const std::string& text) override
    {
        if (onProgress)
            onProgress(text);
    }
    void showStatus(const std::string&) override {}
};

} // namespace pelmorra
