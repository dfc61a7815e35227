// The folder watch on Windows against real folders: what the system reports of writing, renaming
// and making folders, as the watch's events, and the waits on its handle and on wake-up handles.
#include "FolderWatchSystem.h"
#include "WindowsFolder.h"

#include "platform/Error.h"
#include "platform/FolderWatch.h"
#include "platform/StopSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace pelmorra::test {
namespace {

using Kind = FolderEvent::Kind;
using Events = std::vector<FolderEvent>;

// Generous: the system reports a change as the call that made it returns, so this only ends a
// broken build's wait.
constexpr int kEventTimeoutMs = 10000;

// The watch's events up to the first that `wanted` picks (all of them when none comes).
Events eventsUntil(FolderWatch& watch, const std::function<bool(const FolderEvent&)>& wanted)
{
    // Waits on the watch's handle, up to the timeout each round, and collects batches in order. It
    // returns at the first event that `wanted` picks, which is then the last one in the result.
    // Any later events in the same batch are dropped. On a timeout it records a failure and
    // returns everything collected, so callers check that the result is not empty before they read
    // `back()`.
    Events all;
    while (WaitUntilReadable({watch.handle()}, kEventTimeoutMs)) {
        for (FolderEvent& event : watch.takeEvents()) {
            all.push_back(std::move(event));
            if (wanted(all.back()))
                return all;
        }
    }
    ADD_FAILURE() << "the awaited event did not come";
    return all;
}

std::function<bool(const FolderEvent&)> is(Kind kind, const std::string& name)
{
    // Captures by value, so the predicate stays valid after the arguments are gone.
    return [kind, name](const FolderEvent& event) { return event.kind == kind && event.name == name; };
}

bool names(const Events& events, const std::string& name)
{
    // Whether any event names the entry, whatever its kind.
    return std::any_of(events.begin(), events.end(), [&name](const FolderEvent& event) { return event.name == name; });
}

class FolderWatchOnWindows : public ::testing::Test {
protected:
    WindowsFolder root;
};

TEST_F(FolderWatchOnWindows, AFileWrittenAndClosedIsReportedAsWrittenUnderItsUtf8Name)
{
    const std::string folder = root.path();
    FolderWatch watch({folder});
    // A zero timeout only polls, and nothing has changed yet.
    EXPECT_FALSE(WaitUntilReadable({watch.handle()}, 0)) << "ready before anything happened";
    // The name must come back in the event as these same UTF-8 bytes.
    const std::string name = "Shot-\xC3\xA4\xE2\x82\xAC.bmp"; // "Shot-ä€.bmp"
    writeAndClose(folder + name, "BM and more");

    const Events events = eventsUntil(watch, is(Kind::Written, name));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().folder, folder);
    // A plain write carries no earlier name.
    EXPECT_FALSE(events.back().renamedFrom);
    // Every event up to the awaited one, creation included, must be reported as `Written`.
    for (const FolderEvent& event : events)
        EXPECT_EQ(event.kind, Kind::Written) << event.name;
}

TEST_F(FolderWatchOnWindows, ARenameWithinTheFolderIsMovedInWithItsOldNameAMoveFromElsewhereIsNoRename)
{
    // The trailing separator stays in the string, and events are expected to give their folder
    // exactly as added.
    const std::string folder = root / "ScreenShots\\";
    WindowsFolder::makeFolder(folder);
    WindowsFolder::makeFolder(root / "Elsewhere");
    writeAndClose(folder + "write.tmp", "BM");
    writeAndClose(root / "Elsewhere\\Shot00002.bmp", "BM");
    FolderWatch watch({folder});

    // A rename inside the watched folder must arrive as `MovedIn` with `renamedFrom` holding the
    // old name.
    moveEntry(folder + "write.tmp", folder + "Shot00001.bmp");
    const Events renamed = eventsUntil(watch, is(Kind::MovedIn, "Shot00001.bmp"));
    ASSERT_FALSE(renamed.empty());
    EXPECT_EQ(renamed.back().folder, folder);
    EXPECT_EQ(renamed.back().renamedFrom, "write.tmp");

    // Windows tells a file moved in from another folder like a new one.
    moveEntry(root / "Elsewhere\\Shot00002.bmp", folder + "Shot00002.bmp");
    // Matched by name only, because the kind reported for a file moved in is not fixed by this
    // test.
    const Events movedIn = eventsUntil(watch, [](const FolderEvent& event) { return event.name == "Shot00002.bmp"; });
    ASSERT_FALSE(movedIn.empty());
    EXPECT_FALSE(movedIn.back().renamedFrom);
}

