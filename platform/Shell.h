#pragma once

#include <string>

namespace pelmorra {

// The system shell's "open" verb: web addresses open in the browser, everything else as a local
// document or folder. Never goes through a command line.
class Shell {
public:
    virtual ~Shell() = default;
    // Throws pelmorra::Error carrying the system's text for the failure.
    virtual void open(const std::string& target) = 0;
};

} // namespace pelmorra
