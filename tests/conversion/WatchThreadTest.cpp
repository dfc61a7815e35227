// The window's watch on a thread of its own: what it converts, with which settings, on which
// thread, and that ending it in the middle of a burst loses nothing.
#include "ConversionRunFixture.h"
#include "FolderWatchSystem.h"

#include "conversion/WatchThread.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;

// Collects the updates the watch's thread sends and lets the test wait for one it expects.
class Updates {
public:
    WatchThread::Listener listener()
    {
        return [this](WatchThread::Update update) {
            std::lock_guard lock(mutex_);
            threads_.push_back(std::this_thread::get_id());
            last_ = std::move(update);
            ++count_;
            changed_.notify_all();
        };
    }

    // The generous limit only ends a broken test.
    bool waitFor(const std::function<bool(const WatchThread::Update&)>& condition)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ > 0 && condition(last_); });
    }

    std::vector<std::thread::id> threads() const
    {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    WatchThread::Update last_;
    std::size_t count_ = 0;
    std::vector<std::thread::id> threads_;
};

bool converted(const WatchThread::Update& update, std::size_t count)
{
    return update.report.handled == count;
}

TEST_F(RunFixture, TheWatchThreadConvertsWhatIsThereFirstThenNewShotsOffTheCallersThread)
{
    screenshot(shots() + "Shot00001.bmp");
    screenshot(shots() + "Shot00002.bmp");
    Updates updates;
    WatchThread watch(host, updates.listener(), 2);
    EXPECT_EQ(watch.folder(), shots());

    ASSERT_TRUE(updates.waitFor([](const auto& update) { return converted(update, 2); }));
    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00002.jpg"}));

    // Settings the caller changes apply to the next shots.
    host.mode = 1;
    host.destination = drop();
    watch.useSettings(host);
    // Made whole beside the folder and moved in, so the watch cannot take it before its time is set.
    screenshot(root / "Shot00003.bmp");
    std::filesystem::rename(root / "Shot00003.bmp", shots() + "Shot00003.bmp");
    ASSERT_TRUE(updates.waitFor([](const auto& update) { return converted(update, 3); }));
    EXPECT_EQ(names(drop()), Names{"Shot00003.jpg"});
    EXPECT_EQ(watch.statusText(), "Watching " + shots() + ": 3 converted");

    for (const std::thread::id id : updates.threads())
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(RunFixture, TheWatchThreadSaysWhenItsFolderGoes)
{
    if (!deletedFolderReachesItsWatch())
        GTEST_SKIP() << "this system keeps a watched folder that is deleted until the watch lets it go";
    Updates updates;
    WatchThread watch(host, updates.listener(), 1);
    std::filesystem::remove_all(shots());
    ASSERT_TRUE(updates.waitFor([](const auto& update) { return !update.ended.empty(); }));
    EXPECT_EQ(watch.statusText(), "Watching " + shots() + ": 0 converted");
}

// Every shot of a burst is either converted completely, its bitmap gone, or left as it was; no
// half-written file stays behind when the watch ends in the middle.
TEST_F(RunFixture, EndingTheWatchThreadDuringABurstLosesNothing)
{
    constexpr int kShots = 24;
    for (int i = 1; i <= kShots; ++i)
        screenshot(shots() + "Shot000" + std::to_string(10 + i) + ".bmp");
    {
        WatchThread watch(host, {}, 2);
        // Ended once the first JPEG is there, while the rest of the burst is still to come.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ListFiles(shots() + "*.jpg").empty() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int pictures = 0;
    for (const std::string& name : names(shots())) {
        const std::string stem = paths::stem(name);
        const bool jpeg = name.ends_with(".jpg");
        EXPECT_TRUE(jpeg || name.ends_with(".bmp")) << name;
        if (jpeg) {
            EXPECT_TRUE(isJpeg(shots() + name)) << name;
        }
        // Never both: a bitmap goes only once its JPEG is complete, and a JPEG is never made twice.
        EXPECT_FALSE(jpeg && std::filesystem::exists(shots() + stem + ".bmp")) << name;
        ++pictures;
    }
    EXPECT_EQ(pictures, kShots);
}

} // namespace
} // namespace pelmorra::test
