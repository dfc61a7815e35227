/*
 * Holds the program's text helpers: ASCII-only case folding and comparison, trimming, digit and
 * integer parsing, and UTF-8 output from code points and UTF-16 units. The functions keep no
 * state. Each string overload of the case helpers folds one byte at a time through the header's
 * constexpr foldCase(char), so only 'A' to 'Z' ever change. The UTF-16 conversion builds its
 * output through appendUtf8.
 */
#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

namespace pelmorra::text {

std::string foldCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = foldCase(c);
    return folded;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldCase(x) == foldCase(y); });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::size_t findIgnoringCase(std::string_view text, std::string_view word, std::size_t from)
{
    // Checking `at <= text.size()` first keeps the unsigned subtraction from wrapping. An empty
    // word is found at `from` whenever `from` is within the text, and a `from` past the end gives
    // npos.
    for (std::size_t at = from; at <= text.size() && text.size() - at >= word.size(); ++at)
        if (equalIgnoringCase(text.substr(at, word.size()), word))
            return at;
    return std::string_view::npos;
}

std::string_view trimLeft(std::string_view text, std::string_view blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    // A text made only of the listed characters, or an empty one, gives an empty view rather than
    // a view into the text.
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimRight(std::string_view text, std::string_view blanks)
{
    const std::size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view trim(std::string_view text, std::string_view blanks)
{
    return trimRight(trimLeft(text, blanks), blanks);
}

std::string_view trimBlanksAndControls(std::string_view text)
{
    while (!text.empty() && isBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<unsigned> digitValue(char c, unsigned base)
{
    // Starting at 16 makes any non-digit fail the `value >= base` test for every base up to 16.
    // For example, 'g' keeps 16, and '9' fails in base 8.
    unsigned value = 16;
    if (c >= '0' && c <= '9')
        value = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
        value = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        value = static_cast<unsigned>(c - 'A' + 10);
    if (value >= base)
        return std::nullopt;
    return value;
}

std::optional<int> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // -INT_MIN does not fit in an int but does in int64, so "-2147483648" passes while
    // "2147483648" does not. Checking after each digit keeps the sum from ever overflowing int64.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

int leadingNumber(std::string_view text, std::size_t& at)
{
    long long value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Clamping at every digit keeps value at or below INT_MAX, so value * 10 cannot overflow
        // long long however many digits follow.
        value = std::min<long long>(value * 10 + (text[at] - '0'), INT_MAX);
        ++at;
    }
    return static_cast<int>(value);
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    const auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
    // The number of bytes follows the code point's size. For example, U+00E9 gives 0xC0|3 = 0xC3
    // and then 0x80|0x29 = 0xA9.
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

std::string utf16ToUtf8(std::u16string_view units)
{
    const auto isHigh = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto isLow = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    std::string out;
    // Stops at the first zero unit, so anything after an embedded NUL is dropped.
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        const char32_t unit = units[i];
        if (isHigh(unit) && i + 1 < units.size() && isLow(units[i + 1])) {
            // For example, the pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (isHigh(unit) || isLow(unit)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace pelmorra::text
