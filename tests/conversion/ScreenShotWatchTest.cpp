// The folder watch against a real folder: the test plays the game, writing screenshots in chunks,
// moving them in, leaving one unfinished and removing the folder.
#include "ConversionRunFixture.h"
#include "PngFactory.h"
#include "FolderWatchSystem.h"

#include "conversion/ScreenShotComplete.h"
#include "conversion/ScreenShotWatch.h"
#include "platform/Error.h"
#include "platform/StopSignals.h"
#include "platform/WriterActive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Generous: the kernel queues an event as the writing call returns, so this only bounds a broken build.
constexpr int kEventTimeoutMs = 10000;

class Watching : public RunFixture {
protected:
    void SetUp() override { watch = std::make_unique<ScreenShotWatch>(host, workers); }

    // Waits for the next events, or as the watch's loop does for its next look at a file being
    // written, and handles them.
    std::vector<ScreenShotWatch::Handled> nextEvents()
    {
        const auto look = watch->nextCheckIn();
        const int timeout = look ? static_cast<int>(look->count()) + 1 : kEventTimeoutMs;
        EXPECT_TRUE(WaitUntilReadable({watch->handle()}, timeout) || look) << "no event came";
        return watch->handleEvents();
    }

    static void append(const std::string& path, const Bytes& bytes, std::size_t from, std::size_t to)
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(bytes.data() + from), static_cast<std::streamsize>(to - from));
    }

    static Bytes picture() { return test::makeBitmap(test::photoLikePicture(320, 200, 3)); }

    std::unique_ptr<ScreenShotWatch> watch;
};

TEST_F(Watching, ABitmapWrittenInChunksIsConvertedOnceAfterItsLastCloseAndDeletedOnce)
{
    const Bytes bytes = picture();
    const std::string shot = shots() + "Shot00001.bmp";
    const std::size_t chunks[] = {0, 10, 60, bytes.size() / 2, bytes.size() - 1, bytes.size()};

    // While the writer keeps the file open, nothing is reported at all.
    {
        std::ofstream out(shot, std::ios::binary);
        for (std::size_t i = 0; i + 1 < std::size(chunks); ++i) {
            out.write(reinterpret_cast<const char*>(bytes.data() + chunks[i]),
                      static_cast<std::streamsize>(chunks[i + 1] - chunks[i]));
            out.flush();
            EXPECT_TRUE(watch->handleEvents().empty());
            EXPECT_EQ(names(shots()), Names{"Shot00001.bmp"});
        }
    }
    const auto handled = nextEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].source, shot);
    EXPECT_TRUE(handled[0].outcome.sourceDeleted);
    EXPECT_EQ(names(shots()), Names{"Shot00001.jpg"});
    EXPECT_TRUE(isJpeg(shots() + "Shot00001.jpg"));
    EXPECT_EQ(watch->converted(), 1u);
    EXPECT_EQ(watch->statusText(), "Watching " + shots() + ": 1 converted");
}

TEST_F(Watching, AWriterThatClosesBetweenChunksGetsNoJpegUntilTheBitmapIsWhole)
{
    const Bytes bytes = picture();
    const std::string shot = shots() + "Shot00002.bmp";
    const std::size_t chunks[] = {0, 1, 30, 54, bytes.size() / 3, bytes.size() - 5, bytes.size()};
    for (std::size_t i = 0; i + 1 < std::size(chunks); ++i) {
        append(shot, bytes, chunks[i], chunks[i + 1]);
        const auto handled = nextEvents();
        if (i + 2 < std::size(chunks)) {
            EXPECT_TRUE(handled.empty()) << "after " << chunks[i + 1] << " bytes";
            EXPECT_EQ(names(shots()), Names{"Shot00002.bmp"});
        } else {
            ASSERT_EQ(handled.size(), 1u);
            EXPECT_FALSE(handled[0].outcome.failed);
        }
    }
    EXPECT_EQ(names(shots()), Names{"Shot00002.jpg"});

    // A later event for the same name finds nothing to handle: the bitmap went exactly once.
    test::writeFile(shots() + "notes.txt", "x");
    EXPECT_TRUE(nextEvents().empty());
    EXPECT_EQ(watch->converted(), 1u);
}

