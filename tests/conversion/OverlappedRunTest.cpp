// The engine with several workers against the engine with one, which handles one file after the
// other: the same folders go through both, and everything a player can see must come out the same.
#include "ConversionRunFixture.h"

#include "conversion/ConversionWorkers.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

namespace pelmorra::test {
namespace {

namespace stdfs = std::filesystem;
using Names = std::vector<std::string>;

// More workers than the machine has cores, so that files really are in flight together.
constexpr unsigned kWorkers = 3;

// Builds a game folder (UT2004/ScreenShots) and a destination (Drop) below one root.
class Tree {
public:
    // root must end in a separator, since every path below is built by appending to it.
    explicit Tree(std::string root) : root_(std::move(root))
    {
        test::makeFolder(root_ + "UT2004");
        test::makeFolder(root_ + "UT2004/ScreenShots");
        test::makeFolder(root_ + "Drop");
    }

    const std::string& root() const { return root_; }
    std::string operator/(const std::string& relative) const { return root_ + relative; }

    // A screenshot in the screenshot folder, its picture chosen by seed.
    void shot(const std::string& name, unsigned seed, std::time_t modified, int width = 96, int height = 64) const
    {
        const std::string path = root_ + "UT2004/ScreenShots/" + name;
        test::writeFile(path, test::makeBitmap(test::photoLikePicture(width, height, seed)));
        test::setModificationTime(path, modified);
    }
    void file(const std::string& relative, const std::string& content, std::time_t modified) const
    {
        test::writeFile(root_ + relative, content);
        test::setModificationTime(root_ + relative, modified);
    }

private:
    std::string root_;
};

// A time on the shared day at hour 13, at the given minute and second.
std::time_t at(int minute, int second)
{
    return test::localTime(2026, 12, 14, 13, minute, second);
}

// What the player can see after a run: every entry below the root with its kind, time, write
// permission and bytes, and the window's texts.
struct Outcome {
    // Keyed by path below the root, so the std::map's order lets two trees compare entry by entry.
    std::map<std::string, std::string> entries;
    std::size_t listed = 0;
    std::size_t handled = 0;
    std::size_t left = 0;
    Names failures; // "path: reason", the root left out
    Names progress;
    Names statuses;
    std::string gameFolder;
    std::string destination;
};

// Folds each file's kind, raw modification-time ticks, write permission and full content into one
// string; folders are recorded only as folders.
std::map<std::string, std::string> entriesBelow(const std::string& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : stdfs::recursive_directory_iterator(root)) {
        // root ends in a separator, so the key starts at the first name below it.
        const std::string relative = entry.path().string().substr(root.size());
        if (entry.is_directory()) {
            entries[relative] = "folder";
            continue;
        }
        const auto time = entry.last_write_time().time_since_epoch().count();
        const bool writable = (entry.status().permissions() & stdfs::perms::owner_write) != stdfs::perms::none;
        entries[relative] = "time " + std::to_string(time) + (writable ? "" : " read-only") + " bytes " +
                            test::readFile(entry.path().string());
    }
    return entries;
}

// The text with every mention of the root replaced, so that two roots compare.
std::string withoutRoot(std::string text, const std::string& root)
{
    // The search goes on from the point of replacement, and the replacement keeps the trailing
    // separator the root had.
    for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
        text.replace(at, root.size(), "<root>/");
    return text;
}

// One folder set-up with the window's choices, and what the window does while it shows the
// text of a file: change a choice, or start another run.
struct Scenario {
    const char* name;
    std::function<void(const Tree&)> setUp;
    int mode = 0;
    bool rename = false;
    // Relative to the tree root, like the paths that setUp builds.
    std::string destination = "Drop";
    // `listed` holds the names of the run's files in listing order.
    std::function<void(FakeHost&, std::size_t fileNumber, const Names& listed, const Tree&,
                       const std::function<void()>& runAgain)>
        whileShowing = nullptr;
    // A stop asked for before this file (1 for the first); 0 runs to the end.
    std::size_t stopBefore = 0;
};

class BothWays : public ::testing::TestWithParam<Scenario> {
protected:
    // Builds the scenario in a fresh subfolder of the one temporary root and runs it with a new
    // FakeHost, through one worker or kWorkers. Listings and inner reports build up in the fixture
    // across both calls, so the test compares them by position.
    Outcome runThrough(const std::string& folderName, bool overlapped)
    {
        const Scenario& scenario = GetParam();
        test::makeFolder(root / folderName);
        const Tree tree(root / (folderName + "/"));
        scenario.setUp(tree);

        FakeHost host;
        host.gameFolder = tree / "UT2004";
        host.destination = tree / scenario.destination;
        host.mode = scenario.mode;
        host.rename = scenario.rename;
        // One worker handles the files one after the other.
        ConversionWorkers workers(overlapped ? kWorkers : 1);
        // Shared by the outer run and any run the scenario starts from its events, so both take
        // the same path with the same host and workers.
        const std::function<RunReport()> run = [&] {
            if (scenario.stopBefore == 0)
                return ConvertScreenShots(host, workers);
            // A command line's run that a signal stops between files.
            FileBatch batch;
            // Each run gets its own counter, bumped on every query: with stopBefore 6, the sixth
            // query, before the sixth file, stops the run.
            std::size_t asked = 0;
            batch.stopBefore = [&] { return ++asked >= scenario.stopBefore; };
            RunReport report = ConvertFiles(host, workers, ListScreenShots(host), batch);
            // The final text is added here from the report, so the statuses compare with those
            // that ConvertScreenShots shows.
            host.showStatus(RunStatusText(report));
            return report;
        };
        Names listed;
        // The listing is taken before the run with the same mask; it feeds the scenarios' hooks
        // and shows whether both trees list alike.
        for (const std::string& path : ListFiles(tree / "UT2004/ScreenShots/shot*.bmp"))
            listed.push_back(paths::namePart(path));
        if (scenario.whileShowing)
            host.whileShowingProgress = [&](std::size_t k) {
                // Hands the hook the host, the file number counted from 1, the listing, the tree,
                // and a way to start a nested run whose report is kept.
                scenario.whileShowing(host, k, listed, tree, [&] { innerReports.push_back(run()); });
            };
        listings.push_back(listed);
        const RunReport report = run();
        // The folder texts have the tree's root replaced, so the one and overlapped trees give
        // equal strings.
        Outcome outcome{entriesBelow(tree.root()),
                        report.listed,
                        report.handled,
                        report.left,
                        {},
                        host.progress,
                        host.statuses,
                        withoutRoot(host.gameFolder, tree.root()),
                        withoutRoot(host.destination, tree.root())};
        for (const RunFailure& failure : report.failures)
            outcome.failures.push_back(withoutRoot(failure.path + ": " + failure.reason, tree.root()));
        return outcome;
    }

