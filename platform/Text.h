#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Small text and byte helpers shared by every subsystem. Names compare without regard to case
// throughout the program (files, registry keys, settings sections and keys, version-block keys,
// reply headers): only the ASCII letters fold, as in the classic Windows comparison of these names;
// every other byte stands for itself.
namespace pelmorra::text {

// -- Case ----------------------------------------------------------------------------------------

constexpr char foldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string foldCase(std::string_view text);
bool equalIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
// The first place at or after `from` where `word` stands, ignoring case; npos when nowhere.
std::size_t findIgnoringCase(std::string_view text, std::string_view word, std::size_t from = 0);
constexpr bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// -- Blanks --------------------------------------------------------------------------------------

// The blank and every control character below it, NUL included.
constexpr bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}
// Remove the characters listed in `blanks` from one end or both.
std::string_view trimLeft(std::string_view text, std::string_view blanks);
std::string_view trimRight(std::string_view text, std::string_view blanks);
std::string_view trim(std::string_view text, std::string_view blanks);
// Removes blanks and control characters from both ends.
std::string_view trimBlanksAndControls(std::string_view text);

// -- Numbers -------------------------------------------------------------------------------------
// Each number format keeps its own rules; the settings file's integers (ParseProfileInteger) are
// read by rules of their own, beside the settings.

// The value of a digit in a base up to 16 (either letter case); nothing for any other character.
std::optional<unsigned> digitValue(char c, unsigned base);
// The version text's numbers: a signed decimal integer that fills the whole text (an optional "+"
// or "-" and at least one digit) within the range of a 32-bit int; nothing otherwise (empty,
// blanks, other characters, overflow).
std::optional<int> parseDecimal(std::string_view text);
// Numbers at the start of a longer text (a kernel release, a reply's status): the decimal digits
// from `at` on, none giving 0, saturating at the largest int; moves `at` past them.
int leadingNumber(std::string_view text, std::size_t& at);

// -- UTF-16 --------------------------------------------------------------------------------------

void appendUtf8(std::string& out, char32_t codePoint);
// UTF-8 of UTF-16 code units up to the first zero unit, as a C string of them reads. Surrogate
// pairs join; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view units);

// -- Little-endian numbers in bytes ---------------------------------------------------------------

constexpr std::uint16_t readU16LE(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
constexpr std::uint32_t readU32LE(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

} // namespace pelmorra::text
