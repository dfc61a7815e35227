// The Windows side of the program under test as a process: a process group of its own that a
// console control event can be sent to, text-mode line ends, and its windows found by process.
#include "ProgramProcess.h"

#include "platform/WideText.h"

#include <stdexcept>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace pelmorra::test {

namespace {

struct WindowSearch {
    DWORD processId;
    std::vector<std::string> titles;
};

BOOL CALLBACK collectTitle(HWND window, LPARAM searchAddress)
{
    auto& search = *reinterpret_cast<WindowSearch*>(searchAddress);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !::IsWindowVisible(window))
        return TRUE;
    std::wstring title(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    title.resize(static_cast<std::size_t>(::GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
    search.titles.push_back(wide::toUtf8(title));
    return TRUE;
}

} // namespace

std::string_view outputLineEnd()
{
    return "\r\n";
}

const char* homeFolderVariable()
{
    return "USERPROFILE";
}

void prepareStopRequests(QProcess& process)
{
    // A console control event goes from a console to the programs attached to it: the test needs
    // one for the program to attach to (a test run through a pipe has none). The test's own
    // standard handles keep leading where they did.
    static const bool consoleReady = [] {
        const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
        const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
        const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        ::FreeConsole(); // a test started from a POSIX shell under Wine has only a stand-in
        if (::AllocConsole()) {
            ::SetStdHandle(STD_OUTPUT_HANDLE, output);
            ::SetStdHandle(STD_ERROR_HANDLE, errors);
            ::SetStdHandle(STD_INPUT_HANDLE, input);
        }
        return true;
    }();
    (void)consoleReady;
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NEW_PROCESS_GROUP; });
}

void requestStop(QProcess& process)
{
    // A new process group's id is its first process's id. Ctrl+C, not Ctrl+Break: Wine passes only
    // Ctrl+C on to a handler (the platform's Ctrl+Break case skips under Wine for that); a group of
    // its own starts with Ctrl+C off, which the program turns back on.
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, static_cast<DWORD>(process.processId())))
        throw std::runtime_error("Cannot send Ctrl+C: Windows error " + std::to_string(::GetLastError()));
}

bool windowsNeedADisplay()
{
    return false;
}

std::vector<std::string> windowTitlesOf(long long processId)
{
    WindowSearch search{static_cast<DWORD>(processId), {}};
    ::EnumWindows(collectTitle, reinterpret_cast<LPARAM>(&search));
    return search.titles;
}

} // namespace pelmorra::test
