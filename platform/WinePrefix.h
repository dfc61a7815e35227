#pragma once

#include <string>
#include <string_view>

namespace pelmorra {

// The user's Wine prefix: $WINEPREFIX when set and not empty, else ~/.wine. On Windows there is
// none: empty.
std::string defaultWinePrefix();

// The user's home folder: $HOME (on Windows %USERPROFILE%); empty when it is not set.
std::string homeFolder();

// A folder named by an environment variable such as XDG_DATA_HOME: its value when that is an
// absolute path (on Windows one with a drive letter or a UNC path), else empty (unset, empty and
// relative values are ignored, as the XDG rules say).
std::string environmentFolder(const char* variable);

// Where this user's programs keep their settings: $XDG_CONFIG_HOME when it is an absolute path,
// else .config in the home folder when $HOME is an absolute path. On Windows the roaming
// application data folder: %APPDATA% when it is an absolute path, else the folder the system
// names for it. Empty when there is none.
std::string userConfigurationFolder();

// Turns Windows drive-letter paths into native paths through a Wine prefix. On Windows they are
// native already: toNative gives every path back unchanged. Tests put their own drive letters in
// place by overriding toNative.
class DrivePaths {
public:
    explicit DrivePaths(std::string prefix);
    virtual ~DrivePaths() = default;
    DrivePaths(const DrivePaths&) = default;
    DrivePaths& operator=(const DrivePaths&) = default;

    // "X:\a\b\" becomes the target of <prefix>/dosdevices/x: (normally <prefix>/drive_c) followed by
    // "a/b/"; a trailing separator is kept. A text that is no drive-letter path comes back unchanged,
    // taken as a native path.
    virtual std::string toNative(std::string_view windowsPath) const;

    const std::string& prefix() const { return prefix_; }

private:
    std::string prefix_;
};

} // namespace pelmorra
