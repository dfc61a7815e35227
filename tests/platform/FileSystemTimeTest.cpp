/*
 * Checks how the file-system layer reads and copies modification times: each `Stamps` test runs
 * under a fixed local time zone with one freshly written file in a temporary folder. The table
 * test sets a local time with a sub-second part and expects back the local calendar fields,
 * seconds rounded down to even, or no stamp outside the years 1980 to 2107. The other tests check
 * that stamps follow the local zone, that folders and missing entries give no stamp, that names
 * are matched in any case, and that copying a time fails when either end is missing.
 */
#include "platform/FileSystem.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace pelmorra::fs {
namespace {

using test::TempFolder;

// Central European time with its daylight saving rule, so that local time differs from UTC.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

class Stamps : public ::testing::Test {
protected:
    // Declared first, so the zone is set before the folder and file exist and is undone only after
    // they are gone.
    test::LocalTimeZone zone{kZone};
    TempFolder root;
    // Built from `root`, which must stay declared above it, since members are initialised in
    // declaration order.
    const std::string file = root / "Shot00001.bmp";
    void SetUp() override { test::writeFile(file, "x"); }
};

struct StampCase {
    int year, month, day, hour, minute, second;
    long nanoseconds;
    bool expressible;
    // The second rounded down to even: 59 gives 58, and 3 with 999999999 nanoseconds gives 2,
    // because the fraction is dropped rather than rounded up.
    int expectedSecond;
};

class StampTable : public Stamps, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StampTable, IsLocalTimeWithEvenSecondsWithinTheDosYears)
{
    const StampCase& c = GetParam();
    test::setModificationTime(file, test::localTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.nanoseconds);
    const auto stamp = modificationStamp(file);
    ASSERT_EQ(stamp.has_value(), c.expressible);
    // The assertion above already checked that a stamp exists exactly when one was expected.
    if (!stamp)
        return;
    EXPECT_EQ(stamp->year, c.year);
    EXPECT_EQ(stamp->month, c.month);
    EXPECT_EQ(stamp->day, c.day);
    EXPECT_EQ(stamp->hour, c.hour);
    EXPECT_EQ(stamp->minute, c.minute);
    EXPECT_EQ(stamp->second, c.expectedSecond);
}

INSTANTIATE_TEST_SUITE_P(Cases, StampTable,
                         ::testing::Values(StampCase{2026, 12, 14, 13, 45, 2, 0, true, 2},
                                           StampCase{2026, 12, 14, 13, 45, 3, 999999999, true, 2},
                                           StampCase{2026, 7, 1, 0, 0, 59, 0, true, 58}, // daylight saving time
                                           StampCase{1980, 1, 1, 0, 0, 0, 0, true, 0},
                                           StampCase{2107, 12, 31, 23, 59, 59, 0, true, 58},
                                           StampCase{1979, 12, 31, 23, 59, 59, 0, false, 0},
                                           StampCase{2108, 1, 1, 0, 0, 0, 0, false, 0}));

TEST_F(Stamps, FollowsTheLocalZoneNotUtc)
{
    // Without the zone in effect, the UTC time below would give the system's hour rather than 13.
    if (!zone.inEffect())
        GTEST_SKIP() << "the local time zone is the system's here, and it is not " << kZone;
    test::setModificationTime(file, 1797252303); // 2026-12-14 12:45:03 UTC
    const auto stamp = modificationStamp(file);
    ASSERT_TRUE(stamp.has_value());
    // In December the zone is one hour ahead of UTC, so 12:45:03 reads as 13:45, and second 3
    // becomes 2.
    EXPECT_EQ(stamp->hour, 13);
    EXPECT_EQ(stamp->second, 2);
}

TEST_F(Stamps, FoldersAndMissingFilesHaveNoStampButFoldersHaveADate)
{
    test::makeFolder(root / "Shot00002.bmp");
    test::setModificationTime(root / "Shot00002.bmp", test::localTime(2026, 12, 14, 23, 30, 0));
    EXPECT_FALSE(modificationStamp(root / "Shot00002.bmp").has_value());
    EXPECT_FALSE(modificationStamp(root / "Shot00003.bmp").has_value());

    // Asked with a different case from the folder's real name, the date is still expected.
    const auto date = modificationDate(root / "shot00002.BMP");
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->year, 2026);
    EXPECT_EQ(date->month, 12);
    EXPECT_EQ(date->day, 14);
    EXPECT_FALSE(modificationDate(root / "Shot00003.bmp").has_value());
}

TEST_F(Stamps, CopyModificationTimeCarriesTheTimeOver)
{
    test::setModificationTime(file, test::localTime(2001, 2, 3, 4, 5, 6));
    test::writeFile(root / "Shot00001.jpg", "y");
    // Both names differ in case from the files on disk and are still expected to be found.
    EXPECT_TRUE(copyModificationTime(root / "SHOT00001.bmp", root / "shot00001.jpg"));
    const auto stamp = modificationStamp(root / "Shot00001.jpg");
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->year, 2001);
    EXPECT_EQ(stamp->second, 6);
    EXPECT_FALSE(copyModificationTime(root / "missing.bmp", root / "Shot00001.jpg"));
    EXPECT_FALSE(copyModificationTime(file, root / "missing.jpg"));
}

} // namespace
} // namespace pelmorra::fs