TEST_F(Watching, AFileThatStaysIncompleteIsNeverConvertedNorDeleted)
{
    Bytes bytes = picture();
    bytes.resize(bytes.size() - 100); // the header claims more than the file will ever hold
    test::writeFile(shots() + "Shot00003.bmp", bytes);
    EXPECT_TRUE(nextEvents().empty());
    test::writeFile(shots() + "Shot00004.bmp", ""); // created and closed empty
    EXPECT_TRUE(nextEvents().empty());

    EXPECT_EQ(names(shots()), (Names{"Shot00003.bmp", "Shot00004.bmp"}));
    EXPECT_EQ(watch->converted(), 0u);
    EXPECT_EQ(watch->failed(), 0u);
}

TEST_F(Watching, AScreenshotMovedInIsHandledWithTheCurrentOptionAndRenameFlag)
{
    test::makeFolder(root / "Elsewhere");
    screenshot(root / "Elsewhere/Shot00005.bmp");
    host.mode = 1;
    host.rename = true;
    const std::string stamp = FileTimestampName(root / "Elsewhere/Shot00005.bmp");
    std::filesystem::rename(root / "Elsewhere/Shot00005.bmp", shots() + "Shot00005.bmp");

    const auto handled = nextEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].outcome.target, drop() + stamp + ".jpg");
    EXPECT_EQ(names(drop()), Names{stamp + ".jpg"});
    EXPECT_EQ(names(shots()), Names{});
}

TEST_F(Watching, ARenameInPlaceIsNoNewScreenshotButATemporaryNameRenamedIsOne)
{
    screenshot(root / "Shot00006.bmp");
    std::filesystem::rename(root / "Shot00006.bmp", shots() + "Shot00006.bmp");
    host.mode = 2;
    host.destination = shots(); // a move in place renames the file to Shot00006_1.bmp
    ASSERT_EQ(nextEvents().size(), 1u);
    EXPECT_EQ(names(shots()), Names{"Shot00006_1.bmp"});

    // The watch's own rename comes back as an event; it must not be taken again.
    test::writeFile(shots() + "notes.txt", "x");
    EXPECT_TRUE(nextEvents().empty());
    EXPECT_EQ(names(shots()), (Names{"Shot00006_1.bmp", "notes.txt"}));

    host.mode = 0;
    screenshot(shots() + "write.tmp");
    nextEvents(); // its close: not a screenshot name
    std::filesystem::rename(shots() + "write.tmp", shots() + "Shot00007.bmp");
    const auto handled = nextEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].outcome.target, shots() + "Shot00007.jpg");
}

TEST_F(Watching, TakesWhatTheListingTakesPngScreenshotsIncludedButNoOtherFiles)
{
    const Bytes pngBytes = test::makePng(test::gradientPicture(16, 9));
    append(shots() + "Shot00009.png", pngBytes, 0, pngBytes.size() - 12); // no end chunk yet
    EXPECT_TRUE(nextEvents().empty());
    append(shots() + "Shot00009.png", pngBytes, pngBytes.size() - 12, pngBytes.size());
    ASSERT_EQ(nextEvents().size(), 1u);

    screenshot(shots() + "Picture.bmp"); // not a screenshot's name
    EXPECT_TRUE(nextEvents().empty());
    EXPECT_EQ(names(shots()), (Names{"Picture.bmp", "Shot00009.jpg"}));
}

TEST_F(Watching, AScreenshotThatCannotBeConvertedCountsAsFailedAndStays)
{
    test::writeFile(shots() + "Shot00008.bmp", "this is no bitmap");
    const auto handled = nextEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_TRUE(handled[0].outcome.failed);
    EXPECT_EQ(names(shots()), Names{"Shot00008.bmp"});
    EXPECT_EQ(watch->statusText(), "Watching " + shots() + ": 0 converted. 1 failed.");

    // Looked at again as it is (the listing when a watch begins, a second event): counted once.
    EXPECT_TRUE(watch->handleExisting().empty());
    EXPECT_EQ(watch->statusText(), "Watching " + shots() + ": 0 converted. 1 failed.");
    // Written anew as a picture: counted as what became of it now.
    test::writeScreenshot(shots() + "Shot00008.bmp", 16, 12);
    ASSERT_EQ(nextEvents().size(), 1u);
    EXPECT_EQ(names(shots()), Names{"Shot00008.jpg"});
    EXPECT_EQ(watch->statusText(), "Watching " + shots() + ": 1 converted");
}

