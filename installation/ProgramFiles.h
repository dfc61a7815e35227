#pragma once

#include <string>

// Where the program keeps its own files: the settings file and the readme. A portable copy (an
// unpacked folder, a copy in a game's folder) keeps both beside its executable; an installed copy
// (installed under a prefix: /usr, /usr/local, ~/.local) keeps its settings in the configuration
// folder of whoever runs it, root included, and finds its readme in the installed documentation
// folder.
namespace pelmorra {

// What decides where the settings file lives.
struct SettingsPlaceFacts {
    // The settings file beside the executable (SettingsFilePath).
    std::string besideExecutable;
    // Whether the executable's folder lets this user create and write files.
    bool folderWritable = false;
    // Whether the settings file already exists beside the executable.
    bool fileExists = false;
    // Where this user's programs keep their settings (userConfigurationFolder: ~/.config,
    // %APPDATA% on Windows); empty when there is none.
    std::string configurationFolder;
    // Whether the executable is an installed copy: its installed readme lies beside its folder
    // (<prefix>/share/doc/pelmorra/ for <prefix>/bin/).
    bool installed = false;
};

// For an installed copy, always the file name in <configuration folder>/Pelmorra/: a file beside
// an installed executable (one that root wrote into /usr/bin, say) is never used. For a portable
// copy, the settings file beside the executable when its folder is writable or already holds the
// file, otherwise the one in <configuration folder>/Pelmorra/. Without a configuration folder it
// stays beside the executable (and saving then reports that it cannot write there).
std::string ChooseSettingsFile(const SettingsPlaceFacts& facts);

// The settings file of the executable, decided from the file system and the environment as they
// are now. Loading and saving (and anything else that looks for the settings) use this one rule.
std::string SettingsFileLocation(const std::string& executablePath);

// The readme beside the executable, named like it with ".txt".
std::string ReadmeBesideExecutable(const std::string& executablePath);
// The same name in the documentation folder of an installation: <prefix>/share/doc/pelmorra/
// for an executable in <prefix>/bin/, with no "bin/.." in it.
std::string ReadmeInstalled(const std::string& executablePath);
// The readme beside the executable when it is there, else the installed one when that is there,
// else the one beside the executable (whose absence the opener then reports).
std::string ReadmeLocation(const std::string& executablePath);

} // namespace pelmorra
