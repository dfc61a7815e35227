#pragma once

#include <stdexcept>
#include <string>

namespace pelmorra {

// Every failure the program raises travels as this type; its message is what the user may see.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pelmorra
