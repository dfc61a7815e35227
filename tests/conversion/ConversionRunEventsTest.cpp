#include "ConversionRunFixture.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;

// Three screenshots a minute apart, in the order the run will list them.
class WhileRunning : public RunFixture {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 3; ++i)
            screenshot(shots() + "Shot0000" + std::to_string(i) + ".bmp", test::localTime(2026, 12, 14, 13, 40 + i, 0));
        listed = ListFiles(shots() + "shot*.bmp");
        ASSERT_EQ(listed.size(), 3u);
        for (const std::string& path : listed)
            stamps.push_back(FileTimestampName(path));
    }
    std::vector<std::string> listed;
    std::vector<std::string> stamps;
};

TEST_F(WhileRunning, ShowsEachFilesNumberBeforeItAndTheCountAtTheEnd)
{
    // A file's text comes before its work: its bitmap and those after it are all still there.
    std::vector<std::size_t> bitmapsLeftAtEachText;
    host.whileShowingProgress = [&](std::size_t) {
        bitmapsLeftAtEachText.push_back(ListFiles(shots() + "*.bmp").size());
    };
    run();
    EXPECT_EQ(host.progress,
              (Names{"Converting 1 of 3 files.", "Converting 2 of 3 files.", "Converting 3 of 3 files."}));
    ASSERT_EQ(bitmapsLeftAtEachText.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_GE(bitmapsLeftAtEachText[k], 3 - k) << "at text " << k + 1;
    EXPECT_EQ(ListFiles(shots() + "*.bmp").size(), 0u);
    EXPECT_EQ(host.statuses, Names{"Converted 3 of 3 files."});
}

TEST_F(WhileRunning, ChangesMadeWhileAFileIsAnnouncedApplyFromThatFileOn)
{
    host.whileShowingProgress = [&](std::size_t fileNumber) {
        if (fileNumber == 2) {
            host.mode = 1;
            host.rename = true;
            host.destination = root / "Drop"; // typed without its separator
            host.gameFolder = root / "Elsewhere";
            host.editionIndex = 1;
        }
    };
    run();

    EXPECT_EQ(names(shots()), Names{paths::stem(listed[0]) + ".jpg"});
    Names expectedInDrop{stamps[1] + ".jpg", stamps[2] + ".jpg"};
    std::sort(expectedInDrop.begin(), expectedInDrop.end());
    EXPECT_EQ(names(drop()), expectedInDrop);
    EXPECT_EQ(host.statuses, Names{"Converted 3 of 3 files."}) << "game folder and edition were read once";
}

TEST_F(WhileRunning, ARunStartedFromTheEventsFinishesBeforeTheInterruptedRunGoesOn)
{
    bool nested = false;
    host.whileShowingProgress = [&](std::size_t) {
        if (!nested) {
            nested = true;
            run();
        }
    };
    run();

    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00002.jpg", "Shot00003.jpg"}));
    for (const std::string& name : names(shots()))
        EXPECT_TRUE(isJpeg(shots() + name)) << name;
    // The interrupted run finds its bitmaps handled by the nested one: converted, not failed, and
    // not converted twice.
    EXPECT_EQ(host.statuses, (Names{"Converted 3 of 3 files.", "Converted 3 of 3 files."}));
}

} // namespace
} // namespace pelmorra::test
