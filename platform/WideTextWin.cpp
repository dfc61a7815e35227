/*
 * Converts text between UTF-8 and UTF-16 through the Win32 calls, builds full and long-prefixed
 * forms of paths, and turns error codes into text. Each conversion first calls without a buffer to
 * learn the output size, then converts into a string of exactly that size. longPath chains
 * fromUtf8, fullPath and withLongPrefix, and withoutLongPrefix undoes the prefix for display.
 */
#include "platform/WideText.h"

#include <climits>
#include <string>

#include <windows.h>

namespace pelmorra::wide {

std::wstring fromUtf8(std::string_view text)
{
    // The Win32 calls take the length as an int, so longer input cannot be passed; empty input
    // yields an empty result without calling them.
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(units), L'\0');
    // A failed sizing call returns 0, which leaves the result empty.
    if (units > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), units);
    return result;
}

std::string toUtf8(std::wstring_view text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(bytes), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), bytes, nullptr, nullptr);
    return result;
}

void appendUtf8(std::string& out, std::wstring_view text)
{
    if (text.empty() || text.size() > INT_MAX)
        return;
    const int length = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    // The text is converted straight into the tail of out: for out "ab" and 3 bytes of output, out
    // grows to 5 and writing starts at index 2.
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(bytes));
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data() + at, bytes, nullptr, nullptr);
}

std::wstring fullPath(std::wstring_view path)
{
    const std::wstring given(path);
    std::wstring full(given.size() + MAX_PATH, L'\0');
    DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // A buffer too small makes GetFullPathNameW return the size it needs, terminator included, so
    // one retry at that size follows.
    if (length >= full.size()) {
        full.resize(length);
        length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    // Zero means failure; a second answer that still does not fit also falls back to the given
    // path.
    if (length == 0 || length >= full.size())
        return given;
    // On success the returned length excludes the terminator.
    full.resize(length);
    return full;
}

std::wstring withLongPrefix(std::wstring full)
{
    // Paths already in the "\\?\" or "\\.\" namespace are left alone.
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    // "\\server\share\x" becomes "\\?\UNC\server\share\x".
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    // Only a rooted drive path such as "C:\x" is prefixed; a drive-relative "C:x" stays as it is.
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    return full;
}

std::wstring withoutLongPrefix(std::wstring path)
{
    // The 8 characters of "\\?\UNC\" are dropped and "\\" put back, so "\\?\UNC\server\share"
    // reads "\\server\share".
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\"))
        return path.substr(4);
    return path;
}

std::wstring longPath(std::string_view path)
{
    const std::wstring given = fromUtf8(path);
    // fromUtf8 also returns empty on failure, and an empty path is returned as it is.
    if (given.empty() || given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\"))
        return given;
    // The prefixed form takes every character literally: the full form first.
    return withLongPrefix(fullPath(given));
}

std::string errorText(unsigned long error)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // FormatMessageW returns 0 on failure and leaves buffer null; the buffer it allocates must be
    // released with LocalFree.
    std::wstring text(buffer ? buffer : L"", length);
    if (buffer)
        ::LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        return "error " + std::to_string(error);
    return toUtf8(text);
}

} // namespace pelmorra::wide
