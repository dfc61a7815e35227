/*
 * Checks the platform layer's text helpers with GoogleTest: case folding and case-blind comparison
 * that touch only ASCII letters, prefix and substring search, trimming of chosen or control bytes,
 * strict and lenient decimal parsing, digit values by base, UTF-16 to UTF-8 conversion and
 * little-endian reads. Most groups are parameterised suites, where each row of a case struct holds
 * an input with its expected outputs. Adding a row to an INSTANTIATE_TEST_SUITE_P call adds a
 * test. No state is shared between cases.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmorra::text {
namespace {

using namespace std::string_literals;

// -- Case: only the ASCII letters fold ------------------------------------------------------------

struct CaseCase {
    std::string a;
    std::string b;
    // Whether a and b should match; foldCase of the two must then agree with it as well.
    bool equal;
};

class CaseFolding : public ::testing::TestWithParam<CaseCase> {};

TEST_P(CaseFolding, ComparesNamesWithoutRegardToAsciiCase)
{
    const CaseCase& c = GetParam();
    EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // Swapping the arguments must give the same answer.
    EXPECT_EQ(equalIgnoringCase(c.b, c.a), c.equal) << "not symmetric";
    // foldCase and equalIgnoringCase must agree, so callers may compare names with either one.
    EXPECT_EQ(foldCase(c.a) == foldCase(c.b), c.equal) << "folding disagrees with comparing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseFolding,
    ::testing::Values(CaseCase{"ScreenShots", "SCREENSHOTS", true}, CaseCase{"UT2004.exe", "ut2004.EXE", true},
                      CaseCase{"", "", true}, CaseCase{"Shot", "Shots", false},
                      CaseCase{"@[`{", "`{@[", false}, // the neighbours of the letters do not fold
                      CaseCase{"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", false}, // nor do the bytes of other letters
                      CaseCase{"a\0b"s, "A\0B"s, true}, CaseCase{"a\0b"s, "A"s, false}));

TEST(CaseFolding, KeepsEveryByteButTheUpperCaseLetters)
{
    EXPECT_EQ(foldCase("Shot00001.BMP \xC3\x89@[Z"), "shot00001.bmp \xC3\x89@[z");
    EXPECT_EQ(foldCase('Q'), 'q');
    // A byte above 0x7F is returned unchanged; only A to Z are lowered.
    EXPECT_EQ(foldCase('\xC9'), '\xC9');
}

TEST(CaseFolding, FindsAndMatchesPrefixesIgnoringCase)
{
    EXPECT_TRUE(startsWithIgnoringCase("Location: /x", "LOCATION:"));
    EXPECT_TRUE(startsWithIgnoringCase("http/1.1 200", "HTTP/"));
    // A text shorter than the prefix never matches.
    EXPECT_FALSE(startsWithIgnoringCase("HTTP", "HTTP/"));
    // Matching is at offset zero only; leading blanks are not skipped.
    EXPECT_FALSE(startsWithIgnoringCase(" HTTP/", "HTTP/"));

    // Results are byte offsets into the first argument: the lower-case ut2004 after "C:\Games\"
    // starts at 9.
    EXPECT_EQ(findIgnoringCase("C:\\Games\\ut2004\\System\\UT2004.exe", "UT2004"), 9u);
    // Starting at 10 skips that match and finds the UT2004 of the file name at 23.
    EXPECT_EQ(findIgnoringCase("C:\\Games\\ut2004\\System\\UT2004.exe", "UT2004", 10), 23u);
    EXPECT_EQ(findIgnoringCase("UT2003", "UT2004"), std::string_view::npos);
    EXPECT_EQ(findIgnoringCase("UT", "UT2004"), std::string_view::npos);
    // A start at the end of the text finds nothing, even though C occurs earlier.
    EXPECT_EQ(findIgnoringCase("abc", "C", 3), std::string_view::npos);
}

// -- Blanks --------------------------------------------------------------------------------------

struct TrimCase {
    std::string text;
    std::string blanks;
    std::string left;
    std::string right;
    std::string both;
};

class Trimming : public ::testing::TestWithParam<TrimCase> {};

// The left trim keeps trailing characters and the right trim keeps leading ones. Only characters
// named in blanks are removed.
TEST_P(Trimming, RemovesOnlyTheListedCharactersAtTheEnds)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(trimLeft(c.text, c.blanks), c.left);
    EXPECT_EQ(trimRight(c.text, c.blanks), c.right);
    EXPECT_EQ(trim(c.text, c.blanks), c.both);
}

// The first two rows differ only in whether \r is listed, so \r is trimmed only when named. An
// empty list trims nothing, and an all-blank text trims to empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Trimming,
    ::testing::Values(TrimCase{" \tKey = a b \r", " \t", "Key = a b \r", " \tKey = a b \r", "Key = a b \r"},
                      TrimCase{" \tKey = a b \r", " \t\r", "Key = a b \r", " \tKey = a b", "Key = a b"},
                      TrimCase{" \t \r", " \t\r", "", "", ""}, TrimCase{"", " ", "", "", ""},
                      TrimCase{"\vx\f", " \t\r\v\f", "x\f", "\vx", "x"}, TrimCase{"x", "", "x", "x", "x"}));

TEST(Trimming, BlanksAndControlsIncludeEveryByteUpToTheBlank)
{
    // Every byte from 0x00 through the space counts, at both ends; the s suffix keeps the leading
    // zero byte.
    EXPECT_EQ(trimBlanksAndControls("\0\x01\x1F 26 \t\r\n"s), "26");
    // DEL, 0x7F, lies above the space and is kept.
    EXPECT_EQ(trimBlanksAndControls("\x7F"
                                    "26"),
              "\x7F"
              "26");
    EXPECT_EQ(trimBlanksAndControls(" \n "), "");
    EXPECT_TRUE(isBlankOrControl('\0'));
    EXPECT_TRUE(isBlankOrControl(' '));
    EXPECT_FALSE(isBlankOrControl('!'));
    // A byte with the high bit set is not a control, even where char is signed and its value is
    // negative.
    EXPECT_FALSE(isBlankOrControl('\xA0'));
}

// -- Numbers -------------------------------------------------------------------------------------

TEST(DecimalText, AcceptsOnlyWholeSignedDecimalIntegersInRange)
{
    EXPECT_EQ(parseDecimal("26"), 26);
    EXPECT_EQ(parseDecimal("-7"), -7);
    EXPECT_EQ(parseDecimal("+7"), 7);
    EXPECT_EQ(parseDecimal("007"), 7);
    EXPECT_EQ(parseDecimal("2147483647"), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    EXPECT_EQ(parseDecimal("-2147483648"), -2147483647 - 1);
    // Each of these yields no value: a blank on either side, a lone sign, trailing letters, a hex
    // prefix, a fraction, or one past either end of the int range.
    for (const char* bad :
         {"", "-", "+", " 1", "1 ", "1x", "x", "0x10", "2147483648", "-2147483649", "1.5", "99999999999999999999"})
        EXPECT_FALSE(parseDecimal(bad).has_value()) << '"' << bad << '"';
}

struct LeadingCase {
    const char* text;
    // from is where reading starts; after is where the position must stand once the call returns.
    std::size_t from;
    int value;
    std::size_t after;
};

class LeadingNumbers : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumbers, TakeTheDigitsAtThePlaceAndSaturate)
{
    // The position is passed by reference and advanced past the digits read.
    std::size_t at = GetParam().from;
    EXPECT_EQ(leadingNumber(GetParam().text, at), GetParam().value) << GetParam().text;
    EXPECT_EQ(at, GetParam().after) << GetParam().text;
}

// From 0 in "6.1.0-18-amd64" the value is 6 and the position stops at the dot, 1. With no digit at
// the position, 0 comes back and the position stays. Twenty digits saturate at INT_MAX, yet the
// position still passes all 20.
INSTANTIATE_TEST_SUITE_P(Cases, LeadingNumbers,
                         ::testing::Values(LeadingCase{"6.1.0-18-amd64", 0, 6, 1},
                                           LeadingCase{"6.1.0-18-amd64", 2, 1, 3},
                                           LeadingCase{"HTTP/1.1 200 OK", 9, 200, 12},
                                           LeadingCase{"HTTP/1.1 OK", 9, 0, 9}, LeadingCase{"", 0, 0, 0},
                                           LeadingCase{"99999999999999999999x", 0, 2147483647, 20}));

TEST(Digits, HaveTheirValueOnlyBelowTheBase)
{
    // Digits and letters of either case are read, but a value comes back only when it is below the
    // base: 'a' is 10, so only bases above 10 accept it.
    EXPECT_EQ(digitValue('7', 8), 7u);
    EXPECT_EQ(digitValue('8', 8), std::nullopt);
    EXPECT_EQ(digitValue('9', 10), 9u);
    EXPECT_EQ(digitValue('a', 10), std::nullopt);
    EXPECT_EQ(digitValue('a', 16), 10u);
    EXPECT_EQ(digitValue('F', 16), 15u);
    EXPECT_EQ(digitValue('g', 16), std::nullopt);
    EXPECT_EQ(digitValue(' ', 16), std::nullopt);
}

// -- UTF-16 --------------------------------------------------------------------------------------

struct Utf16Case {
    // Becomes the generated test name, so it must be a valid GoogleTest name.
    const char* what;
    std::u16string units;
    std::string utf8;
};

class Utf16 : public ::testing::TestWithParam<Utf16Case> {};

// Conversion ends at the first zero unit. Each unpaired surrogate becomes the three bytes EF BF BD
// of the replacement character.
TEST_P(Utf16, BecomesUtf8UpToTheFirstZero)
{
    EXPECT_EQ(utf16ToUtf8(GetParam().units), GetParam().utf8);
}

// A high surrogate followed by a non-surrogate gives one replacement character, and the following
// unit is still converted.
INSTANTIATE_TEST_SUITE_P(Cases, Utf16,
                         ::testing::Values(Utf16Case{"ascii", u"UT2004", "UT2004"},
                                           Utf16Case{"two_bytes", u"\u00E9", "\xC3\xA9"},
                                           Utf16Case{"three_bytes", u"\u20AC", "\xE2\x82\xAC"},
                                           Utf16Case{"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
                                           Utf16Case{"lone_high_at_end", {u'a', char16_t{0xD83D}}, "a\xEF\xBF\xBD"},
                                           Utf16Case{"high_before_a_letter",
                                                     {char16_t{0xD83D}, u'b'},
                                                     "\xEF\xBF\xBD"
                                                     "b"},
                                           Utf16Case{"lone_low",
                                                     {char16_t{0xDE00}, u'c'},
                                                     "\xEF\xBF\xBD"
                                                     "c"},
                                           Utf16Case{"stops_at_zero", {u'a', 0, u'b'}, "a"},
                                           Utf16Case{"empty", u"", ""}),
                         [](const auto& info) { return std::string(info.param.what); });

// -- Little-endian numbers -----------------------------------------------------------------------

TEST(LittleEndian, ReadsTheLowByteFirst)
{
    const std::uint8_t bytes[] = {0x42, 0x4D, 0x36, 0x00, 0x0C, 0xFF};
    // The first byte is the least significant, so 42 4D gives 0x4D42.
    EXPECT_EQ(readU16LE(bytes), 0x4D42);
    EXPECT_EQ(readU16LE(bytes + 4), 0xFF0C);
    EXPECT_EQ(readU32LE(bytes), 0x00364D42u);
    // From offset 2, the four bytes 36 00 0C FF give 0xFF0C0036.
    EXPECT_EQ(readU32LE(bytes + 2), 0xFF0C0036u);
}

} // namespace
} // namespace pelmorra::text
