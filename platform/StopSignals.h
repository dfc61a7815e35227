#pragma once

#include <initializer_list>

namespace pelmorra {

// Turns the interrupt, termination and hang-up signals (Ctrl+C, kill, a closed terminal) into a request to stop that
// the program notices between files, so the file in hand is finished first. One instance at a time; the previous
// handling comes back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool requested() const;
    // A descriptor that becomes readable when a stop was requested.
    int handle() const;
};

// A descriptor that another thread makes readable to wake a thread waiting in WaitUntilReadable.
class WakeUpHandle {
public:
    WakeUpHandle();
    ~WakeUpHandle();
    WakeUpHandle(const WakeUpHandle&) = delete;
    WakeUpHandle& operator=(const WakeUpHandle&) = delete;

    int handle() const { return handle_; }
    // Makes the handle readable until clear is called; any thread may call it.
    void wake();
    void clear();

private:
    int handle_;
};

// Blocks until one of the descriptors is readable, a signal interrupts the wait, or the timeout
// (milliseconds; negative waits without limit) has passed. True when one is readable.
bool WaitUntilReadable(std::initializer_list<int> handles, int timeoutMilliseconds = -1);

} // namespace pelmorra
