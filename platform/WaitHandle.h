#pragma once

namespace pelmorra {

// Something a thread can wait for (WaitUntilReadable) next to its other sources: a descriptor that
// becomes readable on POSIX, an event object that becomes signalled on Windows. Whoever hands one
// out owns it; the others only wait on it.
#if defined(_WIN32)
using WaitHandle = void*; // a HANDLE
inline constexpr WaitHandle kNoWaitHandle = nullptr;
#else
using WaitHandle = int;
inline constexpr WaitHandle kNoWaitHandle = -1;
#endif

} // namespace pelmorra