    test::TempFolder root;
    std::vector<Names> listings;
    std::vector<RunReport> innerReports; // of runs started from a run's events
};

TEST_P(BothWays, GiveTheSameFilesNamesBytesAndTexts)
{
    // The sequential tree runs first, so its listing and inner reports come first.
    const Outcome one = runThrough("one", false);
    const Outcome overlapped = runThrough("overlapped", true);
    // Both folders must be listed in the same order for the runs to be comparable.
    ASSERT_EQ(listings[0], listings[1]);

    std::vector<std::string> namesOne;
    std::vector<std::string> namesOverlapped;
    for (const auto& [name, description] : one.entries)
        namesOne.push_back(name);
    for (const auto& [name, description] : overlapped.entries)
        namesOverlapped.push_back(name);
    // The names must match before the descriptions are looked up with at, which would throw on a
    // missing name.
    ASSERT_EQ(namesOverlapped, namesOne);
    for (const auto& [name, description] : one.entries)
        EXPECT_TRUE(overlapped.entries.at(name) == description) << name << " differs";
    EXPECT_EQ(overlapped.listed, one.listed);
    EXPECT_EQ(overlapped.handled, one.handled);
    EXPECT_EQ(overlapped.left, one.left);
    EXPECT_EQ(overlapped.failures, one.failures);
    EXPECT_EQ(overlapped.progress, one.progress);
    EXPECT_EQ(overlapped.statuses, one.statuses);
    EXPECT_EQ(overlapped.gameFolder, one.gameFolder);
    EXPECT_EQ(overlapped.destination, one.destination);
    // Both runs start the same number of inner runs. The first half of the reports belongs to the
    // sequential run and the second half to the overlapped one, and they are compared pair by
    // pair.
    ASSERT_EQ(innerReports.size() % 2, 0u);
    const std::size_t inner = innerReports.size() / 2;
    for (std::size_t i = 0; i < inner; ++i) {
        EXPECT_EQ(innerReports[inner + i].handled, innerReports[i].handled);
        EXPECT_EQ(innerReports[inner + i].failures.size(), innerReports[i].failures.size());
    }
}

// Writes count shots named Shot00001.bmp upwards, the i-th with seed i and time timeOf(i).
void shots(const Tree& tree, int count, std::time_t (*timeOf)(int))
{
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Shot%05d.bmp", i);
        tree.shot(name, static_cast<unsigned>(i), timeOf(i));
    }
}

