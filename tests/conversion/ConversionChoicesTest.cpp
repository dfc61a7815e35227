// The player's choices (what becomes of a screenshot, the stamp, the format and quality) through
// the engine with one worker and with two: the defaults give
// the program's files, names and bytes, and each choice changes only what it is about.
#include "ConversionRunFixture.h"

#include "conversion/BmpReader.h"
#include "conversion/ConversionWorkers.h"
#include "conversion/PngReader.h"
#include "conversion/RunSteps.h"
#include "installation/ConversionChoices.h"
#include "DesktopTrash.h"
#include "PngFactory.h"

#include <gtest/gtest.h>

#include <webp/decode.h>

#include <cstdlib>

namespace pelmorra::test {
namespace {

// What the run is expected to have done with the screenshot bitmap.
enum class Source { Deleted, Trashed, Kept };

struct ChoiceCase {
    const char* name;
    ConversionChoices choices;
    // True when the result takes its name from the screenshot's time stamp rather than keeping
    // Shot00001.
    bool rename;
    const char* result; // the one file the screenshot folder holds besides a kept screenshot
    Source source;
};

ConversionChoices with(Originals originals, StampPattern stamp = StampPattern::Classic,
                       OutputFormat format = OutputFormat::Jpeg, int quality = kDefaultJpegQuality)
{
    // The fifth field is left false in every case built here.
    return {originals, stamp, format, quality, false};
}

// The screenshot is written at 13:45:03, which the classic stamp rounds down to 13:45:02.
const ChoiceCase kCases[] = {
    {"Defaults", {}, false, "Shot00001.jpg", Source::Deleted},
    {"DefaultsRenamed", {}, true, "12-14-2026_134502.jpg", Source::Deleted},
    {"Quality90", with(Originals::Delete, StampPattern::Classic, OutputFormat::Jpeg, 90), false, "Shot00001.jpg",
     Source::Deleted},
    {"Quality40", with(Originals::Delete, StampPattern::Classic, OutputFormat::Jpeg, 40), false, "Shot00001.jpg",
     Source::Deleted},
    {"SortableRenamed", with(Originals::Delete, StampPattern::Sortable), true, "2026-12-14_13-45-03.jpg",
     Source::Deleted},
    {"SortableNotRenamed", with(Originals::Delete, StampPattern::Sortable), false, "Shot00001.jpg", Source::Deleted},
    {"WebP", with(Originals::Delete, StampPattern::Classic, OutputFormat::WebP), false, "Shot00001.webp",
     Source::Deleted},
    {"Png", with(Originals::Delete, StampPattern::Classic, OutputFormat::Png), false, "Shot00001.png", Source::Deleted},
    {"Keep", with(Originals::Keep), false, "Shot00001.jpg", Source::Kept},
    {"Trash", with(Originals::Trash), false, "Shot00001.jpg", Source::Trashed},
    {"TrashSortablePngRenamed", with(Originals::Trash, StampPattern::Sortable, OutputFormat::Png), true,
     "2026-12-14_13-45-03.png", Source::Trashed},
};

// The pixels of a file the program wrote, read back with the program's readers (PNG) or libwebp.
Picture decoded(const std::string& path, OutputFormat format)
{
    const std::vector<std::uint8_t> bytes = readBytes(path);
    // A PNG is read back with the program's own PngReader; any other format goes to libwebp.
    if (format == OutputFormat::Png) {
        PngReader reader;
        reader.read(bytes.data(), bytes.size());
        return takeRows(reader);
    }
    int width = 0;
    int height = 0;
    // The copy below takes three bytes per pixel in the BGR order asked of libwebp, and WebPFree
    // releases the buffer libwebp allocated.
    std::uint8_t* pixels = WebPDecodeBGR(bytes.data(), bytes.size(), &width, &height);
    Picture picture(width, height);
    if (pixels)
        std::memcpy(picture.pixels.data(), pixels, picture.pixels.size() * 3);
    WebPFree(pixels);
    return picture;
}

Picture bitmapPixels(const std::vector<std::uint8_t>& bitmap)
{
    BmpReader reader;
    reader.read(bitmap.data(), bitmap.size());
    return takeRows(reader);
}

class Choices : public RunFixture, public ::testing::WithParamInterface<std::tuple<ChoiceCase, bool>> {
protected:
    RunReport runAsAsked(bool overlapped)
    {
        // One worker goes through the fixture's run; with two workers, ConvertScreenShots is
        // called directly, and every expectation below must hold the same.
        if (!overlapped)
            return run();
        ConversionWorkers workers(2);
        return ConvertScreenShots(host, workers);
    }

