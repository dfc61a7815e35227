// The command line's options: what each argument list asks for.
#include "commandline/Options.h"
#include "commandline/Output.h"

#include <gtest/gtest.h>

namespace pelmorra::test {
namespace {

using Args = std::vector<std::string>;
using Action = CommandLineOptions::Action;

TEST(CommandLineOptions, ConvertWithEveryOverride)
{
    const auto options = ParseCommandLine({"--convert", "--watch", "--game-dir", "/games/UT2004", "--edition=1",
                                           "--option", "2", "--destination=/shots", "--no-rename"});
    ASSERT_EQ(options.action, Action::Convert);
    EXPECT_TRUE(options.watch);
    EXPECT_EQ(options.gameFolder, "/games/UT2004");
    EXPECT_EQ(options.edition, 1);
    EXPECT_EQ(options.option, 2);
    EXPECT_EQ(options.destination, "/shots");
    EXPECT_EQ(options.rename, false);
}

TEST(CommandLineOptions, ConvertAloneOverridesNothing)
{
    const auto options = ParseCommandLine({"--convert"});
    ASSERT_EQ(options.action, Action::Convert);
    EXPECT_FALSE(options.watch);
    EXPECT_FALSE(options.gameFolder || options.edition || options.option || options.destination || options.rename);
    EXPECT_EQ(ParseCommandLine({"--convert", "--no-rename", "--rename"}).rename, true) << "the last one counts";
}

TEST(CommandLineOptions, ChoicesAndGivenFilesAndFolders)
{
    const auto options =
        ParseCommandLine({"--convert", "--originals", "trash", "--stamp=sortable", "--format", "webp", "--quality=75",
                          "/shots/a.bmp", "/more shots", "--rename", "--", "-odd.bmp"});
    ASSERT_EQ(options.action, Action::Convert) << options.problem;
    EXPECT_EQ(options.originals, Originals::Trash);
    EXPECT_EQ(options.stamp, StampPattern::Sortable);
    EXPECT_EQ(options.format, OutputFormat::WebP);
    EXPECT_EQ(options.quality, 75);
    EXPECT_EQ(options.rename, true);
    EXPECT_EQ(options.paths, (Args{"/shots/a.bmp", "/more shots", "-odd.bmp"}));
    const auto none = ParseCommandLine({"--convert"});
    EXPECT_FALSE(none.originals || none.stamp || none.format || none.quality);
    EXPECT_TRUE(none.paths.empty());
}

struct UsageCase {
    const char* name;
    Args arguments;
    Action action;
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, GivesTheAction)
{
    const auto options = ParseCommandLine(GetParam().arguments);
    EXPECT_EQ(options.action, GetParam().action);
    EXPECT_EQ(options.problem.empty(), GetParam().action != Action::BadUsage) << options.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Usage,
    ::testing::Values(UsageCase{"Help", {"--help"}, Action::Help}, UsageCase{"ShortHelp", {"-h"}, Action::Help},
                      UsageCase{"HelpWinsOverBadUsage", {"--bogus", "--help"}, Action::Help},
                      UsageCase{"Version", {"--version"}, Action::Version},
                      UsageCase{"UnknownOption", {"--convert", "--bogus"}, Action::BadUsage},
                      UsageCase{"WatchWithoutConvert", {"--watch"}, Action::BadUsage},
                      UsageCase{"PlainWord", {"convert"}, Action::BadUsage},
                      UsageCase{"EditionOutOfRange", {"--convert", "--edition", "3"}, Action::BadUsage},
                      UsageCase{"OptionNotANumber", {"--convert", "--option", "one"}, Action::BadUsage},
                      UsageCase{"MissingValue", {"--convert", "--game-dir"}, Action::BadUsage},
                      UsageCase{"EmptyFolder", {"--convert", "--destination="}, Action::BadUsage},
                      UsageCase{"ValueOnAFlag", {"--convert=yes"}, Action::BadUsage},
                      UsageCase{"OriginalsUnknown", {"--convert", "--originals", "shred"}, Action::BadUsage},
                      UsageCase{"StampUnknown", {"--convert", "--stamp=iso"}, Action::BadUsage},
                      UsageCase{"FormatUnknown", {"--convert", "--format", "gif"}, Action::BadUsage},
                      UsageCase{"QualityZero", {"--convert", "--quality", "0"}, Action::BadUsage},
                      UsageCase{"QualityTooHigh", {"--convert", "--quality=101"}, Action::BadUsage},
                      UsageCase{"QualityMissing", {"--convert", "--quality"}, Action::BadUsage},
                      UsageCase{"QualityHighest", {"--convert", "--quality", "100"}, Action::Convert},
                      UsageCase{"FileBeforeConvert", {"a.bmp", "--convert"}, Action::BadUsage},
                      UsageCase{"EmptyFileName", {"--convert", ""}, Action::BadUsage},
                      UsageCase{"FilesWithWatch", {"--convert", "--watch", "a.bmp"}, Action::BadUsage},
                      UsageCase{"FileAfterConvert", {"--convert", "a.bmp"}, Action::Convert}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(ProgressBar, FillsWithTheFilesAndFitsTheTerminal)
{
    EXPECT_EQ(ProgressBarText(0, 4, "Shot00001.bmp", 80), "[..........................] 0/4 Shot00001.bmp");
    EXPECT_EQ(ProgressBarText(2, 4, "Shot00002.bmp", 80), "[#############.............] 2/4 Shot00002.bmp");
    EXPECT_EQ(ProgressBarText(4, 4, "Shot00004.bmp", 80), "[##########################] 4/4 Shot00004.bmp");
    EXPECT_EQ(ProgressBarText(1, 3, std::string(200, 'x'), 40).size(), 39u);
}

} // namespace
} // namespace pelmorra::test
