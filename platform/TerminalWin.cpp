// The console on Windows. There is always a desktop to open a window on.
#include "platform/Terminal.h"

#include <windows.h>

namespace pelmorra {

bool StandardOutputIsTerminal()
{
    DWORD mode = 0;
    // Only a console answers the mode query; a file or a pipe does not.
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int TerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 0)
            return columns;
    }
    return 80;
}

std::string MissingDisplayReason()
{
    return {};
}

} // namespace pelmorra
