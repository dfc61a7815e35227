// The running program's path on Windows, from the module table of the process.
#include "platform/ExecutablePath.h"

#include "platform/Paths.h"
#include "platform/WideText.h"

#include <windows.h>

namespace pelmorra {

std::string RunningExecutableFile()
{
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A full buffer may hold a cut path: try again with more room.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
    // A program started by its long form ("\\?\C:\...") is named so; the program's texts take the usual form.
    std::wstring_view view = path;
    if (view.starts_with(L"\\\\?\\UNC\\"))
        return "\\\\" + wide::toUtf8(view.substr(8));
    if (view.starts_with(L"\\\\?\\"))
        view.remove_prefix(4);
    return wide::toUtf8(view);
}

std::string StartedExecutablePath(const std::string&, const std::string& running)
{
    return running;
}

std::string CommandName(const std::string& executablePath)
{
    std::string name = paths::namePart(executablePath);
    if (name.size() > 4 && ::CompareStringOrdinal(wide::fromUtf8(name.substr(name.size() - 4)).c_str(), -1, L".exe", -1,
                                                  TRUE) == CSTR_EQUAL)
        name.resize(name.size() - 4);
    return name;
}

} // namespace pelmorra
