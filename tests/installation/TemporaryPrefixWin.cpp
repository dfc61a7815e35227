// Drive letters of the tests' own: Windows's are the system's, and the program takes them as they
// are (DrivePaths gives every path back unchanged), so a test's drive C: is a folder it names.
#include "InstallationFixture.h"

#include <cctype>
#include <functional>
#include <stdexcept>

#include <windows.h>

namespace pelmorra::test {

namespace {

// "X:\rest" becomes the folder that drive X: stands for, followed by "\rest"; any other text is
// a native path, as the program's own DrivePaths takes it.
class DrivesInFolders : public DrivePaths {
public:
    explicit DrivesInFolders(std::function<std::string(char)> folderOf)
        : DrivePaths(std::string()), folderOf_(std::move(folderOf))
    {}

    std::string toNative(std::string_view windowsPath) const override
    {
        if (windowsPath.size() < 2 || windowsPath[1] != ':' ||
            !std::isalpha(static_cast<unsigned char>(windowsPath[0])))
            return DrivePaths::toNative(windowsPath);
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])));
        return folderOf_(letter) + std::string(windowsPath.substr(2));
    }

private:
    std::function<std::string(char)> folderOf_;
};

// A drive letter no volume has, from the end of the alphabet.
char unusedDriveLetter()
{
    const DWORD used = ::GetLogicalDrives();
    for (char letter = 'z'; letter > 'c'; --letter)
        if ((used & (1u << (letter - 'a'))) == 0)
            return letter;
    throw std::runtime_error("every drive letter is in use");
}

} // namespace

std::unique_ptr<DrivePaths> prefixDrives(const std::string& prefix)
{
    makeFolders(driveFolder(prefix, 'c'));
    return std::make_unique<DrivesInFolders>([prefix](char letter) { return driveFolder(prefix, letter); });
}

std::string driveFolder(const std::string& prefix, char letter)
{
    return prefix + "\\drive_" + letter;
}

MissingDriveC::MissingDriveC()
{
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(unusedDriveLetter())));
    driveC_ = std::string{letter, ':'};
    outermost_ = driveC_ + "\\";
    drives_ = std::make_unique<DrivesInFolders>([drive = driveC_](char c) {
        return c == 'c' ? drive : std::string{static_cast<char>(std::toupper(static_cast<unsigned char>(c))), ':'};
    });
}

void MissingDriveC::makeAllButTheDrive() const {}

} // namespace pelmorra::test
