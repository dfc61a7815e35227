#include "version/MakerSite.h"
#include "version/UpdateCheck.h"

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
    std::string text;
    Fields fields;
};

class PublishedFields : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PublishedFields, SplitAtDotsAndBlanks)
{
    EXPECT_EQ(splitPublishedFields(GetParam().text), GetParam().fields) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PublishedFields,
    ::testing::Values(SplitCase{"1.1.0.26", {"1", "1", "0", "26"}},
                      SplitCase{"\r\n\t 1.2.0.5\r\n", {"1", "2", "0", "5"}}, SplitCase{"1 . 2 .\t3", {"1", "2", "3"}},
                      SplitCase{"1 2", {"1", "2"}}, // blanks separate fields too
                      SplitCase{"1.", {"1", ""}},   // a closing dot adds an empty field
                      SplitCase{"1. ", {"1"}},      // but not when blanks follow it
                      SplitCase{".5", {"", "5"}}, SplitCase{"1..2", {"1", "", "2"}}, SplitCase{"", {}},
                      SplitCase{" \n ", {}}, SplitCase{"\"1.2\".3", {"1.2", "3"}}, // a quoted field keeps its dots
                      SplitCase{"\"a\"\"b\".c", {"a\"b", "c"}},                    // a doubled quote is one quote
                      SplitCase{"\"open.end", {"open.end"}},
                      SplitCase{"x\"y\".z", {"x\"y\"", "z"}}, // quotes count only at a field's start
                      SplitCase{std::string("1.2\0.3", 6), {"1", "2"}},
                      SplitCase{"\xC3\xA9t\xC3\xA9.1", {"\xC3\xA9t\xC3\xA9", "1"}}));

struct NewerCase {
    std::string reply;
    bool newer;
};

std::string padFile(const std::string& version)
{
    return "<?xml version=\"1.0\" encoding=\"Windows-1252\" ?>\r\n<XML_DIZ_INFO>\r\n<Program_Info>\r\n"
           "<Program_Name>Pelmorra</Program_Name>\r\n<Program_Version>" +
           version +
           "</Program_Version>\r\n<Program_Release_Month>06</Program_Release_Month>\r\n"
           "</Program_Info>\r\n</XML_DIZ_INFO>\r\n";
}

class PublishedAgainstOwn : public ::testing::TestWithParam<NewerCase> {};

TEST_P(PublishedAgainstOwn, NewerOnlyByMajorMinorOrRelease)
{
    EXPECT_EQ(IsPublishedNewer(GetParam().reply, 1, 1, 0), GetParam().newer) << GetParam().reply;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PublishedAgainstOwn,
    ::testing::Values(
        NewerCase{padFile("1.1.0.26"), false}, NewerCase{padFile("1.1.0.27"), false}, // the build is not compared
        NewerCase{padFile("1.1.1.0"), true}, NewerCase{padFile("1.2.0.0"), true}, NewerCase{padFile("2.0.0.0"), true},
        NewerCase{padFile("1.0.9.0"), false}, NewerCase{padFile("0.9.9.9"), false},
        NewerCase{padFile("1.1"), false},                                  // the release field is missing
        NewerCase{padFile("1"), false},                                    // the minor field is missing
        NewerCase{padFile("1.1.x"), true},                                 // not a number: 9999
        NewerCase{padFile("1.x"), true}, NewerCase{padFile("0.x"), false}, // the minor is never read
        NewerCase{padFile("2"), true}, NewerCase{padFile("\r\n1.2.0.5\r\n"), true},
        NewerCase{padFile("1.1."), true}, // the empty last field counts as 9999
        NewerCase{padFile("-3.9"), false},
        NewerCase{padFile(""), true},              // the rest of the file is read: "</Program_Version>" is no number
        NewerCase{"<Program_Version>1.1.1", true}, // no closing tag: everything after the opening one
        NewerCase{"<program_version>0.1</program_version>", true}, // the tag is case-sensitive
        NewerCase{"1.0.5", false},                                 // no tag: the whole reply
        NewerCase{"<html><head><title>Not here</title></head><body>Moved.</body></html>", true}, NewerCase{"", false},
        NewerCase{"<Program_Version></Program_Version>", true},
        NewerCase{"<Program_Version>1.1.0</Program_Version><Program_Version>9.0</Program_Version>", false}));

TEST(MakerSite, DownloadPageIsOnTheMakersServer)
{
    EXPECT_EQ(downloadPageAddress(), "http://www.ferrowind.com/products.php#pelmorra");
}

} // namespace
} // namespace pelmorra
