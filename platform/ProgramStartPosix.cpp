#include "platform/ProgramStart.h"

namespace pelmorra {

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    return std::vector<std::string>(argv, argv + argc);
}

void UseStartingConsole()
{
    // A terminal's program writes to the terminal already.
}

} // namespace pelmorra
