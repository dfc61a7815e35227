// Drive letters as Wine gives them: links in the prefix's dosdevices folder, read by the program's
// own DrivePaths.
#include "InstallationFixture.h"

#include <filesystem>

namespace pelmorra::test {

std::unique_ptr<DrivePaths> prefixDrives(const std::string& prefix)
{
    makeFolders(prefix + "/drive_c");
    makeFolders(prefix + "/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
    return std::make_unique<DrivePaths>(prefix);
}

std::string driveFolder(const std::string& prefix, char letter)
{
    if (letter == 'c')
        return prefix + "/drive_c";
    return prefix + "/dosdevices/" + letter + ":";
}

MissingDriveC::MissingDriveC()
    : driveC_(home_ / ".wine/dosdevices/c:"), outermost_(home_ / ".wine"),
      drives_(std::make_unique<DrivePaths>(home_ / ".wine"))
{}

void MissingDriveC::makeAllButTheDrive() const
{
    makeFolders(outermost_ + "/dosdevices");
}

} // namespace pelmorra::test