TEST_F(FolderWatchOnWindows, FoldersMadeOrMovedIntoAFolderWatchedForNewFoldersAreReportedButNoFiles)
{
    WindowsFolder::makeFolder(root / "Elsewhere");
    WindowsFolder::makeFolder(root / "Elsewhere\\Moved");
    const std::string game = root / "UT2004\\";
    WindowsFolder::makeFolder(game);
    // Starts with no folders and adds the game folder only to learn of new folders.
    FolderWatch watch({});
    watch.add(game, /*newFolders=*/true);

    // Events come in order: the file's, had it one, would come before the folder's.
    writeAndClose(game + "notes.txt", "x");
    WindowsFolder::makeFolder(game + "ScreenShots");
    const Events made = eventsUntil(watch, is(Kind::FolderMade, "ScreenShots"));
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back().folder, game);
    // Had the file been reported, its event would precede the folder's and so be among `made`.
    EXPECT_FALSE(names(made, "notes.txt"));

    // A folder moved in from elsewhere counts as made too.
    moveEntry(root / "Elsewhere\\Moved", game + "Moved");
    EXPECT_FALSE(eventsUntil(watch, is(Kind::FolderMade, "Moved")).empty());
}

TEST_F(FolderWatchOnWindows, AFolderAddedAgainForFilesReportsFilesInstead)
{
    const std::string folder = root / "ScreenShots\\";
    WindowsFolder::makeFolder(folder);
    FolderWatch watch({});
    watch.add(folder, /*newFolders=*/true);
    // The second `add` of the same folder, without the flag, switches it to file events. The `Sub`
    // folder is made before the file, so a `FolderMade` for it would show up among the events
    // collected.
    watch.add(folder);

    WindowsFolder::makeFolder(folder + "Sub");
    writeAndClose(folder + "Shot00001.bmp", "BM");
    const Events events = eventsUntil(watch, is(Kind::Written, "Shot00001.bmp"));
    for (const FolderEvent& event : events)
        EXPECT_NE(event.kind, Kind::FolderMade) << event.name;
}

