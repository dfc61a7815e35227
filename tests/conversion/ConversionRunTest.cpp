/*
 * Runs the whole Go path, ConvertScreenShots through one worker, against folders built by
 * RunFixture, and checks what is left on disk, the texts shown and the RunReport. The cases cover
 * empty and missing folders, a missing destination, broken, invalid, read-only and unwritable
 * files, and the edition folders. They also cover a folder matching the mask, moves into the
 * screenshot folder itself and moves across file systems. Each failure is expected to leave its
 * source as it was and to be counted in the final text.
 */
#include "ConversionRunFixture.h"

#include <gtest/gtest.h>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(RunFixture, NoScreenshotsStillGiveTheFoldersTheirSeparator)
{
    // An empty destination becomes the native separator alone, even with nothing listed.
    host.destination = "";
    run();
    // The run writes the folders back with a trailing separator.
    EXPECT_EQ(host.gameFolder, root / "UT2004/");
    EXPECT_EQ(host.destination, test::nativePath("/"));
    EXPECT_TRUE(host.progress.empty());
    EXPECT_EQ(host.statuses, Names{"Converted 0 of 0 files."});
}

// A game folder that does not exist lists no file and gives no failure.
TEST_F(RunFixture, MissingGameFolderListsNothing)
{
    host.gameFolder = root / "NoGame";
    run();
    EXPECT_EQ(host.statuses, Names{"Converted 0 of 0 files."});
}

TEST_F(RunFixture, MissingDestinationFolderFailsEveryFileAndKeepsEveryBitmap)
{
    // Both options that write into the destination are tried. The folders persist between passes,
    // so each pass writes its bitmaps again and clears the texts.
    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
        screenshot(shots() + "Shot00001.bmp");
        screenshot(shots() + "Shot00002.bmp");
        host.mode = option;
        host.destination = root / "Missing";
        host.progress.clear();
        host.statuses.clear();

        const RunReport report = run();

        EXPECT_EQ(names(shots()), (Names{"Shot00001.bmp", "Shot00002.bmp"}));
        EXPECT_FALSE(test::entryExists(root / "Missing"));
        EXPECT_EQ(host.progress, (Names{"Converting 1 of 2 files.", "Converting 2 of 2 files."}));
        EXPECT_EQ(host.statuses, Names{"Converted 0 of 2 files. 2 failed."});
        ASSERT_EQ(report.failures.size(), 2u);
        EXPECT_EQ(report.failures[1].path, shots() + "Shot00002.bmp");
        // The reason names the target without its extension, so the check holds for both the .jpg
        // of option 1 and the .bmp of option 2.
        EXPECT_NE(report.failures[1].reason.find(root / "Missing/Shot00002"), std::string::npos)
            << report.failures[1].reason;
        EXPECT_NE(report.failures[1].reason.find(test::failureText(test::Failure::MissingFolder)), std::string::npos)
            << report.failures[1].reason;
    }
}

TEST_F(RunFixture, GoodFilesEndWithTheUnchangedFinalText)
{
    screenshot(shots() + "Shot00001.bmp");
    screenshot(shots() + "Shot00002.bmp");
    const RunReport report = run();
    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00002.jpg"}));
    EXPECT_EQ(host.statuses, Names{"Converted 2 of 2 files."});
    // listed counts what was found and handled counts what was converted or moved; with two good
    // files both are 2 and nothing failed.
    EXPECT_EQ(report.listed, 2u);
    EXPECT_EQ(report.handled, 2u);
    EXPECT_TRUE(report.failures.empty());
}

// A padded 24-bit screenshot that lost a few bytes at its end is refused; its bitmap stays and
// the run says so, while the good files around it are converted.
TEST_F(RunFixture, OneBrokenBitmapAmongGoodOnesIsReportedAndStays)
{
    screenshot(shots() + "Shot00001.bmp");
    // 1366 pixels of 3 bytes make 4098 bytes a row, padded to 4100, so dropping 10 bytes cuts into
    // the last row's pixel data.
    std::vector<std::uint8_t> truncated = test::makeBitmap(test::gradientPicture(1366, 16));
    truncated.resize(truncated.size() - 10);
    test::writeFile(shots() + "Shot00002.bmp", truncated);
    screenshot(shots() + "Shot00003.bmp");

    const RunReport report = run();

    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00002.bmp", "Shot00003.jpg"}));
    EXPECT_EQ(test::readFile(shots() + "Shot00002.bmp").size(), truncated.size());
    EXPECT_EQ(host.statuses, Names{"Converted 2 of 3 files. 1 failed."});
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].path, shots() + "Shot00002.bmp");
    // A find result of 0 means the reason starts with this text.
    EXPECT_EQ(report.failures[0].reason.find("The bitmap's pixel data is truncated"), 0u) << report.failures[0].reason;
}

TEST_F(RunFixture, InvalidBitmapStaysAndLeavesNoJpegSoTheNextRunTakesTheFirstName)
{
    test::writeFile(shots() + "Shot00001.bmp", "this is no bitmap");
    run();
    EXPECT_EQ(names(shots()), Names{"Shot00001.bmp"});
    EXPECT_EQ(host.statuses, Names{"Converted 0 of 1 files. 1 failed."});

    // Had the failed run left a JPEG behind, this run would take Shot00001_1.jpg.
    screenshot(shots() + "Shot00001.bmp"); // the game writes it again, readable this time
    run();
    EXPECT_EQ(names(shots()), Names{"Shot00001.jpg"});
    EXPECT_TRUE(isJpeg(shots() + "Shot00001.jpg"));
}

