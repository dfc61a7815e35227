#pragma once

#include "installation/SettingsView.h"

namespace pelmorra {

// The main window as the installation and settings operations see it: its settings, and the two
// things they do to the window beyond them.
class InstallationView : public virtual SettingsView {
public:
    // Runs RadioGroupVersionClick for the edition selected now (icon, Search caption, option 0 caption).
    virtual void refreshEditionDisplay() = 0;
    // Enables RadioGroupVersion and EditUTDir and shows ButtonSearch, or disables and hides them.
    virtual void setInstallationChoosable(bool choosable) = 0;
};

} // namespace pelmorra
