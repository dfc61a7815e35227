#pragma once

#include <string>
#include <vector>

namespace pelmorra {

// The program's arguments, the program's name first, in UTF-8. Windows hands main() the
// arguments in the ANSI code page, which cannot hold every file name: there they are taken from
// the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Lets the command line of a window program write to the console it was started from. Windows
// gives a window program no console: output goes nowhere unless the program attaches to the
// console of the command prompt that started it (and writes UTF-8 to it). Where the standard
// handles lead somewhere already (a pipe, a file, a terminal), nothing changes.
void UseStartingConsole();

} // namespace pelmorra