    // The desktop's trash: on Linux a home of its own in the temporary folder, on the same file system.
    DesktopTrash trash{root.path()};
};

TEST_P(Choices, GiveTheFilesNamesAndBytesAsked)
{
    const auto& [c, overlapped] = GetParam();
    screenshot(shots() + "Shot00001.bmp");
    const std::vector<std::uint8_t> bitmap = readBytes(shots() + "Shot00001.bmp");
    // The program's own JPEG of the same screenshot, made by a converter left at its settings.
    writeFile(root / "Reference.bmp", bitmap);
    TBmpToJpeg reference;
    reference.BmpFile = root / "Reference.bmp";
    reference.JpegFile = root / "Reference.jpg";
    reference.Convert();
    const std::string programJpeg = readFile(root / "Reference.jpg");

    host.conversionChoices = c.choices;
    host.rename = c.rename;
    const RunReport report = runAsAsked(overlapped);
    EXPECT_EQ(report.handled, 1u);
    EXPECT_TRUE(report.failures.empty());

    // The folder must hold the result alone, plus the bitmap when it is kept; the list is sorted
    // so that it can be compared with names(shots()).
    std::vector<std::string> expected{c.result};
    if (c.source == Source::Kept)
        expected.push_back("Shot00001.bmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(shots()), expected);

    // A trashed bitmap must be in the trash with its bytes intact; for the Deleted and Kept cases,
    // nothing from it may be there.
    const auto trashed = trash.bytesTrashedFrom(shots() + "Shot00001.bmp");
    EXPECT_EQ(trashed.has_value(), c.source == Source::Trashed);
    if (trashed) {
        EXPECT_EQ(*trashed, bitmap);
    }

    const std::string result = shots() + c.result;
    switch (c.choices.format) {
    case OutputFormat::Jpeg:
        ASSERT_TRUE(isJpeg(result));
        // Only kDefaultJpegQuality must reproduce the reference bytes; any other quality must
        // change them, which shows the setting reaches the encoder.
        if (c.choices.jpegQuality == kDefaultJpegQuality)
            EXPECT_EQ(readFile(result), programJpeg);
        else
            EXPECT_NE(readFile(result), programJpeg);
        break;
    case OutputFormat::WebP:
    case OutputFormat::Png:
        // A largest difference of 0 requires WebP and PNG output to keep every pixel of the bitmap
        // exactly.
        EXPECT_EQ(largestDifference(decoded(result, c.choices.format), bitmapPixels(bitmap)), 0);
        break;
    }
}

// Every case runs both one by one and overlapped, and its test name joins the case name with the
// mode, such as WebPOverlapped.
INSTANTIATE_TEST_SUITE_P(Run, Choices, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Overlapped" : "OneByOne");
                         });

TEST_F(RunFixture, AReadOnlyScreenshotIsNeitherTrashedNorDeleted)
{
    screenshot(shots() + "Shot00001.bmp");
    // With a read-only screenshot the Trash choice is set aside: the bitmap stays beside its JPEG,
    // and the report lists it as kept with a reason that mentions read-only.
    makeReadOnly(shots() + "Shot00001.bmp");
    host.conversionChoices.originals = Originals::Trash;
    const RunReport report = run();
    EXPECT_EQ(report.handled, 1u);
    ASSERT_EQ(report.kept.size(), 1u);
    EXPECT_NE(report.kept.front().reason.find("read-only"), std::string::npos);
    EXPECT_EQ(names(shots()), (std::vector<std::string>{"Shot00001.bmp", "Shot00001.jpg"}));
}

TEST_F(RunFixture, PngScreenshotsStayWhenPngIsChosenAndAreListedNoMore)
{
    writeFile(shots() + "Shot00002.png", makePng(gradientPicture(8, 6)));
    screenshot(shots() + "Shot00001.bmp");
    host.conversionChoices.format = OutputFormat::Png;
    RunReport report = run();
    // Only the bitmap is listed; the PNG already there is not a screenshot to convert when PNG is
    // the output.
    EXPECT_EQ(report.listed, 1u);
    EXPECT_EQ(names(shots()), (std::vector<std::string>{"Shot00001.png", "Shot00002.png"}));
    // Another run finds nothing to do: its own results are no screenshots to it.
    report = run();
    EXPECT_EQ(report.listed, 0u);
    EXPECT_EQ(names(shots()), (std::vector<std::string>{"Shot00001.png", "Shot00002.png"}));
    // Moving them is no conversion: they go.
    host.mode = runsteps::kMoveBitmap;
    report = run();
    // In move mode both PNGs count as handled and go to the drop folder.
    EXPECT_EQ(report.handled, 2u);
    EXPECT_EQ(names(drop()), (std::vector<std::string>{"Shot00001.png", "Shot00002.png"}));
}

TEST_F(RunFixture, GivenFilesAndFoldersAreConvertedWithTheRunsRules)
{
    const std::string mine = root / "Mine/";
    makeFolder(mine);
    makeFolder(mine + "Sub");
    screenshot(mine + "holiday.bmp");
    screenshot(mine + "Sub/deeper.bmp");
    writeFile(mine + "notes.txt", "not a picture");
    screenshot(root / "single.bmp");
    writeFile(mine + "holiday.jpg", "taken");

    const std::vector<std::string> files = ListGivenFiles({mine, root / "single.bmp", root / "missing.bmp"}, host);
    // A folder contributes only its own bitmaps, so notes.txt and Sub/deeper.bmp are left out,
    // while missing.bmp stays listed because it was named and fails later.
    EXPECT_EQ(files, (std::vector<std::string>{mine + "holiday.bmp", root / "single.bmp", root / "missing.bmp"}));
    const RunReport report = ConvertGivenFiles(host, workers, files);
    EXPECT_EQ(report.handled, 2u);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures.front().path, root / "missing.bmp");
    // The progress count covers all three listed files, the failing one included.
    EXPECT_EQ(host.progress.back(), "Converting 3 of 3 files.");
    // holiday.jpg already existed, so the new JPEG takes holiday_1.jpg and the old file keeps its
    // contents.
    EXPECT_EQ(names(mine), (std::vector<std::string>{"Sub", "holiday.jpg", "holiday_1.jpg", "notes.txt"}));
    EXPECT_EQ(readFile(mine + "holiday.jpg"), "taken");
    EXPECT_TRUE(isJpeg(root / "single.jpg"));
    EXPECT_TRUE(entryExists(mine + "Sub/deeper.bmp"));
}

TEST(ChoiceWords, ReadWithoutRegardToCaseAndWrittenInSmallLetters)
{
    // Each word a choice is written as must parse back to that same choice.
    for (const auto originals : {Originals::Delete, Originals::Trash, Originals::Keep})
        EXPECT_EQ(ParseOriginals(ChoiceWord(originals)), originals);
    for (const auto stamp : {StampPattern::Classic, StampPattern::Sortable})
        EXPECT_EQ(ParseStampPattern(ChoiceWord(stamp)), stamp);
    for (const auto format : {OutputFormat::Jpeg, OutputFormat::WebP, OutputFormat::Png})
        EXPECT_EQ(ParseOutputFormat(ChoiceWord(format)), format);
    EXPECT_EQ(ParseOutputFormat("WebP"), OutputFormat::WebP);
    EXPECT_EQ(ParseOriginals("shred"), std::nullopt);
    const struct {
        const char* text;
        std::optional<int> quality;
    } qualities[] = {
        {"1", 1},           {"100", 100},         {"090", 90},          {"0", std::nullopt},   {"101", std::nullopt},
        {"", std::nullopt}, {"-5", std::nullopt}, {"9x", std::nullopt}, {"1000", std::nullopt}};
    for (const auto& q : qualities)
        EXPECT_EQ(ParseJpegQuality(q.text), q.quality) << q.text;
}

} // namespace
} // namespace pelmorra::test
