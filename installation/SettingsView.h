#pragma once

#include "installation/ConversionChoices.h"
#include "installation/Editions.h"

#include <array>
#include <string>
#include <string_view>

namespace pelmorra {

// The conversion option selector's items (RadioGroupOption) in item order, by the names the
// command line gives them: a JPEG beside the screenshot, a JPEG in the destination folder, the
// screenshot moved unchanged to the destination folder.
inline constexpr std::array<std::string_view, 3> kConversionModeNames{"beside", "destination", "move"};
inline constexpr int kConversionModeCount = static_cast<int>(kConversionModeNames.size());

// The six settings of the main window and the player's choices beside them, one name each, as
// every part of the program reads and writes them: the settings file, the installation
// discovery, the conversion run, the watch and the command line. The window implements it over
// its controls (the control each one shows is named below); SettingsRecord holds them in plain
// fields.
//
// Selector rule for setEdition and setConversionMode: the value is clamped to -1..the last item;
// when it differs from the current index the selector's change handler runs
// (RadioGroupVersionClick, RadioGroupOptionClick) exactly as for a user's click; the current value
// runs nothing.
class SettingsView {
public:
    virtual ~SettingsView() = default;

    virtual std::string gameFolderText() const = 0; // EditUTDir
    virtual void setGameFolderText(const std::string& text) = 0;
    virtual std::string destinationText() const = 0; // EditDropDirectory
    virtual void setDestinationText(const std::string& text) = 0;

    virtual GameEdition edition() const = 0; // RadioGroupVersion item index
    virtual void setEdition(int index) = 0;
    virtual int conversionMode() const = 0; // RadioGroupOption item index
    virtual void setConversionMode(int index) = 0;

    virtual bool renameChecked() const = 0; // CheckBoxRename
    virtual void setRenameChecked(bool checked) = 0;
    virtual bool autoUpdateChecked() const = 0; // cbxAutoUpdateCheck
    virtual void setAutoUpdateChecked(bool checked) = 0;

    // The choices beside the six settings; a view without them keeps the defaults.
    virtual ConversionChoices choices() const { return {}; }
    virtual void setChoices(const ConversionChoices&) {}
};

} // namespace pelmorra
