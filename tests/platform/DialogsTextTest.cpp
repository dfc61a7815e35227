/*
 * Checks that errorReportText adds a full stop only when the last character's code is above '.',
 * as the digit ending "Error 404" is.
 */
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

TEST(ErrorReportText, AppendsAFullStopOnlyAfterCharactersAboveIt)
{
    EXPECT_EQ(errorReportText("Unable to create directory"), "Unable to create directory.");
    EXPECT_EQ(errorReportText("Error 404"), "Error 404.");
    EXPECT_EQ(errorReportText("Done."), "Done.");
    EXPECT_EQ(errorReportText("Really?"), "Really?."); // '?' is above '.'
    EXPECT_EQ(errorReportText("Stop!"), "Stop!");      // '!' is below '.'
    EXPECT_EQ(errorReportText("a)"), "a)");
    // Empty text stays empty.
    EXPECT_EQ(errorReportText(""), "");
}

} // namespace
} // namespace pelmorra
