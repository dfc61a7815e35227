/*
 * Sets up a throw-away Wine prefix: a wine folder under a temporary root, whose drive letters come
 * from the system-specific prefixDrives, plus helpers that make folders and read the test fixture
 * files.
 */
#include "InstallationFixture.h"

#include <filesystem>

namespace pelmorra::test {

// root_ is declared before path_, so the temporary folder exists before path_ is built from it.
TemporaryPrefix::TemporaryPrefix() : path_(root_ / "wine")
{
    makeFolders(path_);
    // prefixDrives wants a prefix folder that exists, so the folders are made first.
    drives_ = prefixDrives(path_);
}

std::string TemporaryPrefix::onDrive(char letter, std::string_view relative) const
{
    return driveFolder(path_, letter) + nativePath("/") + nativePath(relative);
}

void TemporaryPrefix::installFixtureRegistry() const
{
    writeFile(path_ + nativePath("/user.reg"), fixture("user.reg"));
    writeFile(path_ + nativePath("/system.reg"), fixture("system.reg"));
}

void makeFolders(const std::string& path)
{
    std::filesystem::create_directories(path);
}

std::string fixture(const std::string& name)
{
    return readFile(std::string(PELMORRA_INSTALLATION_FIXTURES) + "/" + name);
}

} // namespace pelmorra::test
