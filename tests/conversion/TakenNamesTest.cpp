// The names a run keeps of its folders: the free names the file system would give, each folder
// read once for a whole run, and a name that another program takes meanwhile never overwritten.
#include "ConversionRunFixture.h"
#include "DecodedJpeg.h"

#include "conversion/ConversionWorkers.h"
#include "conversion/RunSteps.h"
#include "conversion/TakenNames.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pelmorra::test {
namespace {

namespace stdfs = std::filesystem;
using Names = std::vector<std::string>;

// A folder's entries before the search, and the free name found for a name in it.
struct FreeNameCase {
    const char* title;
    const char* name;
    Names files;
    const char* expected;
    int numbered = 0;   // files name_1 ... name_numbered besides
    Names folders = {}; // entries that are folders: the file system's first free file name differs
};

class FreeNames : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(FreeNames, AreTheFirstFreeNamesOfTheFileSystem)
{
    const FreeNameCase& c = GetParam();
    TempFolder root;
    for (const std::string& file : c.files)
        writeFile(root / file, "earlier");
    for (const std::string& folder : c.folders)
        makeFolder(root / folder);
    for (int n = 1; n <= c.numbered; ++n)
        writeFile(root / (paths::stem(c.name) + "_" + std::to_string(n) + paths::extension(c.name)), "");

    TakenNames names;
    const std::string free = names.freeName(root / c.name);

    EXPECT_EQ(free, root / c.expected);
    EXPECT_FALSE(test::entryExists(free));
    if (c.folders.empty()) {
        EXPECT_EQ(free, runsteps::freeName(root / c.name)) << "the file system's answer";
    }
    for (const std::string& file : c.files)
        EXPECT_EQ(readFile(root / file), "earlier") << file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeNames,
    ::testing::Values(
        FreeNameCase{"Free", "Shot00001.jpg", {}, "Shot00001.jpg"},
        FreeNameCase{"TakenInAnotherLetterCase", "Shot00001.jpg", {"SHOT00001.JPG"}, "Shot00001_1.jpg"},
        FreeNameCase{"FirstGapAnyCase",
                     "Shot00001.jpg",
                     {"Shot00001.jpg", "SHOT00001_1.JPG", "Shot00001_3.jpg"},
                     "Shot00001_2.jpg"},
        FreeNameCase{"NumberedName", "Shot00001_1.jpg", {"Shot00001_1.jpg", "Shot00001_2.jpg"}, "Shot00001_1_1.jpg"},
        FreeNameCase{"OtherNamesAreNoNumbers",
                     "Shot00001.jpg",
                     {"Shot00001.jpg", "Shot00001_01.jpg", "Shot00001_0.jpg", "Shot00001_1.bmp", "Shot00001_1",
                      "Shot00001_x.jpg", "Shot00001_99999999999999999999999.jpg"},
                     "Shot00001_1.jpg"},
        FreeNameCase{"NoExtension", "noext", {"noext", "NOEXT_1"}, "noext_2"},
        FreeNameCase{"OnlyAnExtension", ".jpg", {".jpg"}, "_1.jpg"},
        FreeNameCase{"TwoDots", "Shot.tar.gz", {"shot.tar.gz", "Shot_1.tar.gz"}, "Shot.tar_1.gz"},
        FreeNameCase{"ThousandsOfEarlierConversions", "Shot.jpg", {"Shot.jpg"}, "Shot_5001.jpg", 5000},
        FreeNameCase{"ThousandsAndALargeOne", "Shot.jpg", {"Shot.jpg", "Shot_5002.jpg"}, "Shot_5001.jpg", 5000},
        FreeNameCase{"FoldersTakeNamesToo",
                     "Shot00001.jpg",
                     {},
                     "Shot00001_2.jpg",
                     0,
                     Names{"Shot00001.jpg", "shot00001_1.JPG"}}),
    [](const ::testing::TestParamInfo<FreeNameCase>& info) { return std::string(info.param.title); });

class Index : public ::testing::Test {
protected:
    Index()
    {
        for (const char* name : {"Shot.jpg", "Shot_1.jpg", "Shot_2.jpg", "Shot_3.jpg"})
            writeFile(root / name, "earlier");
        makeFolder(root / "Other");
    }

    // The file as the run makes it, and the index told so.
    void make(const std::string& name)
    {
        writeFile(root / name, "made");
        names.add(root / name);
    }
    void removeFile(const std::string& name)
    {
        stdfs::remove(root / name);
        names.remove(root / name);
    }