TEST_F(RunFixture, ReadOnlyBitmapIsConvertedButStays)
{
    screenshot(shots() + "Shot00001.bmp");
    test::makeReadOnly(shots() + "Shot00001.bmp");
    run();
    // The read-only bitmap is not deleted, yet the run still counts it as converted.
    EXPECT_EQ(names(shots()), (Names{"Shot00001.bmp", "Shot00001.jpg"}));
    EXPECT_TRUE(isJpeg(shots() + "Shot00001.jpg"));
    EXPECT_EQ(host.statuses, Names{"Converted 1 of 1 files."}); // converted: handled
}

TEST_F(RunFixture, WriteThatFailsHalfWayLeavesTheBitmapAndNoPartialJpeg)
{
    test::writeFile(shots() + "Shot00001.bmp", test::makeBitmap(test::photoLikePicture(256, 256, 7)));
    const std::string bitmap = test::readFile(shots() + "Shot00001.bmp");
    // Mode 1 writes into Drop, so any partial JPEG would show there.
    host.mode = 1;
    if (!test::FileSizeLimit::available())
        GTEST_SKIP() << "this system limits no process's file sizes, and a test cannot fill a disk";
    {
        // The limit is lifted when the block ends, before the checks read the folders.
        test::FileSizeLimit limit(2048); // far below the JPEG of a noisy 256 x 256 picture
        run();
    }
    EXPECT_EQ(names(shots()), Names{"Shot00001.bmp"});
    EXPECT_EQ(test::readFile(shots() + "Shot00001.bmp"), bitmap);
    EXPECT_EQ(names(drop()), Names{});
    EXPECT_EQ(host.statuses, Names{"Converted 0 of 1 files. 1 failed."});
}

// Edition 0 lists ScreenShots, every other value the system folder; names in any letter case.
class EditionFolders : public RunFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EditionFolders, ListTheEditionsFolderInAnyLetterCase)
{
    test::makeFolder(root / "UT2004/System");
    screenshot(shots() + "SHOT00001.BMP");
    screenshot(root / "UT2004/System/Shot00002.Bmp");
    // The folder is typed in lower case while it exists as UT2004. The run finds it anyway and
    // keeps the typed spelling, adding the separator.
    host.gameFolder = root / "ut2004";
    host.editionIndex = GetParam();

    run();

    EXPECT_EQ(host.gameFolder, root / "ut2004/");
    if (GetParam() == 0) {
        // The result keeps the stem's letter case and takes a lower-case .jpg; the other edition's
        // folder is left alone.
        EXPECT_EQ(names(shots()), Names{"SHOT00001.jpg"});
        EXPECT_EQ(names(root / "UT2004/System"), Names{"Shot00002.Bmp"});
    } else {
        EXPECT_EQ(names(shots()), Names{"SHOT00001.BMP"});
        EXPECT_EQ(names(root / "UT2004/System"), Names{"Shot00002.jpg"});
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionFolders, ::testing::Values(0, 1, 2, -1));

// A folder named like a bitmap is counted and fails in convert mode, and is moved like a file in
// mode 2. The second run lists only the folder, since Shot00001 is already a JPEG.
TEST_F(RunFixture, FolderMatchingTheMaskIsCountedNotConvertedButMoved)
{
    test::makeFolder(shots() + "ShotFolder.bmp");
    screenshot(shots() + "Shot00001.bmp");

    run();
    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "ShotFolder.bmp"}));
    EXPECT_EQ(host.statuses, Names{"Converted 1 of 2 files. 1 failed."});

    host.mode = 2;
    run();
    EXPECT_EQ(names(shots()), Names{"Shot00001.jpg"});
    EXPECT_EQ(names(drop()), Names{"ShotFolder.bmp"});
    EXPECT_EQ(host.statuses.back(), "Converted 1 of 1 files.");
}

TEST_F(RunFixture, MovingIntoTheScreenshotFolderRenamesInPlaceAndConvertingThereActsLikeOptionZero)
{
    screenshot(shots() + "Shot00001.bmp");
    const std::string bitmap = test::readFile(shots() + "Shot00001.bmp");
    // The destination is the screenshot folder spelled in lower case. It is treated as that same
    // folder, so the move takes the first free name beside the source, Shot00001_1.bmp.
    host.destination = root / "ut2004/screenshots";
    host.mode = 2;
    run();
    EXPECT_EQ(names(shots()), Names{"Shot00001_1.bmp"});
    EXPECT_EQ(test::readFile(shots() + "Shot00001_1.bmp"), bitmap);

    host.mode = 1;
    run();
    // With the same destination, option 1 converts beside the bitmap as option 0 would.
    EXPECT_EQ(names(shots()), Names{"Shot00001_1.jpg"});
}

TEST_F(RunFixture, MovesToAnotherFileSystem)
{
    // Runs only where /dev/shm exists on a file system other than the one holding the temporary
    // root.
    if (!test::entryExists("/dev/shm") || test::onSameFileSystem("/dev/shm", root.path()))
        GTEST_SKIP() << "/dev/shm is not another file system here";
    test::TempFolder elsewhere("/dev/shm");
    screenshot(shots() + "Shot00001.bmp");
    const std::string bitmap = test::readFile(shots() + "Shot00001.bmp");
    host.destination = elsewhere.path();
    host.mode = 2;
    host.rename = true;

    run();

    EXPECT_EQ(names(shots()), Names{});
    // Renaming is on, so the moved bitmap takes the stamp of the default time.
    EXPECT_EQ(names(elsewhere.path()), Names{"12-14-2026_134502.bmp"});
    EXPECT_EQ(test::readFile(elsewhere / "12-14-2026_134502.bmp"), bitmap);
}

} // namespace
} // namespace pelmorra::test
