#include "installation/Editions.h"

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

TEST(Editions, SelectorIndexOutsideTheTableHasNoEdition)
{
    EXPECT_EQ(editionAt(-1), nullptr);
    EXPECT_EQ(editionAt(3), nullptr);
    ASSERT_NE(editionAt(2), nullptr);
    EXPECT_EQ(editionAt(2)->caption, "Unreal Tournament");
}

TEST(Editions, OnlyUT2004ListsItsScreenShotsFolder)
{
    EXPECT_EQ(screenshotMaskFor(0), "ScreenShots/shot*.bmp");
    EXPECT_EQ(screenshotMaskFor(1), "system/shot*.bmp");
    EXPECT_EQ(screenshotMaskFor(2), "system/shot*.bmp");
    EXPECT_EQ(screenshotMaskFor(-1), "system/shot*.bmp");
}

} // namespace
} // namespace pelmorra
