/*
 * Checks how a run names its results: FileTimestampName turns a file's local modification time
 * into a month-day-year_hhmmss stamp, and UniqueFileName appends the first free _N before the
 * extension. The run tests combine both for each option. Whole runs go through RunFixture's
 * one-worker engine and compare sorted folder listings with the expected names.
 */
#include "ConversionRunFixture.h"

#include <gtest/gtest.h>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;

TEST(FileTimestampName, IsTheLocalDosTimeOfTheFile)
{
    test::TempFolder root;
    test::writeFile(root / "Shot00001.bmp", "x");
    // 13:45:03.5 comes out as 134502 because the stamp keeps DOS time's two-second steps, rounding
    // down. The lookup below, in another letter case, still finds the file.
    test::setModificationTime(root / "Shot00001.bmp", test::localTime(2026, 12, 14, 13, 45, 3), 500000000);
    EXPECT_EQ(FileTimestampName(root / "shot00001.BMP"), "12-14-2026_134502");

    test::setModificationTime(root / "Shot00001.bmp", test::localTime(1999, 1, 2, 3, 4, 0));
    EXPECT_EQ(FileTimestampName(root / "Shot00001.bmp"), "01-02-1999_030400");
}

TEST(FileTimestampName, IsEmptyForFoldersMissingFilesAndInexpressibleTimes)
{
    test::TempFolder root;
    test::makeFolder(root / "Folder.bmp");
    test::writeFile(root / "Old.bmp", "x");
    // DOS time starts in 1980, so a 1979 time has no stamp; a folder or a missing file gets none
    // either.
    test::setModificationTime(root / "Old.bmp", test::localTime(1979, 12, 31, 23, 59, 58));
    EXPECT_EQ(FileTimestampName(root / "Folder.bmp"), "");
    EXPECT_EQ(FileTimestampName(root / "Missing.bmp"), "");
    EXPECT_EQ(FileTimestampName(root / "Old.bmp"), "");
}

TEST(UniqueFileName, TakesTheFirstFreeNumberFormedFromTheGivenPath)
{
    test::TempFolder root;
    test::writeFile(root / "Shot00001.jpg", "x");
    test::writeFile(root / "SHOT00001_1.JPG", "x"); // taken, whatever its letter case
    test::writeFile(root / "Shot00001_3.jpg", "x");
    // Shot00001.jpg and SHOT00001_1.JPG are taken, and _3 lies beyond the gap, so _2 is the first
    // free number.
    EXPECT_EQ(UniqueFileName(root / "Shot00001.jpg"), root / "Shot00001_2.jpg");
    // An already numbered name is not counted up: _1 is appended to its whole stem.
    EXPECT_EQ(UniqueFileName(root / "Shot00001_1.jpg"), root / "Shot00001_1_1.jpg");
    EXPECT_EQ(UniqueFileName(root / "noext"), root / "noext_1");
    // With an empty stem the number alone comes before the extension.
    EXPECT_EQ(UniqueFileName(root / ".jpg"), root / "_1.jpg");
    EXPECT_EQ(test::readFile(root / "Shot00001.jpg"), "x");
}

// Where the result of Shot00001.bmp goes, for every option with renaming off and on.
struct NameCase {
    // The mode as set on the host: 0 converts beside the bitmap, 1 and -1 convert into the
    // destination, and 2 moves the bitmap unchanged, per the cases below.
    int option;
    bool rename;
    const char* folder; // "shots" or "drop"
    const char* name;
    bool jpeg;
};

class NameTable : public RunFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTable, PutsTheResultWhereTheOptionSaysAndRemovesTheBitmap)
{
    const NameCase& c = GetParam();
    screenshot(shots() + "Shot00001.bmp");
    const std::string bitmap = test::readFile(shots() + "Shot00001.bmp");
    host.mode = c.option;
    host.rename = c.rename;

    run();

