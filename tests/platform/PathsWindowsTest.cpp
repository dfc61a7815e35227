// Windows paths: "/" as a separator beside "\", drive letters, UNC shares and the long-path prefix.
#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace pelmorra::paths {
namespace {

// root is the expected length of the path's root prefix. It is 0 when the path has none.
struct RootCase {
    const char* path;
    std::size_t root;
};

class WindowsRoots : public ::testing::TestWithParam<RootCase> {};

TEST_P(WindowsRoots, AreTheDriveTheShareOrTheLeadingSeparator)
{
    EXPECT_EQ(rootLength(GetParam().path), GetParam().root) << GetParam().path;
}

// Lengths count the whole prefix including its closing separator. For example, "\\server\share\"
// is 2+6+1+5+1 = 15, and without its last backslash it is 14. "\\?\C:\" is 7.
// "\\?\UNC\server\share\" is 4+4+7+6 = 21. "C:Games" counts only the drive, 2, because it is
// relative to that drive's folder.
INSTANTIATE_TEST_SUITE_P(Cases, WindowsRoots,
                         ::testing::Values(RootCase{"C:\\Games\\UT", 3}, RootCase{"c:/Games", 3}, RootCase{"C:", 2},
                                           RootCase{"C:Games", 2}, RootCase{"\\Games", 1}, RootCase{"/Games", 1},
                                           RootCase{"\\\\server\\share\\Games", 15}, RootCase{"\\\\server\\share", 14},
                                           RootCase{"//server/share/Games", 15}, RootCase{"\\\\?\\C:\\Games", 7},
                                           RootCase{"\\\\?\\UNC\\server\\share\\Games", 21}, RootCase{"Games\\UT", 0},
                                           RootCase{"", 0}));

struct CleanCase {
    const char* path;
    const char* clean;
};

class WindowsCleanPath : public ::testing::TestWithParam<CleanCase> {};

TEST_P(WindowsCleanPath, KeepsTheRootAndUsesBackslashes)
{
    EXPECT_EQ(cleanPath(GetParam().path), GetParam().clean) << GetParam().path;
}

// ".." never climbs past the root, whether a drive, a share or a long-path prefix. After a drive
// letter with no separator, the surplus ".." is kept ("C:.."). Either slash becomes a backslash,
// and a trailing separator is kept.
INSTANTIATE_TEST_SUITE_P(Cases, WindowsCleanPath,
                         ::testing::Values(CleanCase{"C:\\Games\\..\\..\\UT", "C:\\UT"},
                                           CleanCase{"C:/Games/./UT/", "C:\\Games\\UT\\"}, CleanCase{"C:\\", "C:\\"},
                                           CleanCase{"C:/", "C:\\"}, CleanCase{"C:Games\\..\\..", "C:.."},
                                           CleanCase{"\\\\server\\share\\a\\..\\..", "\\\\server\\share\\"},
                                           CleanCase{"//server/share/a//b", "\\\\server\\share\\a\\b"},
                                           CleanCase{"\\\\?\\C:\\Games\\..\\UT", "\\\\?\\C:\\UT"},
                                           CleanCase{"/a/b/../c", "\\a\\c"}, CleanCase{"a/b\\..\\..\\..", ".."}));

TEST(WindowsPathParts, TakeEitherSlashAsSeparator)
{
    // folderPart keeps the separators as they were given. Only the split point honours both
    // slashes.
    EXPECT_EQ(folderPart("C:\\Games/ScreenShots\\Shot00001.bmp"), "C:\\Games/ScreenShots\\");
    EXPECT_EQ(namePart("C:\\Games/ScreenShots/Shot00001.bmp"), "Shot00001.bmp");
    // A bare drive prefix with no separator counts as the folder.
    EXPECT_EQ(folderPart("C:Shot00001.bmp"), "C:");
    EXPECT_EQ(namePart("C:Shot00001.bmp"), "Shot00001.bmp");
    EXPECT_EQ(replaceExtension("C:/Games.d/Shot", ".jpg"), "C:/Games.d/Shot.jpg");
    EXPECT_TRUE(endsWithSeparator("C:/Games/"));
    EXPECT_EQ(withTrailingSeparator("C:/Games/"), "C:/Games/");
    EXPECT_EQ(withTrailingSeparator("C:\\Games"), "C:\\Games\\");
    EXPECT_EQ(join({"C:\\Games", "System"}), "C:\\Games\\System");
    // The home's trailing backslash is not doubled by the separator that follows the tilde.
    EXPECT_EQ(withHomeExpanded("~\\shots", "C:\\Users\\player\\"), "C:\\Users\\player\\shots");
    // The rest of the path is spliced in as written, so its "/" stays beside the home's
    // backslashes.
    EXPECT_EQ(withHomeExpanded("~/shots", "C:\\Users\\player"), "C:\\Users\\player/shots");
}

TEST(WindowsPathParts, EitherSlashBecomesTheBackslash)
{
    EXPECT_EQ(withNativeSeparators("C:/Games\\UT2004/System/"), "C:\\Games\\UT2004\\System\\");
    EXPECT_EQ(withNativeSeparators("//server/share"), "\\\\server\\share");
    EXPECT_EQ(withNativeSeparators("Shot00001.bmp"), "Shot00001.bmp");
}

} // namespace
} // namespace pelmorra::paths
