// Two runs (two windows, a window's watch and a launcher's --convert) that write into one folder
// at once: a JPEG's name is chosen before it is written, so another run may take the same name
// in between. Every picture must survive, each in a JPEG of its own, and no bitmap may be deleted
// unless the file at its target is the JPEG written from it.
#include "ConversionRunFixture.h"

#include "conversion/RunSteps.h"

#include "DecodedJpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;
using namespace runsteps;

class SharedTargets : public RunFixture {
protected:
    SharedTargets()
    {
        test::makeFolder(root / "Other");
        test::makeFolder(root / "Other/ScreenShots");
        host.mode = 1; // into the destination, where the two runs meet
    }

    // A screenshot of one colour, so that its JPEG tells which bitmap it came from.
    static void shotOf(const std::string& path, Bgr colour) { writeFile(path, makeBitmap(Picture(16, 16, colour))); }

    // The colour of a JPEG's middle pixel.
    static Bgr colourOf(const std::string& jpeg)
    {
        const DecodedJpeg decoded = decodeJpeg(readBytes(jpeg));
        return decoded.picture.at(decoded.picture.width / 2, decoded.picture.height / 2);
    }

    static bool near(Bgr a, Bgr b)
    {
        auto close = [](int x, int y) { return std::abs(x - y) < 8; };
        return close(a.b, b.b) && close(a.g, b.g) && close(a.r, b.r);
    }

    // The first steps of a file as a run takes them, up to its name: the name is free now.
    ScreenShotOutcome named(const std::string& source)
    {
        ScreenShotOutcome outcome;
        outcome.target = freeName(jpegTarget(host, source, host.mode));
        return outcome;
    }

    // The rest: convert under that name (or, when it is taken by now, the next free one), then
    // delete the bitmap when the run may.
    void finish(TBmpToJpeg& converter, const std::string& source, ScreenShotOutcome& outcome)
    {
        guarded(outcome, source, [&] { convertInto(converter, source, outcome); });
        deleteWhenDone(source, outcome);
    }

    TBmpToJpeg otherConverter;
};

TEST_F(SharedTargets, TwoRunsThatChoseTheSameNameKeepBothPictures)
{
    const std::string red = shots() + "Shot00001.bmp";
    const std::string blue = root / "Other/ScreenShots/Shot00001.bmp";
    shotOf(red, kRed);
    shotOf(blue, kBlue);

    // Both choose before either writes: the same free name.
    ScreenShotOutcome first = named(red);
    ScreenShotOutcome second = named(blue);
    ASSERT_EQ(first.target, second.target);

    finish(converter, red, first);
    finish(otherConverter, blue, second);

    EXPECT_FALSE(first.failed) << first.reason;
    EXPECT_FALSE(second.failed) << second.reason;
    EXPECT_EQ(first.target, drop() + "Shot00001.jpg");
    EXPECT_EQ(second.target, drop() + "Shot00001_1.jpg");
    EXPECT_EQ(names(drop()), (Names{"Shot00001.jpg", "Shot00001_1.jpg"}));
    EXPECT_TRUE(near(colourOf(drop() + "Shot00001.jpg"), kRed));
    EXPECT_TRUE(near(colourOf(drop() + "Shot00001_1.jpg"), kBlue));
    EXPECT_FALSE(entryExists(red));
    EXPECT_FALSE(entryExists(blue));
}

TEST_F(SharedTargets, ANameTakenByAnotherProgramMeanwhileIsLeftAsItIs)
{
    const std::string source = shots() + "Shot00001.bmp";
    shotOf(source, kRed);
    ScreenShotOutcome outcome = named(source);
    writeFile(drop() + "Shot00001.jpg", "someone else's file");

    finish(converter, source, outcome);

    EXPECT_EQ(readFile(drop() + "Shot00001.jpg"), "someone else's file");
    EXPECT_EQ(outcome.target, drop() + "Shot00001_1.jpg");
    EXPECT_TRUE(near(colourOf(outcome.target), kRed));
    EXPECT_TRUE(outcome.sourceDeleted);
}

TEST_F(SharedTargets, ABitmapStaysWhenItsJpegIsNoLongerTheFileAtItsTarget)
{
    const std::string source = shots() + "Shot00001.bmp";
    shotOf(source, kRed);
    ScreenShotOutcome outcome = named(source);
    guarded(outcome, source, [&] { convertInto(converter, source, outcome); });
    // Another program removed the JPEG and wrote its own under the name.
    std::filesystem::remove(outcome.target);
    writeFile(outcome.target, "another file");

    deleteWhenDone(source, outcome);

    EXPECT_FALSE(outcome.sourceDeleted);
    EXPECT_TRUE(entryExists(source));
    EXPECT_NE(outcome.keptReason.find("no longer the file written"), std::string::npos) << outcome.keptReason;
}

