// Stop requests from the console (Ctrl+C, Ctrl+Break, a closed console window), wake-up handles
// and waiting on them, on Windows: event objects throughout.
#include "platform/StopSignals.h"

#include "platform/Error.h"
#include "platform/WideText.h"

#include <atomic>
#include <mutex>
#include <vector>

#include <windows.h>

namespace pelmorra {

namespace {

std::atomic<bool> stopRequested{false};
// Made once and kept for the life of the process: the console runs the handler on a thread of its
// own, which may still be using them while an instance goes.
HANDLE stopEvent = nullptr;     // manual-reset; set with the request
HANDLE releasedEvent = nullptr; // manual-reset; set as the instance goes
std::once_flag eventsMade;

BOOL WINAPI onConsoleControl(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT)
        return FALSE; // left to the handling before ours
    stopRequested = true;
    ::SetEvent(stopEvent);
    // The system ends the program as soon as the handler returns from a closed console window (and
    // a few seconds later in any case): the file in hand is finished first, until the request is let go.
    if (type == CTRL_CLOSE_EVENT)
        ::WaitForSingleObject(releasedEvent, INFINITE);
    return TRUE;
}

HANDLE manualResetEvent(const char* what)
{
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        throw Error(std::string(what) + wide::errorText(::GetLastError()));
    return event;
}

} // namespace

StopSignals::StopSignals()
{
    std::call_once(eventsMade, [] {
        stopEvent = manualResetEvent("Cannot prepare for stop requests: ");
        releasedEvent = manualResetEvent("Cannot prepare for stop requests: ");
    });
    stopRequested = false;
    ::ResetEvent(stopEvent);
    ::ResetEvent(releasedEvent);
    // Handlers added later run first: ours comes before the system's default, which ends the program.
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
    // Started in a process group of its own, the program has Ctrl+C turned off; a stop request
    // from its console is welcome.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
}

StopSignals::~StopSignals()
{
    // Before the handler is removed: a closed console's handler waits for this.
    ::SetEvent(releasedEvent);
    ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
}

bool StopSignals::requested() const
{
    return stopRequested;
}

WaitHandle StopSignals::handle() const
{
    return stopEvent;
}

WakeUpHandle::WakeUpHandle() : handle_(manualResetEvent("Cannot make a wake-up handle: ")) {}

WakeUpHandle::~WakeUpHandle()
{
    ::CloseHandle(handle_);
}

void WakeUpHandle::wake()
{
    ::SetEvent(handle_);
}

void WakeUpHandle::clear()
{
    ::ResetEvent(handle_);
}

bool WaitUntilReadable(std::initializer_list<WaitHandle> handles, int timeoutMilliseconds)
{
    std::vector<HANDLE> waited;
    for (WaitHandle handle : handles)
        if (handle != kNoWaitHandle)
            waited.push_back(handle);
    const DWORD timeout = timeoutMilliseconds < 0 ? INFINITE : static_cast<DWORD>(timeoutMilliseconds);
    if (waited.empty()) {
        ::Sleep(timeout);
        return false;
    }
    const DWORD result = ::WaitForMultipleObjects(static_cast<DWORD>(waited.size()), waited.data(), FALSE, timeout);
    return result < WAIT_OBJECT_0 + waited.size();
}

} // namespace pelmorra