TEST_F(Watching, TheFolderRemovedEndsTheWatch)
{
    if (!deletedFolderReachesItsWatch())
        GTEST_SKIP() << "this system keeps a watched folder that is deleted until the watch lets it go";
    // The watched folder itself: on Windows its game folder cannot go before the watch lets it go.
    std::filesystem::remove_all(shots());
    nextEvents();
    EXPECT_TRUE(watch->folderGone());
    EXPECT_EQ(WatchGoneText(watch->folder()), "Stopped watching " + shots() + ": the folder is gone.");
}

TEST_F(RunFixture, AMissingGameFolderCannotBeWatched)
{
    host.gameFolder = root / "nowhere";
    EXPECT_THROW(ScreenShotWatch(host, workers), Error);
}

TEST_F(RunFixture, TheWatchTakesTheListingsFolderWhateverItsCase)
{
    host.gameFolder = root / "ut2004"; // spelt otherwise than on disk
    ScreenShotWatch watch(host, workers);
    EXPECT_EQ(watch.folder(), shots());
}

struct CompletenessCase {
    const char* name;
    Bytes bytes;
    bool complete;
};

Bytes cut(Bytes bytes, std::size_t missing)
{
    bytes.resize(bytes.size() - missing);
    return bytes;
}

Bytes png(bool withEnd)
{
    const Bytes begun{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0, 'I', 'H', 'D', 'R'};
    const Bytes whole{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,   0,   0,    0,    'I',  'H',
                      'D',  'R', 0,   0,   0,    0,    'I',  'E',  'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return withEnd ? whole : begun;
}

class Completeness : public ::testing::TestWithParam<CompletenessCase> {};

TEST_P(Completeness, FollowsWhatTheHeaderPromises)
{
    EXPECT_EQ(ScreenShotBytesComplete(GetParam().bytes), GetParam().complete);
}

const test::Picture kOdd = test::gradientPicture(13, 7); // rows of 39 bytes, padded to 40

INSTANTIATE_TEST_SUITE_P(
    Screenshots, Completeness,
    ::testing::Values(
        CompletenessCase{"Padded24Bit", test::makeBitmap(kOdd), true},
        CompletenessCase{"Padded24BitShortOfTheSizeItsHeaderGives", cut(test::makeBitmap(kOdd), 1), false},
        CompletenessCase{"Padded24BitAFewRowsShort", cut(test::makeBitmap(kOdd), 45), false},
        CompletenessCase{"Unpadded24Bit", test::makeBitmap(kOdd, {.paddedRows = false}), true},
        CompletenessCase{"Unpadded24BitOneByteShort", cut(test::makeBitmap(kOdd, {.paddedRows = false}), 1), false},
        CompletenessCase{"EightBitPalette",
                         test::makeBitmap(test::bandPicture(9, 5, {test::kRed, test::kBlue}), {.bitsPerPixel = 8}),
                         true},
        CompletenessCase{"CoreHeader", test::makeBitmap(kOdd, {.headerSize = 12}), true},
        CompletenessCase{"CoreHeaderShort", cut(test::makeBitmap(kOdd, {.headerSize = 12}), 50), false},
        CompletenessCase{"OnlyTheFileHeader", cut(test::makeBitmap(kOdd), test::makeBitmap(kOdd).size() - 14), false},
        CompletenessCase{"HeaderCutShort", cut(test::makeBitmap(kOdd), test::makeBitmap(kOdd).size() - 30), false},
        CompletenessCase{"Empty", Bytes{}, false}, CompletenessCase{"OneByte", Bytes{'B'}, false},
        CompletenessCase{"PngWithItsEnd", png(true), true}, CompletenessCase{"PngWithoutItsEnd", png(false), false},
        CompletenessCase{"PngSignatureOnlyBegun", Bytes{0x89, 'P', 'N'}, false},
        CompletenessCase{"SomethingElseIsTheConvertersToJudge", Bytes{'h', 'e', 'l', 'l', 'o'}, true}),
    [](const ::testing::TestParamInfo<CompletenessCase>& info) { return std::string(info.param.name); });

// The kernel keeps a bounded queue of events per watch; when a burst overflows it, the events lost
// say nothing, so the watch must look at the folder anew.
TEST_F(Watching, AShotWhoseEventTheKernelDroppedIsStillConverted)
{
    const std::optional<std::size_t> overflowing = test::filesThatOverflowAFolderWatch();
    if (!overflowing)
        GTEST_SKIP() << "what overflows the watch cannot be told here, or takes too many files";
    // Files of no interest to the watch fill the queue, so the shot's own event is dropped.
    for (std::size_t i = 0; i < *overflowing; ++i)
        std::ofstream(shots() + "note" + std::to_string(i));
    test::writeScreenshot(shots() + "Shot00001.bmp");

    const auto handled = nextEvents();

    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].source, shots() + "Shot00001.bmp");
    EXPECT_FALSE(test::entryExists(shots() + "Shot00001.bmp"));
    EXPECT_TRUE(isJpeg(shots() + "Shot00001.jpg"));
}

