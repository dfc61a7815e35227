/*
 * Tests the two texts made from a run's report: a status line that counts handled files against
 * listed ones, and failure lines that name each failed file with its reason. reportOf builds a
 * report whose failures are numbered, so every expected string can be written out.
 */
#include "conversion/RunReport.h"

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

RunReport reportOf(std::size_t listed, std::size_t failed)
{
    RunReport report;
    report.listed = listed;
    // The caller must keep failed at or below listed, or the unsigned subtraction wraps; for
    // example (12, 1) gives 11 handled and one failure, Shot1.bmp with "reason 1".
    report.handled = listed - failed;
    for (std::size_t i = 1; i <= failed; ++i)
        report.failures.push_back(
            {"/game/ScreenShots/Shot" + std::to_string(i) + ".bmp", "reason " + std::to_string(i)});
    return report;
}

struct StatusCase {
    std::size_t listed;
    std::size_t failed;
    const char* text;
};

class StatusText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusText, CountsHandledFilesAgainstListedOnesAndNamesTheFailures)
{
    EXPECT_EQ(RunStatusText(reportOf(GetParam().listed, GetParam().failed)), GetParam().text);
}

// A "failed" sentence is expected only when there are failures.
INSTANTIATE_TEST_SUITE_P(Reports, StatusText,
                         ::testing::Values(StatusCase{0, 0, "Converted 0 of 0 files."},
                                           StatusCase{1, 0, "Converted 1 of 1 files."},
                                           StatusCase{12, 0, "Converted 12 of 12 files."},
                                           StatusCase{12, 1, "Converted 11 of 12 files. 1 failed."},
                                           StatusCase{3, 3, "Converted 0 of 3 files. 3 failed."}));

TEST(RunFailureLines, ListsEachFailedFileWithItsReasonUpToTheLimit)
{
    // A report with no failures gives an empty text.
    EXPECT_EQ(RunFailureLines(reportOf(4, 0)), "");
    EXPECT_EQ(RunFailureLines(reportOf(4, 2)),
              "/game/ScreenShots/Shot1.bmp: reason 1\n/game/ScreenShots/Shot2.bmp: reason 2");
    // A limit equal to the number of failures adds no closing count line.
    EXPECT_EQ(RunFailureLines(reportOf(4, 2), 2),
              "/game/ScreenShots/Shot1.bmp: reason 1\n/game/ScreenShots/Shot2.bmp: reason 2");
    // Five failures with a limit of 2 show the first two, then count the remaining 5 - 2 = 3.
    EXPECT_EQ(RunFailureLines(reportOf(9, 5), 2),
              "/game/ScreenShots/Shot1.bmp: reason 1\n/game/ScreenShots/Shot2.bmp: reason 2\nand 3 more.");
}

} // namespace
} // namespace pelmorra
