// The POSIX side of the program under test as a process: signals, "\n", no window without a display.
#include "ProgramProcess.h"

#include <stdexcept>

namespace pelmorra::test {

std::string_view outputLineEnd()
{
    return "\n";
}

const char* homeFolderVariable()
{
    return "HOME";
}

void prepareStopRequests(QProcess&) {}

void requestStop(QProcess& process)
{
    process.terminate(); // SIGTERM
}

bool windowsNeedADisplay()
{
    return true;
}

std::vector<std::string> windowTitlesOf(long long)
{
    throw std::logic_error("the tests open no window without a display");
}

} // namespace pelmorra::test
