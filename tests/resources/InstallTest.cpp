// The program installed like a Linux application: what `cmake --install` puts where, and whether
// the desktop entry and the AppStream metainfo pass the freedesktop validators.

#include <gtest/gtest.h>

#include <QImage>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "installation/ProgramFiles.h"

namespace pelmorra {
namespace {

namespace stdfs = std::filesystem;

const std::string kAppId = PELMORRA_APP_ID;

// Runs a command line of our own making, its output into a file; the exit status and the output.
struct CommandResult {
    int status;
    std::string output;
};

CommandResult run(const std::string& commandLine, const test::TempFolder& scratch)
{
    const std::string log = scratch / "command.log";
    const int status = std::system((commandLine + " >'" + log + "' 2>&1").c_str());
    return {status, test::readFile(log)};
}

// The full path of a program found on PATH, or empty.
std::string findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        const stdfs::path candidate = stdfs::path(folder) / program;
        std::error_code ignored;
        if (!folder.empty() && stdfs::is_regular_file(candidate, ignored))
            return candidate.string();
    }
    return {};
}

class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = new test::TempFolder;
        prefix = new test::TempFolder;
        // Every case runs in a process of its own, several at once, and each installs: cmake writes
        // its install manifest into the build folder, so one install at a time.
        installed = run(std::string("flock '") + PELMORRA_BUILD_DIR + "/install.lock' '" + PELMORRA_CMAKE_COMMAND +
                            "' --install '" + PELMORRA_BUILD_DIR + "' --prefix '" + prefix->path() + "'",
                        *scratch);
    }
    static void TearDownTestSuite()
    {
        delete prefix;
        delete scratch;
    }
    void SetUp() override { ASSERT_EQ(installed.status, 0) << installed.output; }

    static std::string at(const std::string& relative) { return (*prefix) / relative; }

    static inline test::TempFolder* scratch = nullptr;
    static inline test::TempFolder* prefix = nullptr;
    static inline CommandResult installed{};
};

TEST_F(InstalledTree, HoldsTheProgramReadmeDesktopEntryMetainfoAndManPage)
{
    const std::string bin = std::string(PELMORRA_BINDIR) + "/";
    const std::string data = std::string(PELMORRA_DATADIR) + "/";
    const std::string doc = std::string(PELMORRA_DOCDIR) + "/";
    for (const std::string& file :
         {bin + "Pelmorra", doc + "Pelmorra.txt", doc + "copyright", doc + "changelog.gz",
          data + "applications/" + kAppId + ".desktop", data + "metainfo/" + kAppId + ".metainfo.xml",
          std::string(PELMORRA_MANDIR) + "/man1/Pelmorra.1.gz"})
        EXPECT_TRUE(stdfs::is_regular_file(at(file))) << file;

    const auto permissions = stdfs::status(at(bin + "Pelmorra")).permissions();
    EXPECT_NE(permissions & stdfs::perms::others_exec, stdfs::perms::none);
}

TEST_F(InstalledTree, IconsAreRenderedAtTheSizeTheirFolderNames)
{
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string file = at(std::string(PELMORRA_DATADIR) + "/icons/hicolor/" + std::to_string(side) + "x" +
                                    std::to_string(side) + "/apps/" + kAppId + ".png");
        const QImage icon(QString::fromStdString(file));
        ASSERT_FALSE(icon.isNull()) << file;
        EXPECT_EQ(icon.size(), QSize(side, side)) << file;
        EXPECT_TRUE(icon.hasAlphaChannel()) << file;
        // Drawn, not blank: the corner is transparent, the centre is not.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << file;
        EXPECT_GT(qAlpha(icon.pixel(side / 2, side / 2)), 0) << file;
    }
}

// The options the program's --help lists, read from its output: "  --name ..." lines.
std::vector<std::string> optionsOfHelp(const test::TempFolder& scratch)
{
    const auto help = run(std::string("'") + PELMORRA_PROGRAM + "' --help", scratch);
    EXPECT_EQ(help.status, 0) << help.output;
    std::vector<std::string> options;
    std::istringstream lines(help.output);
    std::string line;
    while (std::getline(lines, line)) {
        const auto start = line.find_first_not_of(' ');
        if (start == 0 || start == std::string::npos || line.compare(start, 2, "--") != 0)
            continue;
        options.push_back(line.substr(start, line.find(' ', start) - start));
    }
    return options;
}

