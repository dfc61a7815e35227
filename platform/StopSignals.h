#pragma once

#include "platform/WaitHandle.h"

#include <initializer_list>

namespace pelmorra {

// Turns the system's requests to end the program (on POSIX the interrupt, termination and hang-up signals: Ctrl+C,
// kill, a closed terminal; on Windows Ctrl+C, Ctrl+Break and a closed console window) into a request to stop that the
// program notices between files, so the file in hand is finished first. One instance at a time; the previous handling
// comes back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool requested() const;
    // Becomes ready when a stop was requested.
    WaitHandle handle() const;
};

// A handle that another thread makes ready to wake a thread waiting in WaitUntilReadable.
class WakeUpHandle {
public:
    WakeUpHandle();
    ~WakeUpHandle();
    WakeUpHandle(const WakeUpHandle&) = delete;
    WakeUpHandle& operator=(const WakeUpHandle&) = delete;

    WaitHandle handle() const { return handle_; }
    // Makes the handle ready until clear is called; any thread may call it.
    void wake();
    void clear();

private:
    WaitHandle handle_;
};

// Blocks until one of the handles is ready, a signal interrupts the wait (POSIX), or the timeout
// (milliseconds; negative waits without limit) has passed. True when one is ready. kNoWaitHandle
// among them is left out.
bool WaitUntilReadable(std::initializer_list<WaitHandle> handles, int timeoutMilliseconds = -1);

} // namespace pelmorra
