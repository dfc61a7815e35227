#pragma once

#include <string>

#include "installation/ConversionChoices.h"
#include "installation/Editions.h"

namespace pelmorra {

// The main window's controls that hold the game folder, the destination and the selections, as the
// installation and settings operations see them. The window implements it over its widgets.
//
// Selector rule for setEdition and setConversionMode: the value is clamped to -1..2; when it differs
// from the current index the selector's change handler runs (RadioGroupVersionClick,
// RadioGroupOptionClick) exactly as for a user's click; the current value runs nothing.
class InstallationView {
public:
    virtual ~InstallationView() = default;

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

    // Runs RadioGroupVersionClick for the edition selected now (icon, Search caption, option 0 caption).
    virtual void refreshEditionDisplay() = 0;
    // Enables RadioGroupVersion and EditUTDir and shows ButtonSearch, or disables and hides them.
    virtual void setInstallationChoosable(bool choosable) = 0;
};

} // namespace pelmorra