TEST_F(SharedTargets, ABitmapReplacedAfterItWasReadIsNotDeleted)
{
    const std::string source = shots() + "Shot00001.bmp";
    shotOf(source, kRed);
    ScreenShotOutcome outcome = named(source);
    guarded(outcome, source, [&] { convertInto(converter, source, outcome); });
    // The bitmap read went (another run converted it), and a new one took its name.
    removeOpenFile(source);
    shotOf(source, kGreen);

    deleteWhenDone(source, outcome);

    EXPECT_FALSE(outcome.sourceDeleted);
    EXPECT_TRUE(entryExists(source));
}

TEST_F(SharedTargets, AStampedNameTakenMeanwhileGivesWayToTheNextFreeOne)
{
    // Taking a name is the final check: a name refused once is never tried again.
    Names tried;
    const std::set<std::string> takenByOthers{drop() + "Stamp.jpg", drop() + "Stamp_1.jpg"};
    const std::string taken = TakeFreeName(drop() + "Stamp.jpg", drop() + "Stamp.jpg", [&](const std::string& name) {
        tried.push_back(name);
        return !takenByOthers.contains(name);
    });
    EXPECT_EQ(taken, drop() + "Stamp_2.jpg");
    EXPECT_EQ(tried, (Names{drop() + "Stamp.jpg", drop() + "Stamp_1.jpg", drop() + "Stamp_2.jpg"}));
}

TEST_F(SharedTargets, AFolderWithTheNextNameIsPassedOver)
{
    const std::string source = shots() + "Shot00001.bmp";
    shotOf(source, kRed);
    ScreenShotOutcome outcome = named(source);
    test::makeFolder(drop() + "Shot00001.jpg"); // taken meanwhile by a folder: no file exists there
    test::makeFolder(drop() + "Shot00001_1.jpg");

    finish(converter, source, outcome);

    EXPECT_FALSE(outcome.failed) << outcome.reason;
    EXPECT_EQ(outcome.target, drop() + "Shot00001_2.jpg");
}

// What an abrupt end leaves (a JPEG or a moved bitmap being written) lies under a temporary name,
// never under a picture's name; the next run removes it.
TEST_F(SharedTargets, TheNextRunRemovesWhatAnAbruptEndLeft)
{
    writeFile(drop() + ".pelmorra-999999-1.tmp", "half a JPEG");
    writeFile(shots() + ".pelmorra-999999-2.tmp", "half a JPEG");
    writeFile(drop() + "notes.tmp", "the player's");
    shotOf(shots() + "Shot00001.bmp", kRed);

    const RunReport report = run();

    EXPECT_EQ(report.handled, 1u);
    EXPECT_EQ(names(drop()), (Names{"Shot00001.jpg", "notes.tmp"}));
    EXPECT_EQ(names(shots()), Names{});
}

TEST_F(SharedTargets, AKeptBitmapIsReportedWithItsReason)
{
    const std::string source = shots() + "Shot00001.bmp";
    shotOf(source, kRed);
    makeReadOnly(source);

    const RunReport report = run();

    EXPECT_EQ(RunStatusText(report), "Converted 1 of 1 files.");
    ASSERT_EQ(report.kept.size(), 1u);
    EXPECT_EQ(report.kept[0].path, source);
    EXPECT_NE(report.kept[0].reason.find("read-only"), std::string::npos) << report.kept[0].reason;
    EXPECT_NE(RunFailureLines(report).find("converted, but the bitmap was kept: "), std::string::npos);
}

// Two runs over one folder convert each file once: a bitmap that another run has claimed, or
// has converted and deleted already, is left to it, neither converted again nor failed.
TEST_F(SharedTargets, ABitmapAnotherRunIsConvertingIsLeftToIt)
{
    host.mode = 0;
    const std::string source = shots() + "Shot00001.bmp";
    shotOf(source, kRed);
    {
        const fs::InputFile otherRun(source);
        ASSERT_TRUE(otherRun.tryClaim());

        const ScreenShotOutcome outcome = handle(source);

        EXPECT_TRUE(outcome.skipped);
        EXPECT_FALSE(outcome.failed) << outcome.reason;
        EXPECT_EQ(names(shots()), Names{"Shot00001.bmp"});
    }
    // Once the other run lets go of it, the file is this run's.
    const ScreenShotOutcome outcome = handle(source);
    EXPECT_FALSE(outcome.skipped);
    EXPECT_EQ(names(shots()), Names{"Shot00001.jpg"});

    // Gone meanwhile (converted by the other run): skipped too, and counted as handled.
    RunReport report;
    const ScreenShotOutcome gone = handle(source);
    EXPECT_TRUE(gone.skipped);
    addToReport(report, source, gone);
    EXPECT_EQ(report.handled, 1u);
    EXPECT_TRUE(report.failures.empty());
}

} // namespace
} // namespace pelmorra::test
