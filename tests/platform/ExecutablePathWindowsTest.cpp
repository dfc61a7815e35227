// The running program's path on Windows.
#include "platform/ExecutablePath.h"

#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace pelmorra {
namespace {

TEST(RunningExecutable, IsThisProgramsFileInTheUsualForm)
{
    const std::string path = RunningExecutableFile();
    ASSERT_GE(path.size(), 7u) << path;
    // "X:\...": absolute, with a drive letter, and without the long form's prefix.
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\') << path;
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
    EXPECT_TRUE(CompareStringOrdinal(wide::fromUtf8(path.substr(path.size() - 4)).c_str(), -1, L".exe", -1, TRUE) ==
                CSTR_EQUAL)
        << path;
    const DWORD attributes = ::GetFileAttributesW(wide::longPath(path).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY) << path;
}

TEST(RunningExecutable, IsWhatTheProgramWasStartedAs)
{
    const std::string running = RunningExecutableFile();
    // Whatever the starting process put into argv[0].
    for (const std::string& startedAs : {std::string(), std::string("Pelmorra"), std::string("C:\\Other\\Pelmorra.exe"),
                                         running.substr(running.rfind('\\') + 1), running})
        EXPECT_EQ(StartedExecutablePath(startedAs, running), running) << startedAs;
}

// The command prompt finds "Pelmorra" as Pelmorra.exe: the usage texts name it without the extension.
TEST(RunningExecutable, IsCalledByItsNameWithoutTheExeExtension)
{
    EXPECT_EQ(CommandName("C:\\Games\\UT2004\\System\\Pelmorra.exe"), "Pelmorra");
    EXPECT_EQ(CommandName("C:\\Games\\Pelmorra.EXE"), "Pelmorra");
    EXPECT_EQ(CommandName("C:\\Games\\Pelmorra"), "Pelmorra");
    EXPECT_EQ(CommandName("C:\\Games\\Pelmorra.exe.old"), "Pelmorra.exe.old");
}

} // namespace
} // namespace pelmorra
