#include "InstallationFixture.h"

#include <filesystem>

namespace pelmorra::test {

TemporaryPrefix::TemporaryPrefix() : path_(root_.path() + "wine"), drives_(path_)
{
    makeFolders(path_ + "/drive_c");
    makeFolders(path_ + "/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", path_ + "/dosdevices/c:");
}

void TemporaryPrefix::installFixtureRegistry() const
{
    writeFile(path_ + "/user.reg", fixture("user.reg"));
    writeFile(path_ + "/system.reg", fixture("system.reg"));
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
