// Stop requests from SIGINT, SIGTERM and SIGHUP, waiting on descriptors, and the terminal, on POSIX.
#include "platform/StopSignals.h"
#include "platform/Terminal.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pelmorra {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
int wakePipe[2] = {-1, -1};
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};
struct sigaction previousHangUp {};

extern "C" void onStopSignal(int)
{
    stopRequested = 1;
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals()
{
    stopRequested = 0;
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Error(std::string("Cannot prepare for signals: ") + fs::systemErrorText(errno));
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: the file in hand is read and written to its end.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previousInterrupt);
    ::sigaction(SIGTERM, &action, &previousTerminate);
    // A closed terminal ends the program as gently as Ctrl+C does.
    ::sigaction(SIGHUP, &action, &previousHangUp);
}

StopSignals::~StopSignals()
{
    ::sigaction(SIGINT, &previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &previousTerminate, nullptr);
    ::sigaction(SIGHUP, &previousHangUp, nullptr);
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

bool StopSignals::requested() const
{
    return stopRequested != 0;
}

WaitHandle StopSignals::handle() const
{
    return wakePipe[0];
}

WakeUpHandle::WakeUpHandle() : handle_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (handle_ < 0)
        throw Error("Cannot make a wake-up handle: " + fs::systemErrorText(errno));
}

WakeUpHandle::~WakeUpHandle()
{
    ::close(handle_);
}

void WakeUpHandle::wake()
{
    const std::uint64_t one = 1;
    // Fails only when the counter is full, and then the handle is readable anyway.
    [[maybe_unused]] const auto written = ::write(handle_, &one, sizeof one);
}

void WakeUpHandle::clear()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(handle_, &count, sizeof count);
}

bool WaitUntilReadable(std::initializer_list<WaitHandle> handles, int timeoutMilliseconds)
{
    std::vector<pollfd> polled;
    for (WaitHandle handle : handles)
        polled.push_back({handle, POLLIN, 0}); // poll passes over a negative descriptor (kNoWaitHandle)
    // EINTR simply ends the wait; the caller looks at what the signal requested.
    return ::poll(polled.data(), polled.size(), timeoutMilliseconds) > 0;
}

bool StandardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

std::string MissingDisplayReason()
{
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return {};
    }
    return "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

int TerminalColumns()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace pelmorra
