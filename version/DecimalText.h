#pragma once

#include <optional>
#include <string_view>

namespace pelmorra {

// A signed decimal integer that fills the whole text: an optional "+" or "-" and at least one
// digit, within the range of a 32-bit int. Nothing otherwise (empty, blanks, other characters,
// overflow).
std::optional<int> parseDecimal(std::string_view text);

} // namespace pelmorra