    TempFolder root;
    TakenNames names;
};

TEST_F(Index, ReadsEachFolderOnceForEveryQuestion)
{
    const std::size_t before = TakenNames::foldersRead();

    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_4.jpg");
    EXPECT_TRUE(names.taken(root / "SHOT_2.JPG"));
    EXPECT_FALSE(names.taken(root / "Shot_4.jpg"));
    EXPECT_EQ(names.list(root / "shot_*.jpg").size(), 3u);
    make("Shot_4.jpg");
    EXPECT_EQ(names.freeName(root / "shot.JPG"), root / "shot_5.JPG");
    EXPECT_EQ(TakenNames::foldersRead() - before, 1u);

    EXPECT_EQ(names.freeName(root / "Other/Shot.jpg"), root / "Other/Shot.jpg");
    EXPECT_FALSE(names.taken(root / "OTHER/Shot.jpg")); // the same folder spelt otherwise
    EXPECT_FALSE(names.taken(root / "Missing/Shot.jpg"));
    EXPECT_EQ(names.freeName(root / "Missing/Shot.jpg"), root / "Missing/Shot.jpg");
    EXPECT_TRUE(names.list(root / "Missing/*").empty());
    EXPECT_EQ(TakenNames::foldersRead() - before, 2u);
}

TEST_F(Index, ANameTakenOnTheDiskAfterTheReadGivesWayToTheNextFreeOne)
{
    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_4.jpg");
    // Another program takes the name given out, and the one after it.
    writeFile(root / "Shot_4.jpg", "someone else's");
    writeFile(root / "Shot_5.jpg", "someone else's");

    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_6.jpg");
    EXPECT_TRUE(names.taken(root / "Shot_5.jpg"));
    EXPECT_EQ(readFile(root / "Shot_4.jpg"), "someone else's");
    EXPECT_EQ(readFile(root / "Shot_5.jpg"), "someone else's");
}

TEST_F(Index, KeepsCurrentWithWhatTheRunTakesAndFrees)
{
    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_4.jpg");
    make("Shot_4.jpg");
    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_5.jpg");
    removeFile("Shot_2.jpg"); // renamed after its time, say
    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_2.jpg");
    removeFile("Shot.jpg");
    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot.jpg");

    // One spelling removed, the other stays (where two spellings can name two files).
    if (!namesDifferingInCaseAreDistinct())
        return;
    writeFile(root / "Pic.jpg", "earlier");
    writeFile(root / "PIC.JPG", "earlier");
    TakenNames fresh;
    fresh.taken(root / "pic.jpg");
    stdfs::remove(root / "Pic.jpg");
    fresh.remove(root / "Pic.jpg");
    EXPECT_TRUE(fresh.taken(root / "pic.jpg"));
    stdfs::remove(root / "PIC.JPG");
    fresh.remove(root / "PIC.JPG");
    EXPECT_FALSE(fresh.taken(root / "pic.jpg"));
}

TEST_F(Index, AFileGoneBehindItsBackStaysTaken)
{
    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_4.jpg");
    stdfs::remove(root / "Shot_1.jpg");
    EXPECT_TRUE(names.taken(root / "Shot_1.jpg"));
    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_4.jpg");
}

// The overlapped run names a file while the files before it are in flight: a name it gave out
// before is looked at again only once its file has settled, and no other name waits for that.
TEST_F(Index, LetsOnlyTheNamesItGaveOutSettleBeforeLookingAtThem)
{
    Names settled;
    const auto note = [&](const std::string& name) { settled.push_back(name); };
    const auto publish = [&](const std::string& name) {
        settled.push_back(name);
        names.add(name); // the file in flight is written by then
    };

    EXPECT_EQ(names.freeName(root / "Shot.jpg", note), root / "Shot_4.jpg");
    EXPECT_EQ(settled, Names{}) << "the earlier files are not in flight";
    EXPECT_EQ(names.freeName(root / "Shot.jpg", publish), root / "Shot_5.jpg");
    EXPECT_EQ(settled, Names{root / "Shot_4.jpg"});

    settled.clear();
    EXPECT_EQ(names.freeName(root / "Other/Shot.jpg", note), root / "Other/Shot.jpg");
    // Its file failed: nothing was written, and the name is given again.
    EXPECT_EQ(names.freeName(root / "other/Shot.jpg", note), root / "other/Shot.jpg");
    EXPECT_EQ(settled, Names{root / "other/Shot.jpg"});
}

TEST_F(Index, ListsAndCleansUpAsTheFileSystemDoes)
{
    for (const char* name : {"Shot00002.bmp", "SHOT00001.BMP", "shot00003.Bmp", "Shot00001.png", "Other.bmp"})
        writeFile(root / name, "x");
    makeFolder(root / "ShotFolder.bmp");
    writeFile(root / ".pelmorra-999999-1.tmp", "left by a killed run");
    fs::NewFile inProgress(root / "Shot00004.jpg");

    names.removeAbandonedFiles(root.path());

    EXPECT_FALSE(test::entryExists(root / ".pelmorra-999999-1.tmp"));
    EXPECT_TRUE(test::entryExists(inProgress.path()));
    for (const char* mask : {"shot*.bmp", "Shot*.png", "*", "Shot00002.bmp", "*.jpg", "Shot?????.*"})
        EXPECT_EQ(names.list(root / mask), fs::listMatching(root / mask)) << mask;

    make("Shot00005.bmp");
    EXPECT_EQ(names.list(root / "shot*.bmp"), fs::listMatching(root / "shot*.bmp"));
}

TEST_F(Index, SeesAnotherSpellingMadeAfterItsReadOnceARunStartedMeanwhileHasEnded)
{
    EXPECT_FALSE(names.taken(root / "Pic.jpg"));
    writeFile(root / "PIC.JPG", "someone else's");
    if (!namesDifferingInCaseAreDistinct()) {
        // One file of every spelling: the name is taken on the disk, and that is seen at once.
        EXPECT_TRUE(names.taken(root / "Pic.jpg"));
        return;
    }
    EXPECT_FALSE(names.taken(root / "Pic.jpg")) << "in another spelling: seen only by a read";
    {
        TakenNames nested; // a run started from this one's events
        EXPECT_TRUE(nested.taken(root / "Pic.jpg"));
    }
    EXPECT_TRUE(names.taken(root / "Pic.jpg"));
}

// Taking the name stays the final check: a file made under the name given out, after it was given
// out, stays as it is, and the JPEG takes the next free name of that name.
TEST_F(Index, AJpegNeverReplacesAFileMadeUnderItsNameAfterItWasChosen)
{
    writeScreenshot(root / "Other/Shot.bmp");
    ScreenShotOutcome outcome;
    outcome.target = names.freeName(root / "Shot.jpg");
    ASSERT_EQ(outcome.target, root / "Shot_4.jpg");
    writeFile(root / "Shot_4.jpg", "someone else's");
    TBmpToJpeg converter;

    runsteps::convertInto(converter, root / "Other/Shot.bmp", outcome, {}, &names);

    EXPECT_EQ(outcome.target, root / "Shot_4_1.jpg");
    EXPECT_EQ(decodeJpeg(readBytes(root / "Shot_4_1.jpg")).width, 8);
    EXPECT_EQ(readFile(root / "Shot_4.jpg"), "someone else's");
    EXPECT_TRUE(names.taken(root / "Shot_4.jpg"));
    EXPECT_TRUE(names.taken(root / "Shot_4_1.jpg"));
    EXPECT_EQ(names.freeName(root / "Shot.jpg"), root / "Shot_5.jpg");
}

// Whole runs, one file after the other and overlapped, over folders that hold earlier conversions.
class RunNames : public RunFixture, public ::testing::WithParamInterface<bool> {
protected:
    RunReport runOnce()
    {
        if (!GetParam())
            return run();
        ConversionWorkers workers(3);
        return ConvertScreenShots(host, workers);
    }
};

TEST_P(RunNames, ReadEachFolderOnceAndTakeTheFirstFreeNames)
{
    for (int i = 1; i <= 4; ++i) {
        const std::string stem = "Shot0000" + std::to_string(i);
        screenshot(shots() + stem + ".bmp");
        for (const std::string& earlier : {stem + ".jpg", stem + "_1.jpg", stem + "_3.jpg"})
            writeFile(shots() + earlier, "earlier");
    }
    writeFile(shots() + "SHOT00001_2.JPG", "earlier"); // taken in another spelling
    const Names listed = ListFiles(shots() + "shot*.bmp");
    host.whileShowingProgress = [&](std::size_t fileNumber) {
        // Another program takes the name Shot00003.bmp would get, just before the run names it.
        if (paths::namePart(listed.at(fileNumber - 1)) == "Shot00003.bmp")
            writeFile(shots() + "Shot00003_2.jpg", "someone else's");
    };
    const std::size_t before = TakenNames::foldersRead();

    const RunReport report = runOnce();

    EXPECT_EQ(report.handled, 4u);
    // The screenshot folder and the destination, each for its clean-up, its listing and its names.
    EXPECT_EQ(TakenNames::foldersRead() - before, 2u);
    for (const char* jpeg : {"Shot00001_4.jpg", "Shot00002_2.jpg", "Shot00003_4.jpg", "Shot00004_2.jpg"})
        EXPECT_TRUE(isJpeg(shots() + jpeg)) << jpeg;
    EXPECT_EQ(readFile(shots() + "SHOT00001_2.JPG"), "earlier");
    EXPECT_EQ(readFile(shots() + "Shot00003_2.jpg"), "someone else's");
    EXPECT_EQ(names(shots()).size(), 4u * 3 + 2 + 4);
}

TEST_P(RunNames, RenameAfterTheTimeToTheFirstFreeStampedName)
{
    host.rename = true;
    host.mode = 1;
    screenshot(shots() + "Shot00001.bmp");
    screenshot(shots() + "Shot00002.bmp");
    const std::string stamp = FileTimestampName(shots() + "Shot00001.bmp");
    for (const std::string& earlier : {stamp + ".jpg", stamp + "_1.jpg", stamp + "_2.jpg"})
        writeFile(drop() + earlier, "earlier");
    writeFile(drop() + "Shot00001.jpg", "earlier");

    runOnce();

    EXPECT_EQ(names(drop()), (Names{stamp + ".jpg", stamp + "_1.jpg", stamp + "_2.jpg", stamp + "_3.jpg",
                                    stamp + "_4.jpg", "Shot00001.jpg"}));
    EXPECT_TRUE(isJpeg(drop() + stamp + "_3.jpg"));
    EXPECT_TRUE(isJpeg(drop() + stamp + "_4.jpg"));
    EXPECT_EQ(names(shots()), Names{});
}

// Files handed over in a known order, each with its own choices: a name that a file's steps free
// is free for the files after it, as the file system would say.
class FreedNames : public RunFixture {
protected:
    RunReport convert(const Names& files, const std::function<void(std::size_t fileNumber)>& choose)
    {
        host.whileShowingProgress = choose;
        return ConvertGivenFiles(host, workers, files);
    }
};

TEST_F(FreedNames, AMoveTakesTheNameOfABitmapDeletedJustBefore)
{
    screenshot(shots() + "Shot00001_1.bmp");
    writeFile(shots() + "Shot00001.bmp", makeBitmap(gradientPicture(5, 3)));
    const std::string moved = readFile(shots() + "Shot00001.bmp");
    host.destination = shots();

    // The first is converted beside itself, its bitmap deleted; the second is moved into its own folder.
    convert({shots() + "Shot00001_1.bmp", shots() + "Shot00001.bmp"},
            [&](std::size_t fileNumber) { host.mode = fileNumber == 1 ? 0 : 2; });

    EXPECT_EQ(names(shots()), (Names{"Shot00001_1.bmp", "Shot00001_1.jpg"}));
    EXPECT_EQ(readFile(shots() + "Shot00001_1.bmp"), moved);
}

TEST_F(FreedNames, AJpegTakesTheNameThatARenameAfterTheTimeFreedJustBefore)
{
    if (!namesDifferingInCaseAreDistinct())
        GTEST_SKIP() << "the two spellings of the screenshot's name are one file here";
    screenshot(shots() + "Shot00001.bmp");
    screenshot(shots() + "SHOT00001.BMP", test::localTime(2026, 12, 14, 13, 50, 0));
    const std::string stamp = FileTimestampName(shots() + "Shot00001.bmp");

    convert({shots() + "Shot00001.bmp", shots() + "SHOT00001.BMP"},
            [&](std::size_t fileNumber) { host.rename = fileNumber == 1; });

    EXPECT_EQ(names(shots()), (Names{stamp + ".jpg", "SHOT00001.jpg"}));
}

INSTANTIATE_TEST_SUITE_P(OneByOneAndOverlapped, RunNames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Overlapped" : "OneByOne");
                         });

} // namespace
} // namespace pelmorra::test