// Shot i is taken at 13:i:00, so each shot is a minute apart and has its own stamp.
std::time_t minutesApart(int i)
{
    return at(i, 0);
}

// Every shot falls into one two-second step (13:45:02 and 13:45:03).
std::time_t sameTwoSeconds(int i)
{
    // Even i gives :02 and odd i gives :03, both in the step stamped 134502.
    return at(45, 2 + i % 2);
}

// Each scenario goes through both runs, and its name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Runs, BothWays,
    ::testing::Values(
        Scenario{.name = "ManyShotsBesideTheirBitmaps", .setUp = [](const Tree& t) { shots(t, 10, minutesApart); }},
        Scenario{.name = "StoppedBeforeTheSixthShot",
                 .setUp = [](const Tree& t) { shots(t, 10, minutesApart); },
                 .rename = true,
                 .stopBefore = 6},
        Scenario{.name = "TakenNamesGetTheNextNumber",
                 .setUp =
                     [](const Tree& t) {
                         // Older files are placed in both folders, one of them in upper case. In
                         // mode 1 the results go to Drop, where Shot00002.jpg is taken, so
                         // Shot00002's result takes the next number.
                         shots(t, 5, minutesApart);
                         t.file("UT2004/ScreenShots/Shot00001.jpg", "older", at(1, 0));
                         t.file("UT2004/ScreenShots/SHOT00001_1.JPG", "older", at(1, 0));
                         t.file("Drop/Shot00002.jpg", "older", at(1, 0));
                         t.file("Drop/Shot00003_1.jpg", "older", at(1, 0));
                     },
                 .mode = 1},
        Scenario{.name = "SameTwoSecondsRenamedBeside",
                 .setUp =
                     [](const Tree& t) {
                         shots(t, 7, sameTwoSeconds);
                         // The stamp's plain name is taken, so the seven results beside their
                         // bitmaps take _1 to _7.
                         t.file("UT2004/ScreenShots/12-14-2026_134502.jpg", "older", at(1, 0));
                     },
                 .rename = true},
        Scenario{.name = "SameTwoSecondsRenamedIntoTheDestination",
                 .setUp =
                     [](const Tree& t) {
                         shots(t, 7, sameTwoSeconds);
                         // In Drop _2 is taken, so the seven results take the plain stamp, then
                         // _1, then _3 to _7.
                         t.file("Drop/12-14-2026_134502_2.jpg", "older", at(1, 0));
                     },
                 .mode = 1,
                 .rename = true},
        Scenario{.name = "UnreadableShotsAmongRenamedOnes",
                 .setUp =
                     [](const Tree& t) {
                         shots(t, 6, sameTwoSeconds);
                         // Two of the six are overwritten with unreadable bytes. They fail and
                         // keep their bitmaps, and both runs must leave the same numbers to the
                         // four good ones.
                         t.file("UT2004/ScreenShots/Shot00001.bmp", "this is no bitmap", at(45, 2));
                         t.file("UT2004/ScreenShots/Shot00004.bmp", "BM and nothing more", at(45, 2));
                     },
                 .rename = true},
        Scenario{.name = "SourcesDifferingOnlyInLetterCase",
                 .setUp =
                     [](const Tree& t) {
                         // Three sources equal but for letter case, which can coexist only on a
                         // file system that tells case apart; their JPEG names collide when case
                         // is ignored.
                         t.shot("Shot00001.bmp", 1, at(45, 2));
                         t.shot("SHOT00001.BMP", 2, at(45, 2));
                         t.shot("shot00001.Bmp", 3, at(45, 2));
                         t.shot("Shot00002.bmp", 4, at(45, 2));
                     }},
        Scenario{.name = "SourcesDifferingOnlyInLetterCaseRenamed",
                 .setUp =
                     [](const Tree& t) {
                         t.shot("Shot00001.bmp", 1, at(45, 2));
                         t.shot("SHOT00001.BMP", 2, at(45, 2));
                         // One of them has another minute, so its stamp differs from the others'.
                         t.shot("shot00001.Bmp", 3, at(47, 2));
                         t.shot("Shot00002.bmp", 4, at(45, 2));
                     },
                 .rename = true},
        Scenario{.name = "FolderMatchingTheMaskAndReadOnlyBitmap",
                 .setUp =
                     [](const Tree& t) {
                         shots(t, 4, minutesApart);
                         // A folder named like a bitmap and a read-only bitmap give one failure
                         // and one source that stays after conversion.
                         test::makeFolder(t / "UT2004/ScreenShots/ShotFolder.bmp");
                         test::makeReadOnly(t / "UT2004/ScreenShots/Shot00002.bmp");
                     }},
        Scenario{.name = "MissingDestination",
                 .setUp = [](const Tree& t) { shots(t, 4, minutesApart); },
                 .mode = 1,
                 .destination = "Missing"},
        Scenario{.name = "MovesRenamed",
                 .setUp =
                     [](const Tree& t) {
                         shots(t, 4, sameTwoSeconds);
                         // The plain stamp's .bmp is taken in Drop, so the moved bitmaps start at
                         // _1.
                         t.file("Drop/12-14-2026_134502.bmp", "older", at(1, 0));
                     },
                 .mode = 2,
                 .rename = true},
        Scenario{.name = "MovesIntoTheScreenshotFolder",
                 .setUp =
                     [](const Tree& t) {
                         shots(t, 3, minutesApart);
                         // Shot00001_1.bmp, itself listed, holds the name that a move of
                         // Shot00001.bmp into its own folder would take first.
                         t.shot("Shot00001_1.bmp", 9, at(9, 0));
                     },
                 .mode = 2,
                 .destination = "UT2004/ScreenShots"},
        // Moves into the screenshot folder take names beside bitmaps that files in flight delete.
        Scenario{.name = "ChoicesChangingWithEveryFile",
                 .setUp =
                     [](const Tree& t) {
                         shots(t, 9, sameTwoSeconds);
                         t.shot("Shot00001_1.bmp", 10, at(45, 2));
                     },
                 .whileShowing =
                     [](FakeHost& host, std::size_t k, const Names&, const Tree& t, const std::function<void()>&) {
                         // Mode, renaming and destination cycle with periods 3, 4 and 5. File 4,
                         // for instance, is converted into the lower-case drop folder with
                         // renaming on.
                         host.mode = static_cast<int>(k % 3);
                         host.rename = k % 4 < 2;
                         host.destination = t / (k % 5 < 3 ? "UT2004/ScreenShots" : "drop");
                     }},
        // A move's first free name is that of a bitmap converted just before it, wherever the
        // listing puts a "_1" bitmap before its namesake; the large ones are still in flight then.
        Scenario{.name = "MoveTakesTheNameOfABitmapConvertedJustBefore",
                 .setUp =
                     [](const Tree& t) {
                         // Each stem gets a small bitmap and a large 1200 x 800 _1 twin, both at
                         // the same minute.
                         for (int i = 1; i <= 4; ++i) {
                             const std::string stem = "Shot0000" + std::to_string(i);
                             t.shot(stem + ".bmp", i, at(i, 0));
                             t.shot(stem + "_1.bmp", 10 + i, at(i, 0), 1200, 800);
                         }
                     },
                 .destination = "UT2004/ScreenShots",
                 .whileShowing =
                     [](FakeHost& host, std::size_t k, const Names& listed, const Tree&, const std::function<void()>&) {
                         // listed[k - 1] is the file being announced, and its twin is its stem
                         // plus _1.bmp.
                         const std::string twin = paths::stem(listed[k - 1]) + "_1.bmp";
                         const auto before = listed.begin() + static_cast<std::ptrdiff_t>(k - 1);
                         // A file is moved only if its twin was listed earlier, and the move then
                         // wants the twin's name, freed once the twin is converted. A _1 file's
                         // own twin is never listed, so it and every other file are converted
                         // beside their bitmaps.
                         host.mode = std::find(listed.begin(), before, twin) != before ? 2 : 0;
                     }},
        // The inner run must find the bitmaps of the files in flight already gone.
        Scenario{
            .name = "RunStartedWhileTheThirdFileIsShown",
            .setUp = [](const Tree& t) { shots(t, 7, sameTwoSeconds); },
            .rename = true,
            .whileShowing =
                [](FakeHost& host, std::size_t k, const Names&, const Tree&, const std::function<void()>& runAgain) {
                    // The inner run converts into the destination, and then the outer run goes on
                    // in mode 0.
                    if (k == 3) {
                        host.mode = 1;
                        runAgain();
                        host.mode = 0;
                    }
                }}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The order in which the overlapped run's work becomes visible.
class Overlapped : public RunFixture {
protected:
    // Eight 96 x 64 bitmaps, each with its own picture.
    void SetUp() override
    {
        for (int i = 1; i <= 8; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Shot%05d", i);
            test::writeFile(shots() + name + ".bmp", test::makeBitmap(test::photoLikePicture(96, 64, i)));
        }
        // Listed with the run's own mask, in the order the run takes them.
        listed = ListFiles(shots() + "shot*.bmp");
    }

    // Swaps the four characters of .bmp for .jpg.
    std::string jpegOf(const std::string& bitmap) const { return bitmap.substr(0, bitmap.size() - 4) + ".jpg"; }

    std::vector<std::string> listed;
    ConversionWorkers workers{kWorkers};
};

// Records what the folder holds when the final text is shown.
class FinalTextWatcher : public FakeHost {
public:
    std::function<void()> atFinalText;
    // Records the folder before storing the text. atFinalText must be set, because an empty
    // std::function throws when called.
    void showStatus(const std::string& text) override
    {
        atFinalText();
        FakeHost::showStatus(text);
    }
};

TEST_F(Overlapped, ShowsEachFilesTextBeforeItsWorkBeginsAndTheFinalTextAfterAllWorkEnds)
{
    FinalTextWatcher watcher;
    watcher.gameFolder = host.gameFolder;
    std::vector<std::string> touchedTooEarly;
    watcher.whileShowingProgress = [&](std::size_t k) {
        // When file k is announced, it and every file after it must still have the bitmap and no
        // JPEG.
        for (std::size_t j = k - 1; j < listed.size(); ++j)
            if (!test::entryExists(listed[j]) || test::entryExists(jpegOf(listed[j])))
                touchedTooEarly.push_back(watcher.progress.back() + " " + listed[j]);
    };
    // Stays as it is if the final text is never shown.
    Names leftAtFinalText = {"(final text not shown)"};
    watcher.atFinalText = [&] { leftAtFinalText = names(shots()); };

    ConvertScreenShots(watcher, workers);

    EXPECT_EQ(touchedTooEarly, Names{});
    EXPECT_EQ(leftAtFinalText, (Names{"Shot00001.jpg", "Shot00002.jpg", "Shot00003.jpg", "Shot00004.jpg",
                                      "Shot00005.jpg", "Shot00006.jpg", "Shot00007.jpg", "Shot00008.jpg"}));
    EXPECT_EQ(watcher.progress.size(), 8u);
    EXPECT_EQ(watcher.statuses, Names{"Converted 8 of 8 files."});
}

TEST_F(Overlapped, AStopBetweenFilesFinishesTheFilesInFlightAndLeavesTheRestAsTheyAre)
{
    FileBatch batch;
    std::size_t asked = 0;
    // The fourth query returns true, so three files are handed over and five stay untouched.
    batch.stopBefore = [&] { return ++asked == 4; };
    const RunReport report = ConvertFiles(host, workers, listed, batch);

    EXPECT_EQ(report.listed, 8u);
    EXPECT_EQ(report.handled, 3u);
    EXPECT_EQ(report.left, 5u);
    for (std::size_t k = 0; k < listed.size(); ++k) {
        EXPECT_EQ(test::entryExists(listed[k]), k >= 3) << listed[k];
        EXPECT_EQ(test::entryExists(jpegOf(listed[k])), k < 3) << listed[k];
    }
}

// A file whose finishing the test holds up, so that it and every file after it stay in flight.
class HeldFinish {
public:
    // Each finish blocks its thread until release, and the wait's predicate also covers a release
    // that comes before the wait.
    std::function<void(const ScreenShotOutcome&)> callback()
    {
        return [this](const ScreenShotOutcome&) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return free_; });
        };
    }
    // The flag is set under the lock, and every waiter is woken after the lock is dropped.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            free_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool free_ = false;
};

