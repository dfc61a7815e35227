#pragma once

#include <string>

// Where the program keeps its own files: the settings file and the readme. A copy in a game's
// folder keeps both beside its executable; an installed copy (in /usr or /usr/local, where a
// player cannot write) keeps its settings in the player's configuration folder and finds its
// readme in the installed documentation folder.
namespace pelmorra {

// What decides where the settings file lives.
struct SettingsPlaceFacts {
    // The settings file beside the executable (SettingsFilePath).
    std::string besideExecutable;
    // Whether the executable's folder lets this user create and write files.
    bool folderWritable = false;
    // Whether the settings file already exists beside the executable.
    bool fileExists = false;
    // $XDG_CONFIG_HOME and $HOME; empty when unset.
    std::string xdgConfigHome;
    std::string home;
};

// The settings file beside the executable when its folder is writable or already holds the file;
// otherwise the same file name in <config>/Pelmorra/, where <config> is $XDG_CONFIG_HOME when that
// is an absolute path, else ~/.config. Without any configuration folder it stays beside the
// executable (and saving then reports that it cannot write there).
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
