#pragma once

// Real folders and files for the Windows-only platform tests, through the wide Win32 calls the
// platform layer makes itself.
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>

#include <windows.h>

namespace pelmorra::test {

// A fresh folder in the system's temporary folder, removed with everything in it when the object goes.
class WindowsFolder {
public:
    WindowsFolder()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, temp);
        std::string parent = wide::toUtf8(temp);
        if (!parent.ends_with('\\'))
            parent += '\\';
        // A name nobody has taken, as mkdtemp finds one (process numbers come again, under Wine at once).
        static std::atomic<unsigned> count{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = parent + "pelmorra-" + std::to_string(::GetCurrentProcessId()) + "-" +
                    std::to_string(::GetTickCount64()) + "-" + std::to_string(++count) + "\\";
            if (::CreateDirectoryW(wide::longPath(path_).c_str(), nullptr))
                return;
        }
        ADD_FAILURE() << "no fresh folder in " << parent << ": " << wide::errorText(::GetLastError());
    }
    ~WindowsFolder() { removeAll(wide::longPath(path_)); }
    WindowsFolder(const WindowsFolder&) = delete;
    WindowsFolder& operator=(const WindowsFolder&) = delete;

    // Ends in the separator.
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

    static void makeFolder(const std::string& path)
    {
        ASSERT_TRUE(::CreateDirectoryW(wide::longPath(path).c_str(), nullptr))
            << path << ": " << wide::errorText(::GetLastError());
    }

private:
    // In the long form throughout, so that folders beyond MAX_PATH go too.
    static void removeAll(const std::wstring& folder)
    {
        WIN32_FIND_DATAW entry;
        const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeAll(folder + L"\\" + name);
                else
                    ::DeleteFileW((folder + L"\\" + name).c_str());
            } while (::FindNextFileW(search, &entry));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(folder.c_str());
    }

    std::string path_;
};

// Makes (or replaces) the file, writes the bytes and closes it.
inline void writeAndClose(const std::string& path, std::string_view bytes)
{
    const HANDLE file = ::CreateFileW(wide::longPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path << ": " << wide::errorText(::GetLastError());
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ::CloseHandle(file);
}

inline void moveEntry(const std::string& from, const std::string& to)
{
    ASSERT_TRUE(::MoveFileExW(wide::longPath(from).c_str(), wide::longPath(to).c_str(), 0))
        << from << " -> " << to << ": " << wide::errorText(::GetLastError());
}

} // namespace pelmorra::test
