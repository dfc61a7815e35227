// On Windows there is no Wine prefix: drive letters are the system's own.
#include "platform/WinePrefix.h"

#include "platform/WideText.h"

#include <windows.h>

#include <shlobj.h>

namespace pelmorra {

namespace {

// The variable's value; empty when it is not set.
std::string environmentValue(const char* variable)
{
    const std::wstring name = wide::fromUtf8(variable);
    std::wstring value(256, L'\0');
    DWORD length = ::GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length >= value.size()) {
        value.resize(length);
        length = ::GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    }
    if (length == 0 || length >= value.size())
        return {};
    value.resize(length);
    return wide::toUtf8(value);
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// "C:\..." or "\\server\share\...": a path that names its drive or share.
bool isAbsolute(std::string_view path)
{
    const bool drive = path.size() >= 3 && ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')) &&
                       path[1] == ':' && isSeparator(path[2]);
    const bool unc = path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
    return drive || unc;
}

} // namespace

std::string defaultWinePrefix()
{
    return {};
}

std::string homeFolder()
{
    return environmentValue("USERPROFILE");
}

std::string environmentFolder(const char* variable)
{
    std::string value = environmentValue(variable);
    return isAbsolute(value) ? value : std::string();
}

std::string userConfigurationFolder()
{
    // Windows sets %APPDATA% from the known folder when the user logs on; a process started with
    // another one (by a portable launcher, say) keeps its settings there.
    if (std::string folder = environmentFolder("APPDATA"); !folder.empty())
        return folder;
    PWSTR folder = nullptr;
    std::string result;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
        result = wide::toUtf8(folder);
    ::CoTaskMemFree(folder);
    return result;
}

DrivePaths::DrivePaths(std::string prefix) : prefix_(std::move(prefix)) {}

std::string DrivePaths::toNative(std::string_view windowsPath) const
{
    return std::string(windowsPath);
}

} // namespace pelmorra