TEST_F(Overlapped, KnowsTheNamesOfFilesInFlightInAnyLetterCaseUntilTheyAreFinished)
{
    HeldFinish hold;
    ConversionWorkers held(2);
    // Released on every way out, before the workers go: they finish every file first.
    const std::unique_ptr<HeldFinish, void (*)(HeldFinish*)> releaseOnExit(&hold, [](HeldFinish* h) { h->release(); });
    // Shot00001's finish is held, so it and Shot00002 after it stay in flight.
    held.submit({shots() + "Shot00001.bmp", shots() + "Shot00001.jpg", false, hold.callback(), {}});
    held.submit({shots() + "Shot00002.bmp", drop() + "Shot00002.jpg", false, nullptr, {}});

    // Targets in flight are known in any letter case, while the same names in the other folder are
    // not targets.
    EXPECT_TRUE(held.mayChange(shots() + "SHOT00001.JPG"));
    EXPECT_TRUE(held.mayChange(root / "drop/shot00002.jpg"));
    EXPECT_FALSE(held.mayChange(shots() + "Shot00002.jpg"));
    EXPECT_FALSE(held.mayChange(drop() + "Shot00001.jpg"));

    hold.release();
    held.finishAll();
    // After finishAll, no name is in flight any more.
    EXPECT_FALSE(held.mayChange(shots() + "Shot00001.jpg"));
    EXPECT_FALSE(held.mayChange(drop() + "Shot00002.jpg"));
    EXPECT_TRUE(isJpeg(drop() + "Shot00002.jpg"));
}

