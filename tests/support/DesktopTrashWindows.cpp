// The Recycle Bin through the shell: each item's name, the folder it was deleted from, and (on
// Windows) the file that keeps it. Wine's shell gives an item's name alone; its bin is the
// freedesktop.org trash of XDG_DATA_HOME, whose info file names the path the item came from.
#include "DesktopTrash.h"
#include "RecycleBin.h"

#include "TestFiles.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <thread>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

namespace pelmorra::test {

namespace {

bool underWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::string utf8Of(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::wstring wideOf(const std::string& text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    out.resize(out.size() - 1);
    return out;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return ::CompareStringOrdinal(wideOf(a).c_str(), -1, wideOf(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::string textOf(STRRET& text, PCUITEMID_CHILD item)
{
    wchar_t buffer[32768];
    return SUCCEEDED(::StrRetToBufW(&text, item, buffer, static_cast<UINT>(std::size(buffer)))) ? utf8Of(buffer) : "";
}

// Wine's bin is kept in the freedesktop.org trash of XDG_DATA_HOME, which Wine reads once for a
// process. A folder of this process's own below the Linux /tmp (its Z: drive), so that the tests
// leave the user's trash alone; its Linux path must hold no ":" (Wine reads the variable as a list).
const std::string& wineDataHome()
{
    static const std::unique_ptr<TempFolder> home = [] {
        auto folder = std::make_unique<TempFolder>("Z:\\tmp");
        std::string unix = folder->path().substr(2); // "Z:" is the root
        std::replace(unix.begin(), unix.end(), '\\', '/');
        while (unix.ends_with('/'))
            unix.pop_back();
        ::SetEnvironmentVariableA("XDG_DATA_HOME", unix.c_str());
        return folder;
    }();
    return home->path();
}

// Wine's Linux path of a Windows path (the function Wine's kernel32 has for it).
std::string unixPathOf(const std::string& path)
{
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = toUnix != nullptr ? toUnix(wideOf(path).c_str()) : nullptr;
    if (unix == nullptr)
        return {};
    std::string out = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
}

// The file of Wine's trash that keeps what came from `path`: the one whose info names its path.
std::optional<std::vector<std::uint8_t>> fromWineTrash(const std::string& path)
{
    const std::size_t slash = path.find_last_of('\\');
    const std::string folder = unixPathOf(path.substr(0, slash));
    if (folder.empty())
        return std::nullopt;
    const std::string unix = folder + (folder.ends_with('/') ? "" : "/") + path.substr(slash + 1);
    const std::string trash = wineDataHome() + "Trash\\";
    if (!entryExists(trash + "info"))
        return std::nullopt;
    for (const std::string& info : namesInEnumerationOrder(trash + "info")) {
        if (!info.ends_with(".trashinfo"))
            continue;
        std::istringstream lines(readFile(trash + "info\\" + info));
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("Path=") && percentDecoded(line.substr(5)) == unix)
                return readBytes(trash + "files\\" + info.substr(0, info.size() - 10));
    }
    return std::nullopt;
}

} // namespace

std::vector<RecycleBinItem> recycleBinItems()
{
    std::vector<RecycleBinItem> found;
    std::thread([&] {
        if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            return;
        IShellFolder* desktop = nullptr;
        PIDLIST_ABSOLUTE binId = nullptr;
        IShellFolder2* bin = nullptr;
        IEnumIDList* items = nullptr;
        if (SUCCEEDED(::SHGetDesktopFolder(&desktop)) &&
            SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &binId)) &&
            SUCCEEDED(desktop->BindToObject(binId, nullptr, IID_IShellFolder2, reinterpret_cast<void**>(&bin))) &&
            bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &items) == S_OK) {
            PITEMID_CHILD item = nullptr;
            while (items->Next(1, &item, nullptr) == S_OK) {
                RecycleBinItem entry;
                STRRET text{};
                if (SUCCEEDED(bin->GetDisplayNameOf(item, SHGDN_NORMAL, &text)))
                    entry.name = textOf(text, item);
                if (SUCCEEDED(bin->GetDisplayNameOf(item, SHGDN_FORPARSING, &text)))
                    entry.parsing = textOf(text, item);
                SHELLDETAILS details{};
                if (SUCCEEDED(bin->GetDetailsOf(item, 1, &details))) // the original location
                    entry.from = textOf(details.str, item);
                found.push_back(std::move(entry));
                ::CoTaskMemFree(item);
            }
        }
        if (items != nullptr)
            items->Release();
        if (bin != nullptr)
            bin->Release();
        ::CoTaskMemFree(binId);
        if (desktop != nullptr)
            desktop->Release();
        ::CoUninitialize();
    }).join();
    return found;
}

// Wine's bin is chosen before the program first moves a file into it.
DesktopTrash::DesktopTrash(const std::string&)
{
    if (underWine())
        dataHome_ = wineDataHome();
}

DesktopTrash::~DesktopTrash() = default;

std::optional<std::vector<std::uint8_t>> DesktopTrash::bytesTrashedFrom(const std::string& path) const
{
    const std::size_t slash = path.find_last_of('\\');
    const std::string folder = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    const std::string stem = name.substr(0, name.find_last_of('.'));
    for (const RecycleBinItem& item : recycleBinItems()) {
        if (!sameIgnoringCase(item.from, folder) || (item.name != name && item.name != stem))
            continue;
        if (item.parsing.find('\\') != std::string::npos && entryExists(item.parsing))
            return readBytes(item.parsing);
        if (underWine())
            return fromWineTrash(path);
    }
    return std::nullopt;
}

} // namespace pelmorra::test
