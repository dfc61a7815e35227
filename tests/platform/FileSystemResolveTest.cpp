/*
 * Tests path lookup in the fs layer: resolve replaces each existing component with its real
 * spelling and keeps the rest as given. The existence, creation, deletion and listing calls go
 * through that lookup, while a Resolved wrapper marks a path to be used exactly as spelt.
 * wildcardMatch compares names without regard to case. listMatching and entryNames return folder
 * entries in the file system's own enumeration order.
 */
#include "platform/FileSystem.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pelmorra::fs {
namespace {

using test::TempFolder;

// A game folder whose real spelling differs from the way the program writes its paths.
class MixedCaseTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The real spellings System and ScreenShots differ from the lower and upper case that the
        // tests use.
        test::makeFolder(root / "System");
        test::writeFile(root / "System/UT2004.exe", "exe");
        test::makeFolder(root / "ScreenShots");
        test::writeFile(root / "ScreenShots/Shot00001.bmp", "bmp");
    }
    TempFolder root;
};

struct ResolveCase {
    const char* given;
    const char* expected; // below the temporary folder
};

class Resolve : public MixedCaseTree, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(Resolve, FindsTheRealSpellingOfWhatExistsAndKeepsTheRestAsGiven)
{
    // The temporary folder's own spelling is exact, so only the part below it needs resolving.
    EXPECT_EQ(resolve(root / GetParam().given), root / GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Resolve,
                         ::testing::Values(ResolveCase{"System/UT2004.exe", "System/UT2004.exe"},
                                           ResolveCase{"System/ut2004.EXE", "System/UT2004.exe"},
                                           ResolveCase{"ScreenShots/Shot00001.jpg", "ScreenShots/Shot00001.jpg"},
                                           ResolveCase{"system/UT2004.exe", "System/UT2004.exe"},
                                           ResolveCase{"SYSTEM/ut2004.EXE", "System/UT2004.exe"},
                                           ResolveCase{"screenshots/shot00001.bmp", "ScreenShots/Shot00001.bmp"},
                                           ResolveCase{"system//ut2004.exe", "System/UT2004.exe"},
                                           ResolveCase{"system/", "System/"},
                                           ResolveCase{"system/New Name.JPG", "System/New Name.JPG"},
                                           ResolveCase{"missing/System/ut2004.exe", "missing/System/ut2004.exe"},
                                           ResolveCase{"system/ut2004.exe/inside", "System/UT2004.exe/inside"}));

TEST_F(MixedCaseTree, ExactSpellingWinsOverAnotherCase)
{
    if (!test::namesDifferingInCaseAreDistinct())
        GTEST_SKIP() << "names that differ only in case name one entry on this file system";
    // The file "system" and the folder "System" can both exist only where names differing in case
    // are distinct.
    test::writeFile(root / "system", "a file beside the folder System");
    // An exact match is taken before any case-insensitive one, both for the file and for the path
    // below the folder.
    EXPECT_EQ(resolve(root / "system"), root / "system");
    EXPECT_EQ(resolve(root / "System/UT2004.exe"), root / "System/UT2004.exe");
}

TEST_F(MixedCaseTree, RelativeAndRootPathsResolve)
{
    // nativePath gives the platform's form of a path; the root stays the root, an empty path
    // resolves to empty text, and ".//" loses its doubled separator.
    EXPECT_EQ(resolve("/"), test::nativePath("/"));
    EXPECT_EQ(resolve(""), "");
    EXPECT_EQ(resolve(".//"), test::nativePath("./"));
}

TEST_F(MixedCaseTree, ExistenceTellsFilesFromFoldersInAnyCase)
{
    // fileExists is false for a folder and directoryExists is false for a file, whatever the case;
    // a trailing separator still finds the folder.
    EXPECT_TRUE(fileExists(root / "system/ut2004.exe"));
    EXPECT_FALSE(fileExists(root / "SYSTEM"));
    EXPECT_FALSE(fileExists(root / "system/UT2003.exe"));
    EXPECT_TRUE(directoryExists(root / "SCREENSHOTS/"));
    EXPECT_FALSE(directoryExists(root / "system/ut2004.exe"));
    EXPECT_FALSE(directoryExists(root / "nothing"));
}

// An empty text names nothing: not the current folder, which Windows would take it for.
TEST(Existence, AnEmptyPathNamesNothing)
{
    EXPECT_FALSE(entryExists(""));
    EXPECT_FALSE(directoryExists(""));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(fileSize(""));
    EXPECT_FALSE(directoryWritable(""));
}

TEST_F(MixedCaseTree, AResolvedPathIsTakenAsItIsSpelt)
{
    if (!test::namesDifferingInCaseAreDistinct())
        GTEST_SKIP() << "the file system itself finds a name in any case here";
    const std::string otherCase = root / "ScreenShots/SHOT00001.BMP";
    const std::string real = resolve(otherCase);
    EXPECT_FALSE(fileExists(Resolved{otherCase})); // not searched for again
    EXPECT_TRUE(fileExists(Resolved{real}));
    // A Resolved path in the wrong case names nothing here, so deleting it fails.
    EXPECT_FALSE(deleteFile(Resolved{otherCase}));
    {
        // A Resolved new file is created under its name exactly as given.
        OutputFile created(Resolved{root / "ScreenShots/Shot00001.jpg"});
        EXPECT_TRUE(created.created());
    }
    EXPECT_TRUE(deleteFile(Resolved{real}));
    // The plain form searches again and, after the delete, finds no file in any case.
    EXPECT_FALSE(fileExists(otherCase));
}

TEST_F(MixedCaseTree, CreateDirectoriesBuildsBelowTheRealSpelling)
{
    // The new folders go below the existing ScreenShots, not into a second screenshots folder.
    EXPECT_TRUE(createDirectories(root / "screenshots/Jpeg/Today"));
    EXPECT_TRUE(test::entryExists(root / "ScreenShots/Jpeg/Today"));
    EXPECT_TRUE(createDirectories(root / "SCREENSHOTS/jpeg/today")); // already there
    EXPECT_FALSE(createDirectories(root / "system/ut2004.exe/sub")); // below a file
}

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class Wildcard : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Wildcard, MatchesWithoutRegardToCase)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// '*' matches any run of characters, including none, and '?' matches exactly one. An empty pattern
// matches only an empty name. With "*a*b" the name must end in b, so "abab" matches and "abba_"
// does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcard,
    ::testing::Values(MatchCase{"shot*.bmp", "Shot00001.bmp", true}, MatchCase{"shot*.bmp", "SHOT00001.BMP", true},
                      MatchCase{"shot*.bmp", "shot.bmp", true}, MatchCase{"shot*.bmp", "shot.bmp.bmp", true},
                      MatchCase{"shot*.bmp", "Shot00001.bmpx", false}, MatchCase{"shot*.bmp", "Shot00001.jpg", false},
                      MatchCase{"shot*.bmp", "xshot1.bmp", false}, MatchCase{"shot*.bmp", "shot", false},
                      MatchCase{"*", "", true}, MatchCase{"*", ".hidden", true}, MatchCase{"", "", true},
                      MatchCase{"", "a", false}, MatchCase{"s?ot.bmp", "SHOT.bmp", true},
                      MatchCase{"s?ot.bmp", "sot.bmp", false}, MatchCase{"*a*b*", "xxaxxbxx", true},
                      MatchCase{"*a*b", "abab", true}, MatchCase{"*a*b", "abba_", false},
                      MatchCase{"**.bmp", ".bmp", true}));