// A huge bitmap (here a sparse file of 1 GiB): its headers, one byte short of the pixels they
// promise or with all of them.
class HugeShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headers of a 24-bit bitmap of 16384 x 21845 pixels: 1 GiB of rows.
        constexpr std::uint32_t kWidth = 16384;
        constexpr std::uint32_t kHeight = 21845;
        Bytes header(54, 0);
        header[0] = 'B';
        header[1] = 'M';
        test::putU32(header, 10, 54);
        test::putU32(header, 14, 40);
        test::putU32(header, 18, kWidth);
        test::putU32(header, 22, kHeight);
        test::putU16(header, 26, 1);
        test::putU16(header, 28, 24);
        test::writeFile(path, header);
        std::filesystem::resize_file(path, kSize - 1);
    }

    static constexpr std::uint64_t kSize = 54 + std::uint64_t{16384} * 3 * 21845;
    test::TempFolder folder;
    const std::string path = folder / "Shot00001.bmp";
};

TEST_F(HugeShot, IsCompleteOnceItHoldsThePixelsItsHeaderPromises)
{
    EXPECT_FALSE(ScreenShotFileComplete(path));
    std::filesystem::resize_file(path, kSize);
    EXPECT_TRUE(ScreenShotFileComplete(path));
}

// Seeing whether a shot is complete reads its header and its last bytes, never the whole file: a
// huge bitmap costs no memory.
TEST_F(HugeShot, IsCheckedForCompletenessWithoutBeingRead)
{
    const std::uint64_t rise = test::peakMemoryRiseOf([&] { ScreenShotFileComplete(path); });
    EXPECT_LT(rise, std::uint64_t{16} << 20);
}

// A shot that stays shorter than its header promises (a crash, a full disk) is reported once it
// has not changed for a while, and still converted when it grows complete.
TEST_F(Watching, AShotThatStaysIncompleteIsReportedAsKeptAndConvertedOnceComplete)
{
    auto now = std::chrono::steady_clock::time_point{};
    watch = std::make_unique<ScreenShotWatch>(host, workers, [&now] { return now; });
    const Bytes bytes = picture();
    const std::string shot = shots() + "Shot00001.bmp";
    test::writeFile(shot, Bytes(bytes.begin(), bytes.begin() + 1000));

    EXPECT_TRUE(nextEvents().empty());
    EXPECT_EQ(watch->incompleteCount(), 1u);
    // Looked at again soon while it is being written; reported only once it stopped changing.
    ASSERT_TRUE(watch->nextCheckIn());
    EXPECT_EQ(*watch->nextCheckIn(), std::chrono::milliseconds(ScreenShotWatch::kLookAgainAfter));

    // It grows meanwhile: the wait starts again.
    now += std::chrono::seconds(20);
    append(shot, bytes, 1000, 2000);
    EXPECT_TRUE(nextEvents().empty());
    now += std::chrono::seconds(20);
    EXPECT_TRUE(watch->handleEvents().empty());
    EXPECT_EQ(watch->failed(), 0u);

    now += std::chrono::seconds(11);
    EXPECT_TRUE(watch->handleEvents().empty());
    EXPECT_EQ(watch->statusText(), "Watching " + shots() + ": 0 converted. 1 failed.");
    ASSERT_EQ(watch->report().failures.size(), 1u);
    EXPECT_EQ(watch->report().failures[0].reason, IncompleteShotText());
    EXPECT_FALSE(watch->nextCheckIn()) << "reported once";
    EXPECT_TRUE(test::entryExists(shot));

    append(shot, bytes, 2000, bytes.size());
    const auto handled = nextEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(watch->statusText(), "Watching " + shots() + ": 1 converted");
    EXPECT_EQ(watch->report().listed, 1u);
    EXPECT_EQ(watch->incompleteCount(), 0u);
}