// Whether `text` holds `option` as a whole word ("--rename" is not found in "--no-rename").
bool namesOption(const std::string& text, const std::string& option)
{
    const auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
    for (auto at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const bool startsWord = at == 0 || !isNameChar(text[at - 1]);
        const std::size_t end = at + option.size();
        if (startsWord && (end == text.size() || !isNameChar(text[end])))
            return true;
    }
    return false;
}

// The description the man page gives an option: the line after the one that names it in bold.
std::string manPageDescription(const std::string& manPage, const std::string& option)
{
    for (const std::string& head : {".B " + option + "\n", ".BI \"" + option + " \""}) {
        const auto at = manPage.find(head);
        if (at == std::string::npos)
            continue;
        const auto start = manPage.find('\n', at) + 1;
        return manPage.substr(start, manPage.find('\n', start) - start);
    }
    return {};
}

// The man page and the readme come from the program's --help output at build time; whatever the
// program offers, they name, and the man page describes each option where it names it.
TEST_F(InstalledTree, ManPageAndReadmeNameEveryOptionOfHelp)
{
    const auto page = run("gzip -dc '" + at(std::string(PELMORRA_MANDIR) + "/man1/Pelmorra.1.gz") + "'", *scratch);
    ASSERT_EQ(page.status, 0) << page.output;
    std::string manPage = page.output;
    for (auto pos = manPage.find("\\-"); pos != std::string::npos; pos = manPage.find("\\-", pos))
        manPage.erase(pos, 1); // roff's "\-" is a "-"
    const std::string readme = test::readFile(at(std::string(PELMORRA_DOCDIR) + "/Pelmorra.txt"));

    const std::vector<std::string> options = optionsOfHelp(*scratch);
    ASSERT_GE(options.size(), 2u);
    for (const std::string& option : options) {
        EXPECT_TRUE(namesOption(manPage, option)) << "man page lacks " << option;
        EXPECT_TRUE(namesOption(readme, option)) << "readme lacks " << option;
        const std::string description = manPageDescription(manPage, option);
        EXPECT_FALSE(description.empty() || description.starts_with('.')) << "man page does not describe " << option;
    }
    // The man page names the readme this installation holds, not one under another prefix.
    EXPECT_NE(manPage.find(at(std::string(PELMORRA_DOCDIR) + "/Pelmorra.txt")), std::string::npos);
    EXPECT_NE(manPage.find(".SH EXIT STATUS"), std::string::npos);
}

TEST_F(InstalledTree, InstalledProgramFindsTheInstalledReadme)
{
    const std::string executable = at(std::string(PELMORRA_BINDIR) + "/Pelmorra");
    EXPECT_EQ(ReadmeLocation(executable), stdfs::weakly_canonical(at(std::string(PELMORRA_DOCDIR) + "/Pelmorra.txt")));
}

// The installed tree here is writable, as /usr/bin is for root: the settings still go to the
// configuration folder, never beside the installed program.
TEST_F(InstalledTree, InstalledProgramKeepsItsSettingsInTheConfigurationFolder)
{
    const std::string executable = at(std::string(PELMORRA_BINDIR) + "/Pelmorra");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/home/player/.config", 1);
    EXPECT_EQ(SettingsFileLocation(executable), "/home/player/.config/Pelmorra/Pelmorra.INI");
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(InstalledTree, DesktopEntryAndMetainfoPassTheirValidators)
{
    const std::string desktopValidator = findOnPath("desktop-file-validate");
    const std::string appstream = findOnPath("appstreamcli");
    if (desktopValidator.empty() || appstream.empty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) or appstreamcli (appstream) is not "
                        "installed; ./build.sh installs both";

    const auto entry = run("'" + desktopValidator + "' '" +
                               at(std::string(PELMORRA_DATADIR) + "/applications/" + kAppId + ".desktop") + "'",
                           *scratch);
    EXPECT_EQ(entry.status, 0) << entry.output;
    // The validator reports hints and warnings with exit status 0; the entry has none.
    EXPECT_EQ(entry.output, "");

    const auto metainfo = run("'" + appstream + "' validate --no-net --pedantic '" +
                                  at(std::string(PELMORRA_DATADIR) + "/metainfo/" + kAppId + ".metainfo.xml") + "'",
                              *scratch);
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
}

} // namespace
} // namespace pelmorra
