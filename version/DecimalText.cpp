/*
 * Parses a whole text as a signed int, adding digits in 64 bits and checking the limit after each
 * digit, so an overflow is refused before it can wrap.
 */
#include "version/DecimalText.h"

#include <cstdint>
#include <limits>

namespace pelmorra {

std::optional<int> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The negative limit is one larger, so "-2147483648" passes with value 2147483648, while
    // "2147483648" is refused at its last digit.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                        : std::numeric_limits<int>::max();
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

} // namespace pelmorra
