// Stop requests on Windows: Ctrl+C and Ctrl+Break from the console become the request and make its
// handle ready; the handling before comes back when the request's object goes.
#include "platform/StopSignals.h"

#include <gtest/gtest.h>

#include <atomic>

#include <windows.h>

namespace pelmorra::test {
namespace {

// Generous: the console calls the handlers on a thread of its own, so this only ends a broken build's wait.
constexpr int kSignalTimeoutMs = 10000;

// The handling in place before the program's: counts what reaches it and swallows it.
std::atomic<int> earlierHandlerCalls{0};
HANDLE earlierHandlerCalled = nullptr;

BOOL WINAPI earlierHandler(DWORD)
{
    ++earlierHandlerCalls;
    ::SetEvent(earlierHandlerCalled);
    return TRUE;
}

// A console of the test's own, so that the keys it sends reach this process alone (and not the
// process that runs the tests), with a handler of its own in place.
class ConsoleKeys : public ::testing::TestWithParam<DWORD> {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            standardHandles_[i] = ::GetStdHandle(kStandard[i]);
        ::FreeConsole();
        if (!::AllocConsole())
            GTEST_SKIP() << "no console of its own for this process";
        ::SetConsoleCtrlHandler(nullptr, FALSE); // Ctrl+C is not ignored, whatever the parent said
        earlierHandlerCalled = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        earlierHandlerCalls = 0;
        ::SetConsoleCtrlHandler(earlierHandler, TRUE);
    }
    void TearDown() override
    {
        ::SetConsoleCtrlHandler(earlierHandler, FALSE);
        if (earlierHandlerCalled)
            ::CloseHandle(earlierHandlerCalled);
        earlierHandlerCalled = nullptr;
        // Back to the console the tests were started in, with the standard handles they had.
        ::FreeConsole();
        ::AttachConsole(ATTACH_PARENT_PROCESS);
        for (int i = 0; i < 3; ++i)
            ::SetStdHandle(kStandard[i], standardHandles_[i]);
    }

    static bool send(DWORD key) { return ::GenerateConsoleCtrlEvent(key, 0) != FALSE; }

private:
    static constexpr DWORD kStandard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE standardHandles_[3] = {};
};

TEST_P(ConsoleKeys, BecomeTheStopRequestWhileItIsThereAndReachTheHandlingBeforeOnceItIsGone)
{
    {
        StopSignals stop;
        EXPECT_FALSE(stop.requested());
        EXPECT_FALSE(WaitUntilReadable({stop.handle()}, 0));
        if (!send(GetParam()))
            GTEST_SKIP() << "this console cannot send the key (Wine 8 sends no Ctrl+Break)";
        ASSERT_TRUE(WaitUntilReadable({stop.handle()}, kSignalTimeoutMs));
        EXPECT_TRUE(stop.requested());
        EXPECT_EQ(earlierHandlerCalls, 0) << "the request's handler comes first and takes the key";
    }
    ASSERT_TRUE(send(GetParam()));
    EXPECT_EQ(::WaitForSingleObject(earlierHandlerCalled, kSignalTimeoutMs), WAIT_OBJECT_0);

    // The next request starts afresh.
    StopSignals again;
    EXPECT_FALSE(again.requested());
    EXPECT_FALSE(WaitUntilReadable({again.handle()}, 0));
}

INSTANTIATE_TEST_SUITE_P(StopSignalsOnWindows, ConsoleKeys, ::testing::Values(CTRL_C_EVENT, CTRL_BREAK_EVENT),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                             return std::string(info.param == CTRL_C_EVENT ? "CtrlC" : "CtrlBreak");
                         });

} // namespace
} // namespace pelmorra::test
