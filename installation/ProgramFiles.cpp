/*
 * Works out where the program's own settings file and readme live, from the executable's path and
 * the file system as they are now. SettingsFileLocation gathers the facts and hands them to
 * ChooseSettingsFile. Whether a copy counts as installed depends on ReadmeInstalled, so the
 * readme's path also decides where the settings go.
 */
#include "installation/ProgramFiles.h"

#include "installation/Settings.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/WinePrefix.h"

#ifndef PELMORRA_DOC_FROM_BIN
// This is the way from the executable's folder to the installed documentation folder. A build can
// define another.
#define PELMORRA_DOC_FROM_BIN "../share/doc/pelmorra"
#endif

namespace pelmorra {

std::string ChooseSettingsFile(const SettingsPlaceFacts& facts)
{
    // A portable copy keeps its settings beside itself when it can write there or already has the
    // file there. An installed copy never takes this branch, even when its folder is writable.
    if (!facts.installed && (facts.folderWritable || facts.fileExists))
        return facts.besideExecutable;
    if (facts.configurationFolder.empty())
        return facts.besideExecutable;
    // On Linux, with a configuration folder "/home/a/.config" and "…/pelmorra.INI" beside the
    // executable, this gives "/home/a/.config/Pelmorra/pelmorra.INI".
    return paths::withTrailingSeparator(facts.configurationFolder) + "Pelmorra" + paths::kSeparator +
           paths::namePart(facts.besideExecutable);
}

std::string SettingsFileLocation(const std::string& executablePath)
{
    SettingsPlaceFacts facts;
    facts.besideExecutable = SettingsFilePath(executablePath);
    facts.folderWritable = fs::directoryWritable(paths::folderPart(executablePath));
    facts.fileExists = fs::fileExists(facts.besideExecutable);
    facts.configurationFolder = userConfigurationFolder();
    // "Installed" means only that the installed readme exists.
    facts.installed = fs::fileExists(ReadmeInstalled(executablePath));
    return ChooseSettingsFile(facts);
}

std::string ReadmeBesideExecutable(const std::string& executablePath)
{
    return paths::replaceExtension(executablePath, ".txt");
}

namespace {

std::string readmeFromBin(const std::string& executablePath)
{
    return paths::folderPart(executablePath) + PELMORRA_DOC_FROM_BIN + paths::kSeparator +
           paths::namePart(ReadmeBesideExecutable(executablePath));
}

} // namespace

std::string ReadmeInstalled(const std::string& executablePath)
{
    // Named without the way up from the executable's folder: the shell shows the address it opens.
    return paths::cleanPath(readmeFromBin(executablePath));
}

std::string ReadmeLocation(const std::string& executablePath)
{
    const std::string beside = ReadmeBesideExecutable(executablePath);
    if (fs::fileExists(beside))
        return beside;
    const std::string installed = ReadmeInstalled(executablePath);
    if (fs::fileExists(installed))
        return installed;
    // Started through a linked folder (/bin standing for /usr/bin), ".." leads elsewhere than the
    // cleaned text: the way up as the kernel takes it.
    const std::string throughBin = readmeFromBin(executablePath);
    // When no readme is found, this hands back the path beside the executable even though that
    // file is missing.
    return fs::fileExists(throughBin) ? throughBin : beside;
}

} // namespace pelmorra