TEST_F(FolderWatchOnWindows, TheFolderDeletedIsGoneAndNoLongerKeptByTheWatch)
{
    const std::string folder = root / "ScreenShots\\";
    WindowsFolder::makeFolder(folder);
    writeAndClose(folder + "Shot00001.bmp", "BM");
    FolderWatch watch({folder});

    // The watch shares its folder for deleting: neither the file nor the folder is kept from going.
    ASSERT_TRUE(::DeleteFileW(wide::longPath(folder + "Shot00001.bmp").c_str()));
    ASSERT_TRUE(::RemoveDirectoryW(wide::longPath(folder).c_str())) << wide::errorText(::GetLastError());
    // The check comes after the deletion, so both removals are tested everywhere.
    if (!deletedFolderReachesItsWatch())
        GTEST_SKIP() << "Wine keeps a deleted folder until its last handle closes and ends no read on it meanwhile";
    const Events events = eventsUntil(watch, [](const FolderEvent& event) { return event.kind == Kind::FolderGone; });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().folder, folder);
    // The folder is gone from disk, so the watch's own handle no longer keeps it.
    EXPECT_EQ(::GetFileAttributesW(wide::longPath(folder).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the watch let the folder go";
    // Nothing follows the folder's end.
    EXPECT_TRUE(watch.takeEvents().empty());
}

TEST_F(FolderWatchOnWindows, MoreChangesThanTheWatchKeepsAreOneOverflow)
{
    const std::string folder = root.path();
    FolderWatch watch({folder});
    // The number of files that is expected to overflow the watch's buffer.
    const std::optional<std::size_t> overflowing = filesThatOverflowAFolderWatch();
    ASSERT_TRUE(overflowing);
    // They pile up while nobody takes them.
    for (std::size_t i = 0; i < *overflowing; ++i)
        writeAndClose(folder + "note" + std::to_string(i), "");

    const Events events = eventsUntil(watch, [](const FolderEvent& event) { return event.kind == Kind::Overflow; });
    ASSERT_FALSE(events.empty());
    // An overflow belongs to no single folder.
    EXPECT_TRUE(events.back().folder.empty());
    // However many changes were lost, they are reported as exactly one overflow.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const FolderEvent& event) { return event.kind == Kind::Overflow; }),
              1);
}

TEST_F(FolderWatchOnWindows, AFolderBeyondMaxPathIsWatched)
{
    std::string folder = root.path();
    // Three levels of 100 characters plus a separator each add 303 characters, which is past
    // `MAX_PATH` (260) whatever the root's length.
    for (char part : {'a', 'b', 'c'}) {
        folder += std::string(100, part) + "\\";
        WindowsFolder::makeFolder(folder);
    }
    ASSERT_GT(folder.size(), std::size_t{MAX_PATH});
    FolderWatch watch({folder});
    writeAndClose(folder + "Shot00001.bmp", "BM");
    const Events events = eventsUntil(watch, is(Kind::Written, "Shot00001.bmp"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().folder, folder);
}

TEST_F(FolderWatchOnWindows, AMissingFolderOrAFileCannotBeWatched)
{
    writeAndClose(root / "file.txt", "x");
    // A missing folder and a regular file written with a trailing separator; either must throw an
    // error that quotes the path as given.
    for (const std::string& folder : {root / "missing\\", root / "file.txt\\"}) {
        try {
            FolderWatch watch({folder});
            ADD_FAILURE() << folder << " was watched";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("\"" + folder + "\""), std::string::npos) << error.what();
        }
    }
}

TEST(WaitUntilReadableOnWindows, WakesOnAWakeUpHandleAndTimesOutOtherwise)
{
    WakeUpHandle wake;
    WakeUpHandle other;
    // Neither handle has been woken, so a poll and a 20 ms wait both time out.
    EXPECT_FALSE(WaitUntilReadable({wake.handle(), other.handle()}, 0));
    EXPECT_FALSE(WaitUntilReadable({wake.handle(), other.handle()}, 20));
    wake.wake();
    // Only the woken handle matters, not its place in the list.
    EXPECT_TRUE(WaitUntilReadable({other.handle(), wake.handle()}, 0));
    // `kNoWaitHandle` in the list is passed over; the handle stays signalled until `clear` is
    // called, and repeated waits do not reset it.
    EXPECT_TRUE(WaitUntilReadable({kNoWaitHandle, wake.handle()}, 0)) << "ready until cleared";
    wake.clear();
    EXPECT_FALSE(WaitUntilReadable({wake.handle()}, 0));

    // A thread waiting without limit is woken from another.
    bool woken = false;
    // With no timeout given, the wait lasts until a handle is woken.
    std::thread waiter([&] { woken = WaitUntilReadable({wake.handle(), other.handle()}); });
    // Waking the second handle, not `wake`, also ends the wait; `join` makes the thread's write to
    // `woken` visible before it is checked.
    other.wake();
    waiter.join();
    EXPECT_TRUE(woken);
}

} // namespace
} // namespace pelmorra::test