TEST_F(Overlapped, WorkersThatGoFinishEveryFileHandedOverFirst)
{
    std::vector<std::string> finished;
    {
        // Its destructor at the end of this block finishes every submitted file before finished is
        // read.
        ConversionWorkers leaving(2);
        for (const std::string& bitmap : listed)
            leaving.submit({bitmap,
                            jpegOf(bitmap),
                            false,
                            [&](const ScreenShotOutcome& outcome) {
                                finished.push_back(outcome.failed ? outcome.reason : outcome.target);
                            },
                            {}});
    }
    std::vector<std::string> jpegs;
    for (const std::string& bitmap : listed)
        jpegs.push_back(jpegOf(bitmap));
    // The records are made in the order of submission.
    EXPECT_EQ(finished, jpegs) << "finished in the order handed over";
    for (const std::string& bitmap : listed) {
        EXPECT_FALSE(test::entryExists(bitmap)) << bitmap;
        EXPECT_TRUE(isJpeg(jpegOf(bitmap))) << bitmap;
    }
}

// What a caller's record of a file throws is not lost on the deleter thread: finishAll throws it
// on the caller's thread, once, after every file was finished all the same.
TEST_F(Overlapped, AFailureOfAFilesRecordReachesTheCaller)
{
    std::vector<std::string> finished;
    for (const std::string& bitmap : listed)
        workers.submit({bitmap,
                        jpegOf(bitmap),
                        false,
                        [&](const ScreenShotOutcome& outcome) {
                            finished.push_back(outcome.target);
                            // The second record throws, yet the remaining files must still be
                            // finished.
                            if (finished.size() == 2)
                                throw std::runtime_error("the record is full");
                        },
                        {}});
    try {
        workers.finishAll();
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the record is full");
    }
    // Every record ran even after the throw, and every bitmap was converted.
    EXPECT_EQ(finished.size(), listed.size());
    for (const std::string& bitmap : listed)
        EXPECT_TRUE(isJpeg(jpegOf(bitmap))) << bitmap;
    // A second finishAll has nothing left to throw.
    EXPECT_NO_THROW(workers.finishAll()) << "said once";
}

} // namespace
} // namespace pelmorra::test
