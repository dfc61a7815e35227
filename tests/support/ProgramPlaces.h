#pragma once

#include <string>
#include <string_view>

// What the tests of the program's own places (its settings file, its readme) take from the
// system: absolute paths, the variable that names the user's configuration folder, folders closed
// to new files and symbolic links, each done the way the system does it (ProgramPlacesPosix.cpp,
// ProgramPlacesWin.cpp).
namespace pelmorra::test {

// An absolute path for a text written from the root with "/": "/x/conf" on POSIX, "C:\x\conf" on
// Windows.
std::string absolutePath(std::string_view fromRoot);

// The environment variable that names the user's configuration folder (userConfigurationFolder):
// XDG_CONFIG_HOME on POSIX, APPDATA on Windows.
const char* configurationFolderVariable();

// Closes an existing folder to new entries, for everybody but the owner's way of opening it again
// (openFolder): no write permission bits on POSIX, which root passes (see asUnprivilegedUser); on
// Windows an access rule that denies adding files and folders to everyone. Whether the folder now
// refuses a new file to the body of asUnprivilegedUser: under Wine running as root the access rule
// becomes POSIX permission bits, which root passes, and then the folder is opened again and false
// comes back.
bool closeFolder(const std::string& path);
// Gives the folder back its usual permissions (inherited access rules on Windows).
void openFolder(const std::string& path);

// Makes a symbolic link at `link` to `target` (a file, or a folder when `folder`); a relative target
// counts from the link's folder. False where the system makes none for this user: Windows without
// the privilege or developer mode, and Wine 8, whose CreateSymbolicLinkW reports success and makes
// nothing.
bool makeSymbolicLink(const std::string& target, const std::string& link, bool folder);
// Whether the path names a symbolic link (itself, not what it leads to).
bool isSymbolicLink(const std::string& path);

// Whether ".." after a linked folder leads to the parent of the link's target (POSIX: the kernel
// follows the link) rather than to the link's own folder (Windows takes "." and ".." off the text
// before the file system sees it).
bool dotDotFollowsFolderLinks();

} // namespace pelmorra::test
