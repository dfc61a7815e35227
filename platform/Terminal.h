#pragma once

#include <string>

namespace pelmorra {

// Whether the standard output is a terminal, and how many columns it has (80 when unknown).
bool StandardOutputIsTerminal();
int TerminalColumns();

// Whether a window can open: a display server is named (or a Qt platform chosen); on Windows
// always. Empty when it can; otherwise why not, in a few words.
std::string MissingDisplayReason();

} // namespace pelmorra
