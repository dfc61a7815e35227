// PNG screenshots of today's community builds go through the run exactly like bitmaps.
#include "ConversionRunFixture.h"
#include "PngFactory.h"

#include <gtest/gtest.h>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;

// A valid 8 x 6 gradient PNG; its modification time is left as written.
void pngShot(const std::string& path)
{
    test::writeFile(path, test::makePng(test::gradientPicture(8, 6)));
}

// Other.png does not match the Shot mask and stays. SHOT00003.PNG keeps its stem's letter case
// while the result gets a lower-case .jpg. Three texts and three conversions are expected: the
// bitmap and both PNGs.
TEST_F(RunFixture, PngScreenshotsFollowTheBitmapsAndAreConvertedAndDeletedLikeThem)
{
    screenshot(shots() + "Shot00001.bmp");
    pngShot(shots() + "Shot00002.png");
    pngShot(shots() + "SHOT00003.PNG");
    test::writeFile(shots() + "Other.png", "not listed");

    run();

    EXPECT_EQ(names(shots()), (Names{"Other.png", "SHOT00003.jpg", "Shot00001.jpg", "Shot00002.jpg"}));
    EXPECT_TRUE(isJpeg(shots() + "Shot00002.jpg"));
    EXPECT_TRUE(isJpeg(shots() + "SHOT00003.jpg"));
    EXPECT_EQ(host.progress.size(), 3u);
    EXPECT_EQ(host.statuses, Names{"Converted 3 of 3 files."});
}

TEST_F(RunFixture, BitmapAndPngOfTheSameNameGetTwoJpegs)
{
    screenshot(shots() + "Shot00001.bmp");
    pngShot(shots() + "Shot00001.png");
    run();
    // The bitmap is listed first, so it takes the plain name.
    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00001_1.jpg"}));
}

TEST_F(RunFixture, DamagedPngStaysAndIsCounted)
{
    // Cutting 30 bytes off the end leaves a PNG that does not decode; the run counts it as failed
    // and leaves the file where it is.
    auto png = test::makePng(test::gradientPicture(8, 6));
    png.resize(png.size() - 30);
    test::writeFile(shots() + "Shot00001.png", png);
    run();
    EXPECT_EQ(names(shots()), Names{"Shot00001.png"});
    EXPECT_EQ(host.statuses, Names{"Converted 0 of 1 files. 1 failed."});
}

TEST_F(RunFixture, MoveOptionMovesThePngUnchanged)
{
    pngShot(shots() + "Shot00001.png");
    const std::string original = test::readFile(shots() + "Shot00001.png");
    // Mode 2 moves the PNG's bytes unchanged into the destination and makes no JPEG.
    host.mode = 2;
    run();
    EXPECT_EQ(names(shots()), Names{});
    EXPECT_EQ(test::readFile(drop() + "Shot00001.png"), original);
}

// UT 469 writes its PNGs into System and System/Screenshots; only the UT edition lists the latter.
class PngFolders : public RunFixture, public ::testing::WithParamInterface<int> {};

// System is listed for every edition other than 0, but only edition 2 also lists
// System/Screenshots. For 1 and -1, Shot00002.png stays and the count is one.
TEST_P(PngFolders, UtEditionAlsoListsTheScreenshotsFolderBelowSystem)
{
    const std::string system = root / "UT2004/System/";
    test::makeFolder(system);
    test::makeFolder(system + "Screenshots");
    pngShot(system + "Shot00001.png");
    pngShot(system + "Screenshots/Shot00002.png");
    host.editionIndex = GetParam();

    run();

    EXPECT_EQ(names(system + "Screenshots"), GetParam() == 2 ? Names{"Shot00002.jpg"} : Names{"Shot00002.png"});
    // Sorted, Screenshots comes before Shot00001.jpg because c sorts before h, so front and back
    // pick the folder and the converted PNG.
    EXPECT_EQ(names(system).front(), "Screenshots");
    EXPECT_EQ(names(system).back(), "Shot00001.jpg");
    EXPECT_EQ(host.statuses, Names{GetParam() == 2 ? "Converted 2 of 2 files." : "Converted 1 of 1 files."});
}

INSTANTIATE_TEST_SUITE_P(Editions, PngFolders, ::testing::Values(1, 2, -1));

} // namespace
} // namespace pelmorra::test
