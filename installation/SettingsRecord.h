#pragma once

#include "installation/SettingsView.h"

#include <algorithm>
#include <string>

namespace pelmorra {

// The six settings and the player's choices in plain fields: for the command line, which has no
// window, for a copy of the window's settings that another thread reads, and for tests.
class SettingsRecord : public virtual SettingsView {
public:
    // The last item of the conversion option selector.
    static constexpr int kLastConversionMode = kConversionModeCount - 1;

    std::string gameFolder;
    std::string destination;
    int editionIndex = 0;
    int mode = 0;
    bool rename = false;
    bool autoUpdate = false;
    ConversionChoices conversionChoices;

    SettingsRecord() = default;
    // A copy of what another view holds now.
    explicit SettingsRecord(const SettingsView& view)
        : gameFolder(view.gameFolderText()), destination(view.destinationText()), editionIndex(view.edition()),
          mode(view.conversionMode()), rename(view.renameChecked()), autoUpdate(view.autoUpdateChecked()),
          conversionChoices(view.choices())
    {}

    std::string gameFolderText() const override { return gameFolder; }
    void setGameFolderText(const std::string& text) override { gameFolder = text; }
    std::string destinationText() const override { return destination; }
    void setDestinationText(const std::string& text) override { destination = text; }
    GameEdition edition() const override { return editionIndex; }
    void setEdition(int index) override { editionIndex = std::clamp(index, kNoEdition, kEditionCount - 1); }
    int conversionMode() const override { return mode; }
    void setConversionMode(int index) override { mode = std::clamp(index, -1, kLastConversionMode); }
    bool renameChecked() const override { return rename; }
    void setRenameChecked(bool checked) override { rename = checked; }
    bool autoUpdateChecked() const override { return autoUpdate; }
    void setAutoUpdateChecked(bool checked) override { autoUpdate = checked; }
    ConversionChoices choices() const override { return conversionChoices; }
    void setChoices(const ConversionChoices& choices) override { conversionChoices = choices; }
};

} // namespace pelmorra
