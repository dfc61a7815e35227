#include "installation/Editions.h"

#include "platform/Text.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pelmorra {
namespace {

TEST(Editions, SelectorIndexOutsideTheTableHasNoEdition)
{
    EXPECT_EQ(editionAt(-1), nullptr);
    EXPECT_EQ(editionAt(kEditionCount), nullptr);
    for (GameEdition index = 0; index < kEditionCount; ++index)
        EXPECT_EQ(editionAt(index), &kEditions[static_cast<std::size_t>(index)]) << index;
    ASSERT_NE(editionAt(2), nullptr);
    EXPECT_EQ(editionAt(2)->caption, "Unreal Tournament");
}

// Each row is complete: the selector's caption, the command line's name and the icon's badge.
// Names are told apart without regard to case and are never a number, which would stand for a
// selector index on the command line.
TEST(Editions, EveryRowHasACaptionAUniqueNameAndABadge)
{
    for (std::size_t i = 0; i < kEditions.size(); ++i) {
        const Edition& edition = kEditions[i];
        EXPECT_FALSE(edition.caption.empty()) << i;
        EXPECT_FALSE(edition.badge.text.empty()) << edition.caption;
        EXPECT_NE(edition.badge.topColour, edition.badge.bottomColour) << edition.caption;
        ASSERT_FALSE(edition.name.empty()) << edition.caption;
        EXPECT_FALSE(std::all_of(edition.name.begin(), edition.name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            << edition.name;
        for (std::size_t other = i + 1; other < kEditions.size(); ++other)
            EXPECT_FALSE(text::equalIgnoringCase(edition.name, kEditions[other].name)) << edition.name;
    }
}

TEST(Editions, OnlyUT2004ListsItsScreenShotsFolder)
{
    EXPECT_EQ(screenshotMaskFor(0), test::nativePath("ScreenShots/shot*.bmp"));
    EXPECT_EQ(screenshotMaskFor(1), test::nativePath("system/shot*.bmp"));
    EXPECT_EQ(screenshotMaskFor(2), test::nativePath("system/shot*.bmp"));
    EXPECT_EQ(screenshotMaskFor(-1), test::nativePath("system/shot*.bmp"));
}

// A selected edition lists its own folders; none selected lists UT2003's system folder.
TEST(Editions, EachEditionListsItsOwnFoldersAndNoneListsTheSystemFolder)
{
    for (GameEdition index = 0; index < kEditionCount; ++index)
        EXPECT_EQ(&screenshotEditionFor(index), editionAt(index)) << index;
    for (const GameEdition none : {kNoEdition, kEditionCount}) {
        EXPECT_EQ(&screenshotEditionFor(none), editionAt(kEditionListedWhenNoneSelected)) << none;
        EXPECT_EQ(screenshotMasksFor(none), (std::vector<std::string>{test::nativePath("system/shot*.bmp"),
                                                                      test::nativePath("system/shot*.png")}))
            << none;
    }
}

} // namespace
} // namespace pelmorra
