/*
 * Table-driven tests of two pure helpers: splitVersionText, which turns a dotted version text into
 * four numbers, and buildKindLabel, which turns a flags word into a build-kind label; each table
 * row runs once through its TEST_P.
 */
#include "version/uVersion.h"

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

struct SplitCase {
    const char* text;
    VersionQuad expected;
};

class FileVersionSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FileVersionSplitting, GivesTheFourNumbers)
{
    // The text is printed in quotes on failure, so blanks and control characters at its ends can
    // be seen.
    EXPECT_EQ(splitVersionText(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FileVersionSplitting,
    ::testing::Values(SplitCase{"1.1.0.26", {1, 1, 0, 26}}, SplitCase{"2.5", {2, 0, 0, 5}},
                      SplitCase{"7", {0, 0, 0, 7}},
                      SplitCase{"1.2.3.4.5", {1, 2, 3, 0}}, // the build text 4.5 is no integer
                      SplitCase{"1, 1, 0, 26", {0, 0, 0, 0}}, SplitCase{"1.2.3.4 ", {1, 2, 3, 4}},
                      SplitCase{"1.2.3.\t4\r\n", {1, 2, 3, 4}}, // control characters are trimmed like blanks
                      SplitCase{"0.0.0.0", {0, 0, 0, 0}}, SplitCase{"", {0, 0, 0, 0}}, SplitCase{"1.2.3", {1, 2, 0, 3}},
                      SplitCase{"a.2.b.4", {0, 2, 0, 4}}, // a bad part gives 0, the others stand
                      SplitCase{"-1.+2.3.4", {-1, 2, 3, 4}},
                      SplitCase{"1. 2.3.4", {1, 0, 3, 4}}, // only the build is trimmed
                      SplitCase{"1.2.3.99999999999", {1, 2, 3, 0}}, SplitCase{"1...", {1, 0, 0, 0}}));

struct FlagsCase {
    std::uint32_t flags;
    const char* label;
};

class BuildKindLabel : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(BuildKindLabel, FirstMatchingFlagWins)
{
    EXPECT_EQ(buildKindLabel(GetParam().flags), GetParam().label) << std::hex << GetParam().flags;
}

// Bits rank Pre-Release (0x02) over DEBUG (0x01) over Private Build (0x08) over Special Build
// (0x20): 0x03 gives Pre-Release, 0x09 DEBUG and 0x28 Private Build, while the other bits of
// 0xFFFFFFE0 leave Special Build.
INSTANTIATE_TEST_SUITE_P(Flags, BuildKindLabel,
                         ::testing::Values(FlagsCase{0x00, ""}, FlagsCase{0x01, "DEBUG"},
                                           FlagsCase{0x02, "Pre-Release"}, FlagsCase{0x03, "Pre-Release"},
                                           FlagsCase{0x08, "Private Build"}, FlagsCase{0x09, "DEBUG"},
                                           FlagsCase{0x0A, "Pre-Release"}, FlagsCase{0x20, "Special Build"},
                                           FlagsCase{0x28, "Private Build"},
                                           FlagsCase{0x04, ""}, // patched: no label of its own
                                           FlagsCase{0x10, ""}, // info inferred: no label of its own
                                           FlagsCase{0x40, ""}, FlagsCase{0xFFFFFFE0, "Special Build"}));

} // namespace
} // namespace pelmorra