TEST(ListMatching, KeepsTheEnumerationOrderAndListsFoldersAndHiddenEntries)
{
    TempFolder root;
    test::makeFolder(root / "ScreenShots");
    for (const char* name : {"Shot00003.bmp", "shot00001.BMP", "Shot00002.bmp", ".hidden.bmp", "other.bmp",
                             "Shot00004.jpg", "Shot00005.bmp.txt"})
        test::writeFile(root / "ScreenShots/" + name, "x");
    test::makeFolder(root / "ScreenShots/ShotFolder.bmp");

    const std::string folderAsGiven = root / "screenshots/";
    // The expected list follows the real enumeration order, each name prefixed with the folder as
    // given, in lower case and with its trailing separator.
    std::vector<std::string> expected;
    for (const std::string& name : test::namesInEnumerationOrder(root / "ScreenShots"))
        if (wildcardMatch("shot*.bmp", name))
            expected.push_back(folderAsGiven + name);
    ASSERT_EQ(expected.size(), 4u); // three bitmaps and the folder

    // Results keep the folder spelling of the pattern, not the real ScreenShots.
    EXPECT_EQ(listMatching(folderAsGiven + "shot*.bmp"), expected);

    const auto everything = listMatching(root / "ScreenShots/*");
    EXPECT_EQ(everything.size(), 8u); // seven files and the folder
    // Entries whose names start with a dot are listed, but the folder's own "." entry is not.
    EXPECT_NE(std::find(everything.begin(), everything.end(), root / "ScreenShots/.hidden.bmp"), everything.end());
    EXPECT_EQ(std::find(everything.begin(), everything.end(), root / "ScreenShots/."), everything.end());
}

TEST(EntryNames, AreEveryEntryOfTheFolderInEnumerationOrder)
{
    TempFolder root;
    test::makeFolder(root / "ScreenShots");
    for (const char* name : {"Shot00001.bmp", "SHOT00001.JPG", ".hidden", ".pelmorra-1-1.tmp"})
        test::writeFile(root / "ScreenShots/" + name, "x");
    test::makeFolder(root / "ScreenShots/Folder");
    const auto namesOf = [](const std::string& folder) {
        std::vector<std::string> names;
        const std::string read = entryNames(folder);
        // entryNames returns the names one after another, each followed by a NUL; the loop cuts
        // the text at each NUL and steps past it.
        for (std::size_t start = 0; start < read.size(); start = read.find('\0', start) + 1)
            names.push_back(read.substr(start, read.find('\0', start) - start));
        return names;
    };

    const std::vector<std::string> expected = test::namesInEnumerationOrder(root / "ScreenShots");
    // Five entries: the four files, dot names included, and the folder.
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(namesOf(root / "screenshots/"), expected);
    EXPECT_EQ(namesOf(root / "SCREENSHOTS"), expected);
    // A missing folder gives empty text rather than an error.
    EXPECT_TRUE(namesOf(root / "Missing").empty());
    EXPECT_TRUE(namesOf(root / "ScreenShots/Shot00001.bmp").empty()); // a file holds no entries
}

TEST(ListMatching, GivesNothingForAMissingFolderOrNoMatch)
{
    TempFolder root;
    test::writeFile(root / "readme.txt", "x");
    EXPECT_TRUE(listMatching(root / "missing/shot*.bmp").empty());
    EXPECT_TRUE(listMatching(root / "shot*.bmp").empty());
    // A pattern below a file also lists nothing.
    EXPECT_TRUE(listMatching(root / "readme.txt/*").empty());
}

} // namespace
} // namespace pelmorra::fs