// The system may report a write before its last bytes, or none at all for them (Windows tells no
// closing): a shot being written is looked at again without waiting for an event.
TEST_F(Watching, AShotCompletedWithoutAnEventIsConvertedOnTheWatchsNextLook)
{
    auto now = std::chrono::steady_clock::time_point{};
    watch = std::make_unique<ScreenShotWatch>(host, workers, [&now] { return now; });
    const Bytes bytes = picture();
    const std::string shot = shots() + "Shot00001.bmp";
    test::writeFile(shot, Bytes(bytes.begin(), bytes.begin() + 1000));
    EXPECT_TRUE(nextEvents().empty());

    // The file grows to the size its header promises in place (zeros are pixels too); on Linux
    // nothing the watch listens for reports that.
    std::filesystem::resize_file(shot, bytes.size());
    now += ScreenShotWatch::kLookAgainAfter;
    ASSERT_TRUE(watch->nextCheckIn());
    EXPECT_EQ(*watch->nextCheckIn(), std::chrono::milliseconds(0));
    const auto handled = watch->handleEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_FALSE(handled[0].outcome.failed) << handled[0].outcome.reason;
    EXPECT_EQ(names(shots()), Names{"Shot00001.jpg"});
    EXPECT_FALSE(watch->nextCheckIn());
}

// A writer that keeps a finished shot open may still change it, and keeps it from being deleted.
TEST_F(Watching, AShotItsWriterStillHoldsIsLeftWithoutBeingReportedUntilTheWriterLetsGo)
{
    auto now = std::chrono::steady_clock::time_point{};
    watch = std::make_unique<ScreenShotWatch>(host, workers, [&now] { return now; });
    const Bytes bytes = picture();
    const std::string shot = shots() + "Shot00001.bmp";
    std::ofstream writer(shot, std::ios::binary);
    writer.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    writer.flush();
    ASSERT_TRUE(ScreenShotFileComplete(shot));
    if (!WriterActive(shot))
        GTEST_SKIP() << "this system does not tell a writer that holds a file (its watch reports the closing instead)";

    EXPECT_TRUE(nextEvents().empty());
    EXPECT_EQ(watch->incompleteCount(), 1u);
    now += ScreenShotWatch::kIncompleteAfter + std::chrono::seconds(1);
    EXPECT_TRUE(watch->handleEvents().empty());
    EXPECT_EQ(watch->failed(), 0u) << "a finished file is not incomplete";
    EXPECT_EQ(names(shots()), Names{"Shot00001.bmp"});
    ASSERT_TRUE(watch->nextCheckIn());
    EXPECT_EQ(*watch->nextCheckIn(), std::chrono::milliseconds(ScreenShotWatch::kLookAgainAfter));

    writer.close();
    now += ScreenShotWatch::kLookAgainAfter;
    const auto handled = watch->handleEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_TRUE(handled[0].outcome.sourceDeleted);
    EXPECT_EQ(names(shots()), Names{"Shot00001.jpg"});
}

// Some writers fill a file with zeros first and write its header last.
TEST_F(Watching, AShotWhoseHeaderIsWrittenLastIsNotFailedMeanwhile)
{
    const Bytes bytes = picture();
    const std::string shot = shots() + "Shot00001.bmp";
    test::writeFile(shot, Bytes(bytes.size(), 0));
    EXPECT_TRUE(nextEvents().empty());
    EXPECT_EQ(watch->failed(), 0u);

    test::writeFile(shot, bytes);
    const auto handled = nextEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_FALSE(handled[0].outcome.failed) << handled[0].outcome.reason;
}

} // namespace
} // namespace pelmorra::test
