/*
 * Builds a fake player home inside a temporary folder. It makes Wine prefixes, places edition
 * executables where the search looks for them, and copies fixture files with their placeholders
 * rewritten to point into the home.
 */
#include "FakeHome.h"

#include <filesystem>

#include "InstallationFixture.h"
#include "platform/Paths.h"

namespace pelmorra::test {

namespace {

std::string replaced(std::string text, const std::string& placeholder, const std::string& value)
{
    // The search resumes after the inserted value, so a value that contains the placeholder is not
    // replaced again. For example, "@HOME@/a:@HOME@" with "/t/home" becomes "/t/home/a:/t/home".
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

FakeHome::FakeHome() : home_(root_ / "home")
{
    makeFolders(home_);
}

std::string FakeHome::prefix(const std::string& path) const
{
    makeFolders(path + "/drive_c");
    makeFolders(path + "/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", path + "/dosdevices/c:");
    return path;
}

std::string FakeHome::game(const std::string& folder, GameEdition edition) const
{
    // editionAt must return a row, so the edition has to be a valid index. The file only needs to
    // exist, and "MZ" is just its content.
    write(folder + "/" + joined(editionAt(edition)->storedCheck), "MZ");
    return folder;
}

void FakeHome::put(const std::string& path, const std::string& fixtureName, const std::string& library) const
{
    // @HOME@ is replaced first, then the literal /home/player path, then @LIBRARY@, which stays
    // empty unless a library is given.
    const std::string text = replaced(fixture("homes/" + fixtureName), "@HOME@", home_);
    write(path, replaced(replaced(text, "/home/player", home_), "@LIBRARY@", library));
}

void FakeHome::write(const std::string& path, const std::string& text) const
{
    // The parent folders are made first, so a file can be written at any depth of the fake home.
    makeFolders(paths::folderPart(path));
    writeFile(path, text);
}

} // namespace pelmorra::test
