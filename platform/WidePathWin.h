#pragma once

// The Windows files of the folder watch, the stop request and the writer check talk to the system in
// UTF-16 and take the program's UTF-8 paths: the conversions, the long-path form and the system's
// words for an error, in one place.
#include <string>
#include <string_view>

namespace pelmorra::wide {

std::wstring fromUtf8(std::string_view text);
std::string toUtf8(std::wstring_view text);

// The path as the ...W file calls take it beyond MAX_PATH: made absolute and clean (either separator),
// then "\\?\C:\..." for a drive path and "\\?\UNC\server\share\..." for a UNC path; a trailing
// separator goes except after a drive's root. A path already in that form stays as it is.
std::wstring longPath(std::string_view path);

// The system's words for a Win32 error code (GetLastError), without the closing period and line break.
std::string errorText(unsigned long error);

} // namespace pelmorra::wide
