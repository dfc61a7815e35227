#pragma once

#include <string>
#include <vector>

namespace pelmorra {

// The program's arguments, the program's name first, in UTF-8. Windows hands main() the
// arguments in the ANSI code page, which cannot hold every file name: there they are taken from
// the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Lets the command line of a window program write to the console it was started from and be
// stopped from there. Windows gives a window program no console: output goes nowhere, and the
// console's Ctrl+C does not reach it, unless the program attaches to the console of the command
// prompt that started it (and writes UTF-8 to it). A standard handle that leads somewhere already
// (a pipe, a file, a terminal) keeps its way.
void UseStartingConsole();

} // namespace pelmorra
