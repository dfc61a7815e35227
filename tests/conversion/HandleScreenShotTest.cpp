// One file handed to the engine on its own, as a watch hands it over: what the outcome
// reports must match what happened on disk.
#include "ConversionRunFixture.h"

#include <gtest/gtest.h>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(RunFixture, OneFileReportsItsTargetAndTheDeletedBitmap)
{
    screenshot(shots() + "Shot00001.bmp");
    test::writeFile(shots() + "Shot00001.jpg", "taken");
    host.rename = false;

    const ScreenShotOutcome outcome = handle(shots() + "Shot00001.bmp");

    EXPECT_FALSE(outcome.failed);
    EXPECT_FALSE(outcome.moved);
    EXPECT_TRUE(outcome.sourceDeleted);
    EXPECT_EQ(outcome.target, shots() + "Shot00001_1.jpg");
    EXPECT_TRUE(isJpeg(outcome.target));
    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00001_1.jpg"}));
}

TEST_F(RunFixture, OneFileMovedReadsTheDestinationWithoutItsSeparator)
{
    screenshot(shots() + "Shot00001.bmp");
    host.mode = 2;
    host.destination = root / "Drop"; // as typed, no separator: the run's normalisation did not happen

    const ScreenShotOutcome outcome = handle(shots() + "Shot00001.bmp");

    EXPECT_TRUE(outcome.moved);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.target, drop() + "Shot00001.bmp");
    EXPECT_EQ(names(drop()), Names{"Shot00001.bmp"});
    EXPECT_EQ(names(shots()), Names{});
}

TEST_F(RunFixture, OneFileThatFailsSaysWhyAndKeepsTheBitmap)
{
    test::writeFile(shots() + "Shot00001.bmp", "this is no bitmap");

    const ScreenShotOutcome outcome = handle(shots() + "Shot00001.bmp");

    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_FALSE(outcome.sourceDeleted);
    EXPECT_EQ(names(shots()), Names{"Shot00001.bmp"});
}

} // namespace
} // namespace pelmorra::test
