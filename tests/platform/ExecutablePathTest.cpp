#include "platform/ExecutablePath.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace pelmorra {
namespace {

// Sets PATH for the life of the object.
class SearchPath {
public:
    explicit SearchPath(const std::string& value)
    {
        if (const char* old = std::getenv("PATH"))
            old_ = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~SearchPath()
    {
        if (old_)
            ::setenv("PATH", old_->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

private:
    std::optional<std::string> old_;
};

// The program installed in one folder and linked into a game's System folder.
class StartedThroughALink : public ::testing::Test {
protected:
    StartedThroughALink()
    {
        test::makeFolder(root / "bin");
        test::makeFolder(root / "UT2004");
        test::makeFolder(root / "UT2004/System");
        test::writeFile(real, "program");
        test::setMode(real, 0755);
        std::filesystem::create_symlink(real, link);
        test::writeFile(other, "another program");
        test::setMode(other, 0755);
    }

    test::TempFolder root;
    const std::string real = root / "bin/Pelmorra";
    const std::string link = root / "UT2004/System/ShotTool";
    const std::string other = root / "bin/Other";
};

TEST_F(StartedThroughALink, TakesTheLinksPathNotItsTarget)
{
    EXPECT_EQ(StartedExecutablePath(link, real), link);
    EXPECT_EQ(StartedExecutablePath(root / "UT2004/./System/ShotTool", real), link);
    EXPECT_EQ(StartedExecutablePath(real, real), real);
}

TEST_F(StartedThroughALink, FindsABareNameWhereTheShellFoundIt)
{
    SearchPath path(root / "nowhere:" + root / "UT2004/System:" + root / "bin");
    EXPECT_EQ(StartedExecutablePath("ShotTool", real), link);
    EXPECT_EQ(StartedExecutablePath("Pelmorra", real), real);
}

// argv[0] is the starting process's choice: a path that does not lead to this program is ignored.
TEST_F(StartedThroughALink, IgnoresANameThatIsNotThisProgram)
{
    SearchPath path(root / "bin");
    EXPECT_EQ(StartedExecutablePath(other, real), real);
    EXPECT_EQ(StartedExecutablePath("Other", real), real);
    EXPECT_EQ(StartedExecutablePath(root / "UT2004/System/Missing", real), real);
    EXPECT_EQ(StartedExecutablePath("Missing", real), real);
    EXPECT_EQ(StartedExecutablePath(root / "UT2004/System", real), real);
    EXPECT_EQ(StartedExecutablePath("", real), real);
}

// A POSIX command is called by its whole file name, whatever it ends in.
TEST(StartedExecutable, IsCalledByItsWholeFileName)
{
    EXPECT_EQ(CommandName("/usr/bin/pelmorra"), "pelmorra");
    EXPECT_EQ(CommandName("/opt/games/Pelmorra.exe"), "Pelmorra.exe");
}

} // namespace
} // namespace pelmorra
