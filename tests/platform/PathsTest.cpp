/*
 * Checks the path helpers against cases written with "/", which nativePath turns into the system's
 * own separator. The cases cover splitting a path into folder, name and extension, replacing the
 * extension, adding a trailing separator, joining, expanding a leading tilde to the home folder,
 * and lexically removing "." and "..". Each parameterised suite runs its single test once per
 * entry in its Values list. Expected strings go through nativePath just as the inputs do, so the
 * same table holds on every system.
 */
#include "platform/Paths.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace pelmorra::paths {
namespace {

// The cases are written with "/"; each system reads them with its own separator.
using test::nativePath;

// Holds the expected results for one path. asJpg is what replaceExtension gives with ".jpg".
struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
    const char* asJpg;
};

class PathRules : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathRules, SplitsFolderNameAndExtension)
{
    const PathCase& c = GetParam();
    const std::string path = nativePath(c.path);
    EXPECT_EQ(folderPart(path), nativePath(c.folder));
    EXPECT_EQ(namePart(path), c.name);
    EXPECT_EQ(extension(path), c.ext);
    EXPECT_EQ(replaceExtension(path, ".jpg"), nativePath(c.asJpg));
}

// Only the text after the last dot of the name is the extension, and its case is kept (".BMP"). A
// dot in the folder ("/g.d/") is no extension. A name that is only ".bmp" is its own extension, so
// replacing it gives "/g/.jpg". A trailing separator leaves name and extension empty, so ".jpg" is
// simply appended.
INSTANTIATE_TEST_SUITE_P(Cases, PathRules,
                         ::testing::Values(PathCase{"/g/ScreenShots/Shot00001.bmp", "/g/ScreenShots/", "Shot00001.bmp",
                                                    ".bmp", "/g/ScreenShots/Shot00001.jpg"},
                                           PathCase{"/g/Shot.tar.BMP", "/g/", "Shot.tar.BMP", ".BMP",
                                                    "/g/Shot.tar.jpg"},
                                           PathCase{"/g.d/noext", "/g.d/", "noext", "", "/g.d/noext.jpg"},
                                           PathCase{"/g/.bmp", "/g/", ".bmp", ".bmp", "/g/.jpg"},
                                           PathCase{"bare", "", "bare", "", "bare.jpg"},
                                           PathCase{"/g/dir/", "/g/dir/", "", "", "/g/dir/.jpg"}));

// Even an empty path gets a separator, which makes it the root.
TEST(PathRules, TrailingSeparatorIsAddedOnce)
{
    EXPECT_EQ(withTrailingSeparator(""), nativePath("/"));
    EXPECT_EQ(withTrailingSeparator(nativePath("/games/UT2004")), nativePath("/games/UT2004/"));
    EXPECT_EQ(withTrailingSeparator(nativePath("/games/UT2004/")), nativePath("/games/UT2004/"));
}

// A backslash is a separator on Windows and a character of a name on POSIX: either way it stays.
TEST(PathRules, NativeSeparatorsKeepANativePathAndEveryBackslash)
{
    EXPECT_EQ(withNativeSeparators(nativePath("/games/UT2004/System/")), nativePath("/games/UT2004/System/"));
    // On POSIX this backslash is part of the name and stays. On Windows it already is the native
    // separator.
    EXPECT_EQ(withNativeSeparators("shots\\Shot00001.bmp"), "shots\\Shot00001.bmp");
}

TEST(PathRules, JoinUsesTheNativeSeparator)
{
    EXPECT_EQ(join({"system", "UT2004.exe"}), nativePath("system/UT2004.exe"));
    // stem drops both the folder and the extension.
    EXPECT_EQ(stem(nativePath("/a/Shot00001.bmp")), "Shot00001");
}

struct HomeCase {
    const char* path;
    const char* home;
    const char* expanded;
};

class HomeExpansion : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeExpansion, ALeadingTildeStandsForTheHomeFolder)
{
    EXPECT_EQ(withHomeExpanded(nativePath(GetParam().path), nativePath(GetParam().home)),
              nativePath(GetParam().expanded));
}

// Only a tilde standing alone or followed by a separator expands. "~other", a tilde later in the
// path and "/~" stay as written, as does any path when the home is empty. The separators are not
// doubled: "~/x" with home "/" gives "/x", and "~/shots/" with "/home/player/" gives
// "/home/player/shots/".
INSTANTIATE_TEST_SUITE_P(Cases, HomeExpansion,
                         ::testing::Values(HomeCase{"~/shots", "/home/player", "/home/player/shots"},
                                           HomeCase{"~/shots/", "/home/player/", "/home/player/shots/"},
                                           HomeCase{"~", "/home/player", "/home/player"},
                                           HomeCase{"~/", "/home/player", "/home/player/"}, HomeCase{"~/x", "/", "/x"},
                                           HomeCase{"~other/shots", "/home/player", "~other/shots"},
                                           HomeCase{"shots/~/x", "/home/player", "shots/~/x"},
                                           HomeCase{"/~", "/home/player", "/~"}, HomeCase{"~/shots", "", "~/shots"},
                                           HomeCase{"", "/home/player", ""}));

struct CleanCase {
    const char* path;
    const char* clean;
};

class CleanPath : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanPath, TakesDotsAndDoubledSeparatorsOut)
{
    EXPECT_EQ(cleanPath(nativePath(GetParam().path)), nativePath(GetParam().clean));
}

// ".." cannot climb above the root ("/../x" gives "/x"), but in a relative path it is kept
// ("a/../.." gives ".."). A path that cancels out entirely becomes ".", an empty one stays empty,
// and a trailing separator stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanPath,
    ::testing::Values(CleanCase{"/usr/bin/../share/doc/pelmorra/Pelmorra.txt", "/usr/share/doc/pelmorra/Pelmorra.txt"},
                      CleanCase{"/usr/local//bin/./../share/", "/usr/local/share/"},
                      CleanCase{"/a/b/c/../../d", "/a/d"}, CleanCase{"/../x", "/x"}, CleanCase{"/", "/"},
                      CleanCase{"a/../..", ".."}, CleanCase{"../a/./b/..", "../a"}, CleanCase{"a/..", "."},
                      CleanCase{"", ""}));

} // namespace
} // namespace pelmorra::paths
