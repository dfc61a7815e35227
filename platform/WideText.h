#pragma once

#include <string>
#include <string_view>

// The Windows side of the text boundary: the program speaks UTF-8, the wide Win32 calls UTF-16.
// Only the Windows implementations of the platform layer use these.
namespace pelmorra::wide {

// UTF-16 of UTF-8 text; invalid sequences become U+FFFD.
std::wstring fromUtf8(std::string_view text);
// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view text);
// Appends the UTF-8 of the wide text to `out` (a listing builds one block of names this way).
void appendUtf8(std::string& out, std::wstring_view text);

// The wide form of a path that a file is opened by: made full (absolute, "." and ".." taken out,
// "/" turned into "\"), then an absolute drive path gets the "\\?\" prefix and a UNC path the
// "\\?\UNC\" prefix, so that paths beyond MAX_PATH work. A path prefixed already stays as it is.
std::wstring longPath(std::string_view path);

// The system's words for a Win32 error code (GetLastError), without the closing period and line
// break; "error <n>" where the system has none.
std::string errorText(unsigned long error);

} // namespace pelmorra::wide
