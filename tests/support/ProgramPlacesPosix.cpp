// The program's places on POSIX: permission bits and symbolic links.
#include "ProgramPlaces.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

namespace pelmorra::test {

std::string absolutePath(std::string_view fromRoot)
{
    // POSIX paths from the root need no drive, so the text is returned as given.
    return std::string(fromRoot);
}

const char* configurationFolderVariable()
{
    return "XDG_CONFIG_HOME";
}

bool closeFolder(const std::string& path)
{
    // 0555 keeps read and search for everybody and removes every write bit. A failing chmod
    // throws, so this returns only true.
    if (::chmod(path.c_str(), 0555) != 0)
        throw std::runtime_error("chmod " + path);
    return true;
}

void openFolder(const std::string& path)
{
    if (::chmod(path.c_str(), 0755) != 0)
        throw std::runtime_error("chmod " + path);
}

bool makeSymbolicLink(const std::string& target, const std::string& link, bool folder)
{
    // These std::filesystem calls throw on failure, so false never comes back from here.
    if (folder)
        std::filesystem::create_directory_symlink(target, link);
    else
        std::filesystem::create_symlink(target, link);
    return true;
}

bool isSymbolicLink(const std::string& path)
{
    std::error_code error;
    // The error_code form makes a missing path read as false instead of throwing.
    return std::filesystem::is_symlink(path, error);
}

bool dotDotFollowsFolderLinks()
{
    return true;
}

} // namespace pelmorra::test
