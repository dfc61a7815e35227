#pragma once

namespace pelmorra {

// Whether the standard output is a terminal, and how many columns it has (80 when unknown).
bool StandardOutputIsTerminal();
int TerminalColumns();

} // namespace pelmorra
