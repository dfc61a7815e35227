/*
 * Checks how DrivePaths::toNative maps Windows paths through a prefix's dosdevices links. Drive
 * letters match in any case, and a missing link still maps below dosdevices. Text that is no drive
 * path comes back unchanged.
 */
#include "platform/WinePrefix.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "InstallationFixture.h"

namespace pelmorra {
namespace {

TEST(DrivePaths, DriveLettersFollowTheirDosdevicesLinks)
{
    test::TemporaryPrefix prefix;
    test::TempFolder games;
    // Z: links to the file system root, so "Z:\" must become "/".
    std::filesystem::create_directory_symlink("/", prefix.path() + "/dosdevices/z:");
    // The expected "d:\Games" result joins games.path() and "Games" directly, which relies on that
    // path ending in a separator.
    std::filesystem::create_directory_symlink(games.path(), prefix.path() + "/dosdevices/d:");
    const std::string c = prefix.driveC();

    const struct {
        const char* windows;
        std::string native;
    } cases[] = {
        {"C:\\UT2004\\", c + "/UT2004/"},
        {"c:\\UT2004", c + "/UT2004"},
        {"c:\\UnrealTournament\\System\\UnrealTournament.exe", c + "/UnrealTournament/System/UnrealTournament.exe"},
        {"C:\\", c + "/"},
        {"C:", c},
        {"Z:\\home\\player\\", "/home/player/"},
        {"Z:\\", "/"},
        {"d:\\Games", games.path() + "Games"},
        // a drive without a link leads nowhere
        {"Q:\\UT2004", prefix.path() + "/dosdevices/q:/UT2004"},
        // anything else is a native path already
        {"/usr/local/games/ut2004/", "/usr/local/games/ut2004/"},
        {"%ProgramFiles%\\UT2003\\", "%ProgramFiles%\\UT2003\\"},
        {"", ""},
    };
    // Each failure is tagged with the Windows input, so the failing row can be told apart.
    for (const auto& entry : cases)
        EXPECT_EQ(prefix.drives().toNative(entry.windows), entry.native) << entry.windows;
}

} // namespace
} // namespace pelmorra
