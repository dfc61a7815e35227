#pragma once

#include "platform/Shell.h"

namespace pelmorra {

// Opens targets with the desktop's default applications: web addresses as URLs, everything
// else as a local file or folder. Nothing goes through a command line.
class QtShell : public Shell {
public:
    void open(const std::string& target) override;
};

// Whether a target is a web address rather than a local path.
bool IsWebAddress(const std::string& target);

} // namespace pelmorra