    // Each case puts its single result in one folder and expects the other to be empty, so the
    // bitmap must be gone from the screenshot folder in every mode.
    const std::string folder = std::string(c.folder) == "shots" ? shots() : drop();
    const std::string other = folder == shots() ? drop() : shots();
    EXPECT_EQ(names(folder), Names{c.name});
    EXPECT_EQ(names(other), Names{});
    if (c.jpeg) {
        EXPECT_TRUE(isJpeg(folder + c.name));
    } else {
        EXPECT_EQ(test::readFile(folder + c.name), bitmap);
    }
    EXPECT_EQ(host.progress, Names{"Converting 1 of 1 files."});
    EXPECT_EQ(host.statuses, Names{"Converted 1 of 1 files."});
}

// Renamed results take the fixture's default time, 13:45:03, whose two-second step is stamped
// 134502.
INSTANTIATE_TEST_SUITE_P(Cases, NameTable,
                         ::testing::Values(NameCase{0, false, "shots", "Shot00001.jpg", true},
                                           NameCase{0, true, "shots", "12-14-2026_134502.jpg", true},
                                           NameCase{1, false, "drop", "Shot00001.jpg", true},
                                           NameCase{1, true, "drop", "12-14-2026_134502.jpg", true},
                                           NameCase{-1, false, "drop", "Shot00001.jpg", true},
                                           NameCase{2, false, "drop", "Shot00001.bmp", false},
                                           NameCase{2, true, "drop", "12-14-2026_134502.bmp", false}));

// The existing JPEGs keep their bytes; the new one takes Shot00001_2.jpg.
TEST_F(RunFixture, TakesTheNextFreeNumberWhenTheJpegNameIsTaken)
{
    screenshot(shots() + "Shot00001.bmp");
    test::writeFile(shots() + "Shot00001.jpg", "older");
    test::writeFile(shots() + "Shot00001_1.jpg", "older still");

    run();

    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00001_1.jpg", "Shot00001_2.jpg"}));
    EXPECT_EQ(test::readFile(shots() + "Shot00001.jpg"), "older");
    EXPECT_EQ(test::readFile(shots() + "Shot00001_1.jpg"), "older still");
    EXPECT_TRUE(isJpeg(shots() + "Shot00001_2.jpg"));
}

class SameTwoSecondStep : public RunFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SameTwoSecondStep, GivesTheStampAndThenTheStampWithOne)
{
    // 13:45:02 and 13:45:03 share the stamp 134502, so the second result, listed after the first,
    // takes _1.
    screenshot(shots() + "Shot00001.bmp", test::localTime(2026, 12, 14, 13, 45, 2));
    screenshot(shots() + "Shot00002.bmp", test::localTime(2026, 12, 14, 13, 45, 3));
    host.mode = GetParam();
    host.rename = true;

    run();

    const std::string extension = GetParam() == 2 ? ".bmp" : ".jpg";
    const std::string folder = GetParam() == 0 ? shots() : drop();
    EXPECT_EQ(names(folder), (Names{"12-14-2026_134502" + extension, "12-14-2026_134502_1" + extension}));
    if (GetParam() != 0) {
        EXPECT_EQ(names(shots()), Names{});
    }
}

INSTANTIATE_TEST_SUITE_P(Options, SameTwoSecondStep, ::testing::Values(0, 1, 2));

TEST_F(RunFixture, InexpressibleTimesNameTheResultsByTheExtensionAlone)
{
    // 1979 gives an empty stamp, so the names are the extension alone and then the first number
    // before it.
    screenshot(shots() + "Shot00001.bmp", test::localTime(1979, 6, 1, 12, 0, 0));
    screenshot(shots() + "Shot00002.bmp", test::localTime(1979, 6, 1, 12, 0, 0));
    host.rename = true;
    run();
    EXPECT_EQ(names(shots()), (Names{".jpg", "_1.jpg"}));
}

} // namespace
} // namespace pelmorra::test
