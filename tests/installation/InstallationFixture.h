#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "installation/InstallationView.h"
#include "platform/WinePrefix.h"

#include "Doubles.h"
#include "TestFiles.h"

// A stand-in for the main window's controls and a throw-away Wine prefix, for the installation
// tests; the message boxes and the registry come from the shared doubles.
namespace pelmorra::test {

// The window's controls with the selector rule; each handler run is logged as
// "RadioGroupVersionClick 2" or "RadioGroupOptionClick 0". Starts as the window is designed.
class FakeView : public InstallationView {
public:
    explicit FakeView(EventLog& log) : log_(log) {}

    std::string gameFolder;
    std::string destination;
    int editionIndex = 0;
    int option = 0;
    bool rename = false;
    bool autoUpdate = false;
    bool choosable = true;
    ConversionChoices conversionChoices;

    std::string gameFolderText() const override { return gameFolder; }
    void setGameFolderText(const std::string& text) override { gameFolder = text; }
    std::string destinationText() const override { return destination; }
    void setDestinationText(const std::string& text) override { destination = text; }
    GameEdition edition() const override { return editionIndex; }
    void setEdition(int index) override { select(editionIndex, index, kEditionCount - 1, "RadioGroupVersionClick"); }
    int conversionMode() const override { return option; }
    void setConversionMode(int index) override
    {
        select(option, index, kConversionModeCount - 1, "RadioGroupOptionClick");
    }
    bool renameChecked() const override { return rename; }
    void setRenameChecked(bool checked) override { rename = checked; }
    bool autoUpdateChecked() const override { return autoUpdate; }
    void setAutoUpdateChecked(bool checked) override { autoUpdate = checked; }
    void refreshEditionDisplay() override { log_.push_back("RadioGroupVersionClick " + std::to_string(editionIndex)); }
    void setInstallationChoosable(bool value) override { choosable = value; }
    ConversionChoices choices() const override { return conversionChoices; }
    void setChoices(const ConversionChoices& value) override { conversionChoices = value; }

private:
    void select(int& current, int index, int lastItem, const char* handler)
    {
        index = std::clamp(index, -1, lastItem);
        const bool changed = index != current;
        current = index;
        if (changed && index != -1)
            log_.push_back(std::string(handler) + " " + std::to_string(index));
    }

    EventLog& log_;
};

// The system's half of the drive letters below (TemporaryPrefixPosix.cpp, TemporaryPrefixWin.cpp).
// Sets up drive C: in a prefix folder that exists, and gives the prefix's drive letters.
std::unique_ptr<DrivePaths> prefixDrives(const std::string& prefix);
// The folder a drive letter of the prefix stands for, without a trailing separator.
std::string driveFolder(const std::string& prefix, char letter);

// A Wine prefix below a temporary folder, with drive C: linked to drive_c as Wine sets it up. On
// Windows, whose drive letters are the system's own, the same folders with drive letters of the
// tests' own: each drive X: stands for the prefix's drive_x folder.
class TemporaryPrefix {
public:
    TemporaryPrefix();

    const std::string& path() const { return path_; }
    // The folder drive C: stands for, without a trailing separator.
    std::string driveC() const { return driveFolder(path_, 'c'); }
    // A place on a drive as the drive letters give it: onDrive('c', "UT2004/") is
    // <driveC()>/UT2004/, "/" read as the separator. A drive other than C: is not there.
    std::string onDrive(char letter, std::string_view relative) const;
    const DrivePaths& drives() const { return *drives_; }
    // Copies user.reg and system.reg of the test fixtures into the prefix.
    void installFixtureRegistry() const;

private:
    TempFolder root_;
    std::string path_;
    std::unique_ptr<DrivePaths> drives_;
};

// Drive letters whose drive C: is not there: a Wine prefix that is not made yet (the default
// ~/.wine of a new home); on Windows drive letters of the tests' own that put C: on a letter no
// volume has.
class MissingDriveC {
public:
    MissingDriveC();

    const DrivePaths& drives() const { return *drives_; }
    // Where drive C: would be, without a trailing separator.
    const std::string& driveC() const { return driveC_; }
    // The outermost folder on the way to drive C: that is missing: the prefix; the drive's root on
    // Windows.
    const std::string& outermostMissing() const { return outermost_; }
    // Makes every folder on the way to drive C: but the drive itself: the prefix's dosdevices
    // folder (nothing on Windows).
    void makeAllButTheDrive() const;

private:
    TempFolder home_;
    std::string driveC_;
    std::string outermost_;
    std::unique_ptr<DrivePaths> drives_;
};

// Creates a folder and the missing folders above it.
void makeFolders(const std::string& path);

// Reads a test fixture file.
std::string fixture(const std::string& name);

} // namespace pelmorra::test
