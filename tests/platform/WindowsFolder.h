#pragma once

// Real folders and files for the Windows-only platform tests, through the wide Win32 calls the
// platform layer makes itself.
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

#include <windows.h>

namespace pelmorra::test {

// A fresh folder in the system's temporary folder, removed with everything in it when the object goes.
class WindowsFolder {
public:
    WindowsFolder()
    {
        static std::atomic<int> count{0};
        wchar_t temp[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, temp);
        path_ = wide::toUtf8(temp);
        if (!path_.ends_with('\\'))
            path_ += '\\';
        path_ += "pelmorra-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count) + "\\";
        makeFolder(path_);
    }
    ~WindowsFolder()
    {
        // In the long form, so that folders beyond MAX_PATH go too.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(wide::longPath(path_)), ignored);
    }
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
