#pragma once
// Windows only: the program's UTF-8 text and the UTF-16 of the ...W functions.

#include <string>
#include <string_view>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace pelmorra::wide {

inline std::wstring fromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// Appends the UTF-8 of the wide text; a lone surrogate becomes U+FFFD.
inline void appendUtf8(std::string& out, std::wstring_view text)
{
    if (text.empty())
        return;
    const int length = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data() + at, size, nullptr, nullptr);
}

inline std::string toUtf8(std::wstring_view text)
{
    std::string out;
    appendUtf8(out, text);
    return out;
}

} // namespace pelmorra::wide
