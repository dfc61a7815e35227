#pragma once

#include <string>
#include <string_view>

// The Windows side of the text boundary: the program speaks UTF-8, the wide Win32 calls UTF-16.
// The Windows implementations of the platform layer use these, and so do the tests' Windows halves.
namespace pelmorra::wide {

// UTF-16 of UTF-8 text; invalid sequences become U+FFFD.
std::wstring fromUtf8(std::string_view text);
// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view text);
// Appends the UTF-8 of the wide text to `out` (a listing builds one block of names this way).
void appendUtf8(std::string& out, std::wstring_view text);

// The full form of a path: absolute, "." and ".." taken out, "/" turned into "\"; the path as
// given where the system cannot make one.
std::wstring fullPath(std::wstring_view path);
// A full path with the prefix that lifts the length limit: "\\?\" for a drive path, "\\?\UNC\" for
// a UNC path. A path prefixed already, and one that is neither, stay as they are.
std::wstring withLongPrefix(std::wstring full);
// The path without that prefix, as the shell and the user read it.
std::wstring withoutLongPrefix(std::wstring path);
// The wide form of a path that a file is opened by: made full, then prefixed, so that paths beyond
// MAX_PATH work. A path prefixed already stays as it is.
std::wstring longPath(std::string_view path);

// The system's words for a Win32 error code (GetLastError), without the closing period and line
// break; "error <n>" where the system has none.
std::string errorText(unsigned long error);

} // namespace pelmorra::wide
