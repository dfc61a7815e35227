#pragma once

#include <QProcess>

#include <string>
#include <string_view>
#include <vector>

// The program under test started as a process of its own, and what of talking to it is the
// system's to say: the line ends of its text, a request to stop made the way its user makes one,
// and its windows (ProgramProcessPosix.cpp, ProgramProcessWin.cpp).
namespace pelmorra::test {

// How a line of the program's text output ends: "\n" on POSIX, "\r\n" on Windows (text mode).
std::string_view outputLineEnd();

// The environment variable that names the home folder: HOME on POSIX, USERPROFILE on Windows.
const char* homeFolderVariable();

// Lets requestStop reach the process; called before it starts. On Windows the process gets a
// process group of its own, which a console's Ctrl+Break can be sent to; on POSIX nothing changes.
void prepareStopRequests(QProcess& process);
// Asks the running program to stop as its user would: SIGTERM on POSIX; on Windows Ctrl+Break on
// the console that the test shares with the program.
void requestStop(QProcess& process);

// Whether a window needs a display named in the environment (POSIX); Windows always has a desktop.
bool windowsNeedADisplay();
// The titles of the visible top-level windows of the process. Windows only (the tests run
// without a display elsewhere); it throws on POSIX.
std::vector<std::string> windowTitlesOf(long long processId);

} // namespace pelmorra::test
