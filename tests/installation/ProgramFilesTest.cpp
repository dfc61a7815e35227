#include "installation/ProgramFiles.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <optional>

#include "InstallationFixture.h"
#include "ProgramPlaces.h"
#include "installation/Settings.h"

namespace pelmorra {
namespace {

TEST(SettingsPlace, BesideTheExecutableUnlessItsFolderIsClosedAndHoldsNoFile)
{
    const std::string beside = test::absolutePath("/usr/bin/Pelmorra.INI");
    const std::string config = test::absolutePath("/x/conf");
    const std::string inConfig = test::absolutePath("/x/conf/Pelmorra/Pelmorra.INI");
    const struct {
        const char* name;
        bool writable;
        bool exists;
        std::string configurationFolder;
        std::string expected;
    } cases[] = {
        {"writable folder", true, false, config, beside},
        {"writable folder with the file", true, true, config, beside},
        {"closed folder that holds the file", false, true, config, beside},
        {"closed folder", false, false, config, inConfig},
        {"closed folder, configuration folder with separator", false, false, config + test::nativePath("/"), inConfig},
        {"closed folder, no configuration folder at all", false, false, "", beside},
    };
    for (const auto& c : cases) {
        const SettingsPlaceFacts facts{beside, c.writable, c.exists, c.configurationFolder};
        EXPECT_EQ(ChooseSettingsFile(facts), c.expected) << c.name;
    }
    // The file keeps the name the executable gives it.
    EXPECT_EQ(ChooseSettingsFile({test::absolutePath("/usr/bin/MY.TOOL.INI"), false, false, test::absolutePath("/c")}),
              test::absolutePath("/c/Pelmorra/MY.TOOL.INI"));
}

// An installed copy never reads or writes beside itself, however writable its folder (root's)
// and whatever file lies there (root's, from an earlier start).
TEST(SettingsPlace, AnInstalledCopyKeepsThemInTheConfigurationFolderForEveryUser)
{
    const std::string beside = test::absolutePath("/usr/bin/Pelmorra.INI");
    for (const bool writable : {false, true})
        for (const bool exists : {false, true})
            EXPECT_EQ(ChooseSettingsFile({beside, writable, exists, test::absolutePath("/root/.config"), true}),
                      test::absolutePath("/root/.config/Pelmorra/Pelmorra.INI"))
                << writable << exists;
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        test::setEnvironment(name, value.c_str());
    }
    ~ScopedEnvironment()
    {
        if (old_)
            test::setEnvironment(name_, old_->c_str());
        else
            test::unsetEnvironment(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class InstalledSettings : public ::testing::Test {
protected:
    test::TempFolder root;
    ScopedEnvironment config{test::configurationFolderVariable(), root / "config"};
    test::TemporaryPrefix prefix;
    test::EventLog log;
    test::FakeView view{log};
    test::ScriptedDialogs dialogs{log};
};

TEST_F(InstalledSettings, ExecutableInAFolderItCannotWriteKeepsItsSettingsInTheConfigurationFolder)
{
    // A folder that does not exist cannot be written, whoever runs the test.
    const std::string executable = root / "usr/bin/Pelmorra";
    EXPECT_EQ(SettingsFileLocation(executable), root / "config/Pelmorra/Pelmorra.INI");

    view.gameFolder = "/games/ut2004/";
    view.destination = root.path();
    view.editionIndex = 1;
    SaveSettings(view, executable);
    EXPECT_EQ(test::readFile(root / "config/Pelmorra/Pelmorra.INI").substr(0, 20), "[Pelmorra Settings]\r");
    EXPECT_FALSE(test::entryExists(root / "usr"));

    test::FakeView next{log};
    LoadSettings(next, dialogs, executable, prefix.drives());
    EXPECT_EQ(next.gameFolder, "/games/ut2004/");
    EXPECT_EQ(next.editionIndex, 1);
}

TEST_F(InstalledSettings, FileBesideTheExecutableStaysInUse)
{
    test::makeFolder(root / "game");
    test::makeFolder(root / "game/System");
    const std::string executable = root / "game/System/Pelmorra";
    test::writeFile(root / "game/System/Pelmorra.INI",
                    "[Pelmorra Settings]\r\nScreen Shot Dir=" + root.path() + "\r\nGameType=2\r\n");
    EXPECT_EQ(SettingsFileLocation(executable), root / "game/System/Pelmorra.INI");

    LoadSettings(view, dialogs, executable, prefix.drives());
    EXPECT_EQ(view.editionIndex, 2);
    SaveSettings(view, executable);
    EXPECT_FALSE(test::entryExists(root / "config"));
}

TEST(Readme, BesideTheExecutableFirstThenTheInstalledDocumentation)
{
    test::TempFolder root;
    test::makeFolder(root / "bin");
    const std::string executable = root / "bin/Pelmorra";
    const std::string installed = root / "share/doc/pelmorra/Pelmorra.txt";
    EXPECT_EQ(ReadmeInstalled(executable), installed);

    // Neither exists: the path beside the executable, whose absence the opener reports.
    EXPECT_EQ(ReadmeLocation(executable), root / "bin/Pelmorra.txt");

    test::makeFolder(root / "share");
    test::makeFolder(root / "share/doc");
    test::makeFolder(root / "share/doc/pelmorra");
    test::writeFile(installed, "readme");
    EXPECT_EQ(ReadmeLocation(executable), ReadmeInstalled(executable));

    test::writeFile(root / "bin/Pelmorra.txt", "readme");
    EXPECT_EQ(ReadmeLocation(executable), root / "bin/Pelmorra.txt");
}

// /bin linked to usr/bin: the cleaned text would leave usr/, the kernel's way up does not. Windows
// takes ".." off the text before the file system sees it: there the way up is the text's, and
// the readme in usr's documentation is not the one of bin's executable.
TEST(Readme, StartedThroughALinkedFolderTheWayUpIsTheKernels)
{
    test::TempFolder root;
    test::makeFolder(root / "usr");
    test::makeFolder(root / "usr/bin");
    if (!test::makeSymbolicLink("usr/bin", root / "bin", true))
        GTEST_SKIP() << "no symbolic link can be made here (Wine 8 reports one made and makes none)";
    std::filesystem::create_directories(root / "usr/share/doc/pelmorra");
    test::writeFile(root / "usr/share/doc/pelmorra/Pelmorra.txt", "readme");
    EXPECT_EQ(ReadmeLocation(root / "usr/bin/Pelmorra"), root / "usr/share/doc/pelmorra/Pelmorra.txt");
    EXPECT_EQ(ReadmeLocation(root / "bin/Pelmorra"), test::dotDotFollowsFolderLinks()
                                                         ? root / "bin/../share/doc/pelmorra/Pelmorra.txt"
                                                         : root / "bin/Pelmorra.txt");
}

} // namespace
} // namespace pelmorra
