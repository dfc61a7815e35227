#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pelmorra::paths {

// The native separator. Every folder text of the program ends in it once normalised. Windows
// takes "/" as a separator too, so the helpers below accept both there.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

constexpr bool isSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == kSeparator;
#endif
}

// How many leading characters of the path name its root, separator included: "/" on Linux; on
// Windows "C:\", "C:" (a drive's current folder), "\", "\\server\share\" and the "\\?\" forms
// of these. 0 for a relative path.
std::size_t rootLength(std::string_view path);

// The folder part runs up to and including the last separator; the name part follows it.
std::string folderPart(std::string_view path);
std::string namePart(std::string_view path);
// The name part from its last "." on, dot included; empty when the name has no ".".
std::string extension(std::string_view path);
// Puts newExtension in place of the old extension, or appends it when there is none.
std::string replaceExtension(std::string_view path, std::string_view newExtension);
// The name part without its extension.
std::string stem(std::string_view path);
// Appends a separator unless the text already ends in one; an empty text becomes the separator.
std::string withTrailingSeparator(std::string_view folder);
bool endsWithSeparator(std::string_view text);
// Joins parts with the separator ("system", "UT2004.exe" -> "system/UT2004.exe").
std::string join(std::initializer_list<std::string_view> parts);
// A leading "~" alone or before a separator stands for the home folder, as a shell expands it
// ("~/shots" -> "/home/player/shots"); "~name/...", any other text, and every text when home is
// empty stay as they are.
std::string withHomeExpanded(std::string_view path, std::string_view home);
// The path with every separator the native one ("C:/games/UT2004" -> "C:\\games\\UT2004" on
// Windows); on POSIX it stays as it is.
std::string withNativeSeparators(std::string_view path);
// The path without "." and empty components, each ".." taken back together with the name before
// it, read as text ("/usr/bin/../share" -> "/usr/share"); ".." above the root stays at the root,
// above a relative start it is kept. The root stays ("C:\", "\\server\share\" on Windows) and
// every separator becomes the native one. A trailing separator stays; an empty
// text stays empty.
std::string cleanPath(std::string_view path);

} // namespace pelmorra::paths
