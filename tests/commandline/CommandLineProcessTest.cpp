// The command line as a script or a game launcher sees it: the real program started as a
// process, with no display at all (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM).
#include "BitmapFactory.h"
#include "DecodedJpeg.h"
#include "FolderWatchSystem.h"
#include "ProgramProcess.h"
#include "TestFiles.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <numeric>

namespace pelmorra::test {
namespace {

using Names = std::vector<std::string>;

// Generous limits that only end a broken test; nothing here measures time.
constexpr int kProcessTimeoutMs = 30000;

// Fixture that starts a private copy of the real program as a child process with no display
// variables. The fixture's TempFolder root holds the app, prefix, home and game folders. The
// process and its output are kept as members, so helpers can read them after run() ends or while
// the program is still going.
class CommandLine : public ::testing::Test {
protected:
    // Each test starts from empty app, prefix and home folders and a game folder whose ScreenShots
    // folder is empty.
    void SetUp() override
    {
        makeFolder(root / "app");
        makeFolder(root / "prefix");
        makeFolder(root / "home");
        makeFolder(root / "game");
        makeFolder(root / "game/ScreenShots");
        // The program runs from root/app, the folder where settings() writes Pelmorra.INI, so each
        // test controls the settings file the program finds.
        const std::string program = root / "app/" + std::filesystem::path(PELMORRA_EXECUTABLE).filename().string();
        std::filesystem::copy_file(PELMORRA_EXECUTABLE, program);
        // owner_all gives the copy execute permission for whoever runs the test, so QProcess can
        // start it.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // XDG_CONFIG_HOME goes with the display variables, so the child sees only the home folder
        // inserted below and none of the tester's own.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME"})
            environment.remove(QString::fromLatin1(name));
        // WINEPREFIX and the home variable point into root, so any search for a game folder stays
        // inside the test's tree. WithoutAStoredGameFolderItTakesTheFirstOneFound relies on
        // home/.ut2004 being found this way.
        environment.insert(QStringLiteral("WINEPREFIX"), QString::fromStdString(root / "prefix"));
        environment.insert(QString::fromLatin1(homeFolderVariable()), QString::fromStdString(root / "home"));
        process.setProcessEnvironment(environment);
        process.setProgram(QString::fromStdString(program));
        // Called before the process starts, as is done for the second process in
        // TwoWatchesOnOneFolderConvertEachShotOnce; requestStop later relies on it.
        prepareStopRequests(process);
    }

    // A child still running after a failed assertion is killed, so it does not outlive the test
    // while it still has files in root open.
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kProcessTimeoutMs);
        }
    }

    // Ends in a slash so a file name can be appended directly, as in shots() + "Shot00001.bmp".
    std::string shots() const { return root / "game/ScreenShots/"; }

    // Writes the settings with CRLF line ends and UT Dir pointing at root/game/. The keys are
    // appended as given and must bring their own "\r\n", e.g.
    // settings("ConvertMode=0\r\nGameType=0\r\n"). settings("") leaves only the game folder.
    void settings(const std::string& keys)
    {
        writeFile(root / "app/Pelmorra.INI", "[Pelmorra Settings]\r\nUT Dir=" + root / "game/" + "\r\n" + keys);
    }

    void screenshot(const std::string& name)
    {
        writeScreenshot(shots() + name);
        // A fixed modification time makes date-based names predictable. 2026-12-14 13:45:02 comes
        // out as "12-14-2026_134502.bmp" in OverridesApplyToThisRunAndAreNeverWrittenBack.
        setModificationTime(shots() + name, localTime(2026, 12, 14, 13, 45, 2));
    }

    // Runs the program to its end.
    int run(const QStringList& arguments)
    {
        // Each call replaces rawOut, out and err instead of adding to them, so the second run in
        // HelpAndVersion sees only its own output.
        process.setArguments(arguments);
        process.start();
        // An EXPECT, not an ASSERT, because gtest's fatal assertions only work in functions
        // returning void. After a timeout, the test goes on and fails on its own checks.
        EXPECT_TRUE(process.waitForFinished(kProcessTimeoutMs));
        rawOut = process.readAllStandardOutput().toStdString();
        out = textOf(rawOut);
        err = errorTextOf(process);
        // A crash fails here even when the exit code happens to match.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
        return process.exitCode();
    }

    // Lets a running program go on until its output holds the text.
    bool outputShows(const std::string& text)
    {
        // Searches the whole of out, so text that was printed earlier matches at once.
        // waitForReadyRead returns false on a timeout or when the program ends with nothing more
        // to read, and the caller's ASSERT then stops the test.
        while (out.find(text) == std::string::npos) {
            if (!process.waitForReadyRead(kProcessTimeoutMs))
                return false;
            readOutput();
        }
        return true;
    }

    // Adds what the program wrote since to out.
    void readOutput()
    {
        // out is rebuilt from the whole raw text, not from the new chunk alone. A line end split
        // across two reads, whose "\r" textOf held back, is joined once the "\n" arrives.
        rawOut += process.readAllStandardOutput().toStdString();
        out = textOf(rawOut);
    }

    // The program's text with the system's line ends made "\n". Any other line break is spelt out
    // with a backslash, so that a wrong line end fails the comparison; a "\r" at the very end may
    // be the first half of a line end still on its way and waits.
    static std::string textOf(const std::string& raw)
    {
        // With a line end of "\r\n", raw "a\r\nb\n" becomes "a\nb\\n": the lone "\n" is spelt out
        // and fails any comparison. Raw "a\r" becomes "a" until the rest arrives.
        const std::string_view lineEnd = outputLineEnd();
        std::string text;
        for (std::size_t at = 0; at < raw.size();) {
            if (raw.compare(at, lineEnd.size(), lineEnd) == 0) {
                text += '\n';
                at += lineEnd.size();
                continue;
            }
            // Only when the line end is longer than one character. With a one-character line end,
            // a trailing "\r" is spelt "\\r" like any other.
            if (raw[at] == '\r' && at + 1 == raw.size() && lineEnd.size() > 1)
                break;
            text += raw[at] == '\r' ? "\\r" : raw[at] == '\n' ? "\\n" : std::string(1, raw[at]);
            ++at;
        }
        return text;
    }

    // Reads everything on the error channel at once. Called while the program still runs, it gets
    // only what arrived since the last read.
    static std::string errorTextOf(QProcess& program) { return textOf(program.readAllStandardError().toStdString()); }

    Names lines() const
    {
        Names result;
        std::size_t start = 0;
        // Text after the last "\n" is dropped, so "a\nb" gives {"a"}: a line still being written
        // is not counted.
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(out.substr(start, end - start));
        return result;
    }

    // The first and the last line printed; empty when there is none.
    std::string firstLine() const
    {
        const Names all = lines();
        return all.empty() ? std::string() : all.front();
    }
    std::string lastLine() const
    {
        const Names all = lines();
        return all.empty() ? std::string() : all.back();
    }

    static Names names(const std::string& folder)
    {
        // Sorted so that comparisons do not depend on the order in which the system lists a
        // folder.
        auto list = namesInEnumerationOrder(folder);
        std::sort(list.begin(), list.end());
        return list;
    }

    TempFolder root;
    QProcess process;
    // Kept beside out because textOf must see the whole raw stream to join line ends split between
    // reads.
    std::string rawOut; // as written, before the line ends are made "\n"
    std::string out;
    std::string err;
};

TEST_F(CommandLine, ConvertsWithTheStoredSettingsOneLinePerFileThenTheCount)
{
    // ConvertMode=0 and GameType=0 stored; the bitmaps are converted next to themselves and do not
    // stay beside their JPEGs.
    settings("ConvertMode=0\r\nGameType=0\r\n");
    screenshot("Shot00001.bmp");
    screenshot("Shot00002.bmp");

    EXPECT_EQ(run({QStringLiteral("--convert")}), 0) << err;

    Names expected{"Converted " + shots() + "Shot00001.bmp -> " + shots() + "Shot00001.jpg",
                   "Converted " + shots() + "Shot00002.bmp -> " + shots() + "Shot00002.jpg"};
    Names printed = lines();
    ASSERT_EQ(printed.size(), 3u) << out;
    EXPECT_EQ(printed.back(), "Converted 2 of 2 files.");
    // The test fixes only the place of the summary line. The per-file lines are sorted before the
    // comparison, so their order may vary.
    printed.pop_back();
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, expected) << "plain lines, no progress bar, when the output is no terminal";
    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00002.jpg"}));
    EXPECT_EQ(err, "");
}

TEST_F(CommandLine, OverridesApplyToThisRunAndAreNeverWrittenBack)
{
    // The stored settings point the screenshots at root/unused and differ from the overrides. The
    // file's bytes are kept to prove afterwards that the run left them unchanged.
    settings("Screen Shot Dir=" + root / "unused/" + "\r\nConvertMode=0\r\nGameType=2\r\nDTRename=0\r\n");
    const std::string stored = readFile(root / "app/Pelmorra.INI");
    makeFolder(root / "drop");
    screenshot("Shot00001.bmp");

    EXPECT_EQ(run({QStringLiteral("--convert"), QStringLiteral("--edition"), QStringLiteral("0"),
                   QStringLiteral("--option=2"), QStringLiteral("--destination"), QString::fromStdString(root / "drop"),
                   QStringLiteral("--rename")}),
              0)
        << err;

    // The name comes from the modification time set by screenshot(), because --rename was given.
    // The bitmap itself arrives in drop.
    EXPECT_EQ(names(root / "drop"), Names{"12-14-2026_134502.bmp"});
    EXPECT_EQ(lastLine(), "Converted 1 of 1 files.");
    EXPECT_EQ(readFile(root / "app/Pelmorra.INI"), stored);
    // The stored screenshot folder root/unused is never created, because the destination given
    // overrides it.
    EXPECT_FALSE(entryExists(root / "unused")) << "no question, so no folder created";
}

TEST_F(CommandLine, GivenFilesAndFoldersAreConvertedWithTheChoicesAsked)
{
    // No game folder at all: files given need none.
    const std::string mine = root / "mine/";
    makeFolder(mine);
    // Files are given directly: the bitmaps, a text file and a lone bitmap outside the folder. No
    // settings file is written, and none exists.
    writeScreenshot(mine + "one.bmp");
    // This time gives the sortable stamp "2026-12-14_13-45-03" checked below.
    setModificationTime(mine + "one.bmp", localTime(2026, 12, 14, 13, 45, 3));
    writeScreenshot(mine + "two.BMP");
    writeFile(mine + "readme.txt", "not a picture");
    writeScreenshot(root / "single.bmp");

    EXPECT_EQ(
        run({QStringLiteral("--convert"), QStringLiteral("--format=png"), QStringLiteral("--originals"),
             QStringLiteral("keep"), QStringLiteral("--rename"), QStringLiteral("--stamp"), QStringLiteral("sortable"),
             QString::fromStdString(mine), QString::fromStdString(root / "single.bmp")}),
        0)
        << err;

    EXPECT_EQ(lastLine(), "Converted 3 of 3 files.");
    const Names inMine = names(mine);
    // Five entries: the three files placed in mine, plus a PNG for each of its two bitmaps.
    // readme.txt is neither converted nor counted, so the summary says 3 of 3.
    EXPECT_EQ(inMine.size(), 5u) << out;
    EXPECT_TRUE(entryExists(mine + "2026-12-14_13-45-03.png")) << out;
    EXPECT_TRUE(entryExists(mine + "one.bmp") && entryExists(mine + "two.BMP")) << "kept as asked";
    // Bytes 1 to 3 of a PNG file are the letters "PNG" of its signature, which shows --format=png
    // was followed.
    EXPECT_EQ(readFile(mine + "2026-12-14_13-45-03.png").substr(1, 3), "PNG");
    EXPECT_TRUE(entryExists(root / "single.bmp"));
    EXPECT_FALSE(entryExists(root / "app/Pelmorra.INI")) << "the settings file is never written";
}

TEST_F(CommandLine, AFailedFileGivesExitStatusOneAndSaysWhy)
{
    // Stored settings hold only the game folder, so the default choices apply.
    settings("");
    screenshot("Shot00001.bmp");
    // A file with a bitmap's name but no bitmap inside makes the failing case.
    writeFile(shots() + "Shot00002.bmp", "this is no bitmap");

    EXPECT_EQ(run({QStringLiteral("--convert")}), 1);

    EXPECT_EQ(lastLine(), "Converted 1 of 2 files. 1 failed.");
    // rfind from position 0 tests for a prefix; the text after the colon is the cause, left open
    // here.
    EXPECT_EQ(err.rfind("Failed " + shots() + "Shot00002.bmp: ", 0), 0u) << "failures go to the error output: " << err;
    EXPECT_EQ(out.find("Failed"), std::string::npos) << out;
    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00002.bmp"}));
}

TEST_F(CommandLine, FailuresOfOneCauseAreSaidOnce)
{
    settings("");
    screenshot("Shot00001.bmp");
    screenshot("Shot00002.bmp");
    screenshot("Shot00003.bmp");

    // --option 1 with a destination that does not exist makes every file fail for the same cause.
    EXPECT_EQ(run({QStringLiteral("--convert"), QStringLiteral("--option"), QStringLiteral("1"),
                   QStringLiteral("--destination"), QString::fromStdString(root / "missing")}),
              1);

    EXPECT_EQ(lines(), Names{"Converted 0 of 3 files. 3 failed."});
    // Everything after the first error line must be exactly the one summary sentence for the three
    // shots, not one repeat per file.
    const std::size_t firstLineEnd = err.find('\n');
    EXPECT_EQ(err.rfind("Failed ", 0), 0u) << err;
    EXPECT_EQ(err.substr(firstLineEnd + 1),
              "Destination folder " + root / "missing/" + " does not exist: 3 screenshots kept.\n");
}

TEST_F(CommandLine, AScreenshotFolderThatDoesNotExistIsSaidSo)
{
    settings("");
    // The screenshot folder given as the game folder: an easy mistake.
    EXPECT_EQ(run({QStringLiteral("--convert"), QStringLiteral("--game-dir"), QString::fromStdString(shots())}), 0);
    EXPECT_EQ(lines(), Names{"Converted 0 of 0 files."});
    // Only the part the program appends to the given folder is in the system's separators, hence
    // nativePath for "ScreenShots/".
    EXPECT_EQ(err.rfind("The screenshot folder " + shots() + nativePath("ScreenShots/") +
                            " does not exist: check the game folder and "
                            "the edition (",
                        0),
              0u)
        << err;
}

// name becomes the test's name suffix; said is a fragment that must appear somewhere in the error
// output.
struct BadStart {
    const char* name;
    QStringList arguments;
    std::string said;
};

class RefusedStarts : public CommandLine, public ::testing::WithParamInterface<BadStart> {};

TEST_P(RefusedStarts, ExitWithStatusTwoAndTouchNothing)
{
    settings("");
    screenshot("Shot00001.bmp");
    // Exit status 2, nothing on the standard output, and the screenshot still unconverted: the
    // start was refused before any work.
    EXPECT_EQ(run(GetParam().arguments), 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(GetParam().said), std::string::npos) << err;
    EXPECT_EQ(names(shots()), Names{"Shot00001.bmp"});
}

// The lambda turns each name into the parameter's part of the test name, e.g.
// Usage/RefusedStarts.ExitWithStatusTwoAndTouchNothing/UnknownOption.
INSTANTIATE_TEST_SUITE_P(
    Usage, RefusedStarts,
    ::testing::Values(
        BadStart{"UnknownOption", {QStringLiteral("--convert"), QStringLiteral("--fast")}, "Usage: Pelmorra --convert"},
        BadStart{"NoConvert", {QStringLiteral("--watch")}, "--convert is missing"},
        BadStart{
            "BadEdition", {QStringLiteral("--convert"), QStringLiteral("--edition"), QStringLiteral("7")}, "Usage:"},
        BadStart{"MissingGameFolder",
                 {QStringLiteral("--convert"), QStringLiteral("--game-dir"), QStringLiteral("/no/such/game")},
                 "Game folder not found: " + nativePath("/no/such/game/")},
        BadStart{"WatchedGameFolderMissing",
                 {QStringLiteral("--convert"), QStringLiteral("--watch"), QStringLiteral("--game-dir"),
                  QStringLiteral("/no/such/game")},
                 "Game folder not found: " + nativePath("/no/such/game/")},
        BadStart{"UnknownEditionName",
                 {QStringLiteral("--convert"), QStringLiteral("--edition"), QStringLiteral("ut3")},
                 "Pelmorra: --edition takes ut2004, ut2003"},
        BadStart{"FileWithoutConvert",
                 {QStringLiteral("Shot00001.bmp")},
                 "Pelmorra: \"Shot00001.bmp\" is not an option: give files and folders to convert after --convert "
                 "(--convert FILE|FOLDER...)\n"}),
    [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

TEST_F(CommandLine, WithoutAnySettingsOrGameFolderThereIsNothingToConvert)
{
    // No settings() call and no game under home: nothing can be found, so the start is refused
    // with status 2.
    EXPECT_EQ(run({QStringLiteral("--convert")}), 2);
    EXPECT_NE(err.find("No game folder"), std::string::npos) << err;
    // A refused start writes no settings file either.
    EXPECT_FALSE(entryExists(root / "app/Pelmorra.INI"));
}

// name becomes the test's name suffix; arguments are what the program is started with.
struct WindowStart {
    const char* name;
    QStringList arguments;
};

class WindowStarts : public CommandLine, public ::testing::WithParamInterface<WindowStart> {};

// Without arguments, or with only Qt's own options of a window, the program is the window. Where a
// window needs a display (POSIX), none is named here, and the player is told what works instead.
TEST_P(WindowStarts, OpenTheWindowOrSayWhatWorksInstead)
{
    // Where a window needs no display, the program opens one, and the test checks the window
    // itself rather than a message.
    if (!windowsNeedADisplay()) {
        // Windows always has a desktop: the window opens, says nothing on the console, and closing
        // it ends the program cleanly.
        settings("");
        process.setArguments(GetParam().arguments);
        process.start();
        std::vector<std::string> titles;
        // Polls in 100 ms steps, at most kProcessTimeoutMs / 100 = 300 times, until a window title
        // shows up or the program ends. If it ends, the ASSERT below fails with its error output.
        for (int wait = 0; wait < kProcessTimeoutMs / 100 && titles.empty() && !process.waitForFinished(100); ++wait)
            titles = windowTitlesOf(process.processId());
        ASSERT_EQ(process.state(), QProcess::Running) << errorTextOf(process);
        EXPECT_EQ(titles, Names{"Pelmorra"});
        process.terminate(); // the windows' close message, as their close button sends it
        ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
        EXPECT_EQ(errorTextOf(process), "");
        return;
    }
    // With no display named, every argument set here must give status 2 and exactly these two
    // lines on the error output.
    EXPECT_EQ(run(GetParam().arguments), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err,
              "Pelmorra: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot "
              "open.\nPelmorra --convert converts the screenshots without a window; Pelmorra --help tells more.\n");
}

// Qt's own window options, -style Fusion, -reverse and --qwindowtitle=Shots, count as starting the
// window just as no arguments do.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowStarts,
    ::testing::Values(WindowStart{"None", {}},
                      WindowStart{"QtStyle", {QStringLiteral("-style"), QStringLiteral("Fusion")}},
                      WindowStart{"QtFlagAndTitle",
                                  {QStringLiteral("-reverse"), QStringLiteral("--qwindowtitle=Shots")}}),
    [](const ::testing::TestParamInfo<WindowStart>& info) { return std::string(info.param.name); });

// Names of the edition and the option, a destination below the home folder written after "=" (where
// no shell expands "~"), and Qt's options of the window, which a conversion passes over with a note.
TEST_F(CommandLine, NamesTildeAndQtOptionsOfTheWindow)
{
    // GameType=2 is stored, while --edition=UT2004 overrides it in upper case; the usage message
    // lists ut2004 in lower case.
    settings("ConvertMode=0\r\nGameType=2\r\n");
    // The drop folder under the test's home, which "~/drop" must reach with no shell to expand it.
    makeFolder(root / "home/drop");
    screenshot("Shot00001.bmp");

    EXPECT_EQ(run({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--convert"),
                   QStringLiteral("--edition=UT2004"), QStringLiteral("--option"), QStringLiteral("Move"),
                   QStringLiteral("--destination=~/drop")}),
              0)
        << err;

    // --option Move puts the bitmap, still under its own name, into the destination.
    EXPECT_EQ(names(root / "home/drop"), Names{"Shot00001.bmp"});
    EXPECT_EQ(lastLine(), "Converted 1 of 1 files.");
    // The window option before --convert is reported once on the error output and does not stop
    // the conversion.
    EXPECT_EQ(err, "Pelmorra: -platform offscreen is an option of the window; it has no effect on a conversion and "
                   "is ignored\n");
}

// A launch option set up before the window was ever opened: the game is looked for as the
// Search button does, and the settings file is still not written.
TEST_F(CommandLine, WithoutAStoredGameFolderItTakesTheFirstOneFound)
{
    // A game folder under home, with no settings file at all; the search finds it through the home
    // variable set in SetUp.
    makeFolder(root / "home/.ut2004");
    makeFolder(root / "home/.ut2004/ScreenShots");
    writeScreenshot(root / "home/.ut2004/ScreenShots/Shot00001.bmp");

    EXPECT_EQ(run({QStringLiteral("--convert")}), 0) << err;

    // The exact note on the error output names the folder taken; the settings file stays
    // unwritten.
    EXPECT_EQ(err, "No game folder in the settings: using " + root / "home/.ut2004/" + ", the first one found.\n");
    EXPECT_EQ(lastLine(), "Converted 1 of 1 files.");
    EXPECT_EQ(names(root / "home/.ut2004/ScreenShots"), Names{"Shot00001.jpg"});
    EXPECT_FALSE(entryExists(root / "app/Pelmorra.INI"));
}

TEST_F(CommandLine, HelpAndVersion)
{
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    EXPECT_EQ(out.rfind("Usage: Pelmorra --convert [--watch] [options]\n", 0), 0u) << out;
    // out holds only the version output here, since run() replaced the help text.
    EXPECT_EQ(run({QStringLiteral("--version")}), 0);
    EXPECT_EQ(out.rfind("Pelmorra ", 0), 0u) << out;
    // The whole version output must hold exactly three dots.
    EXPECT_EQ(std::count(out.begin(), out.end(), '.'), 3) << out;
}

TEST_F(CommandLine, WatchConvertsNewShotsUntilTerminatedAndEndsCleanly)
{
    settings("");
    // A shot that is already there is converted by the run before the watch begins, hence
    // "Converted 1 of 1 files." ahead of the "Watching" line.
    screenshot("Shot00001.bmp");
    process.setArguments({QStringLiteral("--convert"), QStringLiteral("--watch")});
    process.start();
    // The watch's count starts at 0; shots converted before it are not counted.
    ASSERT_TRUE(outputShows("Watching " + shots() + ": 0 converted\n")) << out;
    EXPECT_NE(out.find("Converted 1 of 1 files.\n"), std::string::npos);

    writeScreenshot(root / "Shot00002.bmp");
    // Written outside and renamed in: both places are under root, so the file appears in the
    // watched folder complete at once.
    std::filesystem::rename(root / "Shot00002.bmp", shots() + "Shot00002.bmp");
    ASSERT_TRUE(outputShows("Converted " + shots() + "Shot00002.bmp -> " + shots() + "Shot00002.jpg\n")) << out;

    requestStop(process);
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    // The last line is printed at the end of the program, so it is read only after the process has
    // finished.
    readOutput();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The final line repeats the watch line with its count, here 1 for Shot00002.
    EXPECT_EQ(lastLine(), "Watching " + shots() + ": 1 converted");
    EXPECT_EQ(names(shots()), (Names{"Shot00001.jpg", "Shot00002.jpg"}));
}

// On a fresh install the game makes its screenshot folder with the first screenshot.
TEST_F(CommandLine, WatchWaitsForTheScreenshotFolderToAppear)
{
    settings("");
    // The empty ScreenShots folder is removed, so the watch starts on a folder that does not exist
    // yet.
    std::filesystem::remove(shots());
    process.setArguments({QStringLiteral("--convert"), QStringLiteral("--watch")});
    process.start();
    ASSERT_TRUE(outputShows("Watching " + shots() + " (the game makes it with its first screenshot): 0 converted\n"))
        << out << errorTextOf(process);

    // The folder and a shot appear after the watch has started, which is the case the message
    // above announces.
    makeFolder(shots());
    writeScreenshot(shots() + "Shot00001.bmp");
    ASSERT_TRUE(outputShows("Converted " + shots() + "Shot00001.bmp -> " + shots() + "Shot00001.jpg\n")) << out;
    requestStop(process);
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(CommandLine, WatchEndsWhenTheFolderIsRemoved)
{
    // Skipped on systems where a deleted folder stays reachable while a watch still holds it.
    if (!deletedFolderReachesItsWatch())
        GTEST_SKIP() << "this system keeps a watched folder that is deleted until the watch lets it go";
    settings("");
    process.setArguments({QStringLiteral("--convert"), QStringLiteral("--watch")});
    process.start();
    ASSERT_TRUE(outputShows("Watching ")) << out;
    std::filesystem::remove_all(root / "game/ScreenShots");
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    // A watched folder that goes away ends the watch with status 2 and a message saying so.
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_NE(errorTextOf(process).find("the folder is gone."), std::string::npos);
}

// -- Several programs at once, and abrupt ends: no screenshot is ever lost ------------------------

// A picture whose colour tells which of up to 216 screenshots it is, through a JPEG's loss.
Bgr identityColour(int index)
{
    // Each channel holds one base-6 digit of the index, in steps of 50. Index 61 gives 50 in the
    // first channel (61 % 6 = 1), 200 in the second (61 / 6 % 6 = 4) and 50 in the third (61 / 36
    // = 1); 6 x 6 x 6 is why there are up to 216.
    return Bgr{static_cast<std::uint8_t>(index % 6 * 50), static_cast<std::uint8_t>(index / 6 % 6 * 50),
               static_cast<std::uint8_t>(index / 36 * 50)};
}

int identityOf(Bgr colour)
{
    // Rounds a channel to the nearest step of 50, so JPEG error below 25 is forgiven: 212 gives
    // (212 + 25) / 50 = 4, the step of 200.
    auto level = [](std::uint8_t value) { return (value + 25) / 50; };
    return level(colour.b) + 6 * level(colour.g) + 36 * level(colour.r);
}

int identityOfJpeg(const std::string& path)
{
    const DecodedJpeg jpeg = decodeJpeg(readBytes(path));
    // Only the centre pixel of the decoded picture is read; the picture is one flat colour.
    return identityOf(jpeg.picture.at(jpeg.picture.width / 2, jpeg.picture.height / 2));
}

// Two launchers (or a launcher and the window) convert shots of the same names into one
// destination at the same time: every picture must come out once, in a JPEG of its own.
TEST_F(CommandLine, TwoProgramsIntoOneDestinationKeepEveryPicture)
{
    // 60 shots per game folder, with the same names in both: identities 0 to 59 in root/game and
    // 60 to 119 in root/other, all going into root/drop.
    constexpr int kShots = 60;
    settings("");
    makeFolder(root / "other");
    makeFolder(root / "other/ScreenShots");
    makeFolder(root / "drop");
    for (int i = 0; i < kShots; ++i) {
        // Four-digit numbers with leading zeros: i = 7 gives "10007", then "0007", then
        // "Shot0007.bmp".
        const std::string name = "Shot" + std::to_string(10000 + i).substr(1) + ".bmp";
        writeFile(shots() + name, makeBitmap(Picture(32, 32, identityColour(i))));
        writeFile(root / "other/ScreenShots/" + name, makeBitmap(Picture(32, 32, identityColour(kShots + i))));
    }
    QProcess other;
    // Same environment and program, so both find the same settings file; --game-dir below points
    // the second run at root/other.
    other.setProcessEnvironment(process.processEnvironment());
    other.setProgram(process.program());
    const QStringList common{QStringLiteral("--convert"), QStringLiteral("--option"), QStringLiteral("1"),
                             QStringLiteral("--destination"), QString::fromStdString(root / "drop")};
    other.setArguments(common + QStringList{QStringLiteral("--game-dir"), QString::fromStdString(root / "other")});
    process.setArguments(common);
    // Both are started before either is waited for, so the two runs overlap.
    process.start();
    other.start();
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    ASSERT_TRUE(other.waitForFinished(kProcessTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0) << errorTextOf(process);
    EXPECT_EQ(other.exitCode(), 0) << errorTextOf(other);

    std::vector<int> found;
    for (const std::string& name : names(root / "drop"))
        found.push_back(identityOfJpeg(root / "drop/" + name));
    std::sort(found.begin(), found.end());
    std::vector<int> expected(2 * kShots);
    std::iota(expected.begin(), expected.end(), 0);
    // A picture lost or overwritten leaves a gap in 0 to 119; one converted twice repeats a
    // number.
    EXPECT_EQ(found, expected) << "every picture once, each in its own JPEG";
    // Neither screenshot folder keeps a bitmap or a JPEG: with --option 1, everything went to the
    // destination.
    EXPECT_EQ(names(shots()), Names{});
    EXPECT_EQ(names(root / "other/ScreenShots"), Names{});
}

// Two watches on one folder (a launch option and the window, say) convert each new shot once.
TEST_F(CommandLine, TwoWatchesOnOneFolderConvertEachShotOnce)
{
    constexpr int kShots = 20;
    settings("");
    QProcess other;
    other.setProcessEnvironment(process.processEnvironment());
    other.setProgram(process.program());
    // The second watch also needs stop requests prepared before it starts, like the fixture's
    // process.
    prepareStopRequests(other);
    other.setArguments({QStringLiteral("--convert"), QStringLiteral("--watch")});
    process.setArguments({QStringLiteral("--convert"), QStringLiteral("--watch")});
    process.start();
    other.start();
    ASSERT_TRUE(outputShows("Watching ")) << out;
    std::string otherOut;
    // Shots are added only after both watches have said "Watching", so both see every arrival.
    while (otherOut.find("Watching ") == std::string::npos) {
        ASSERT_TRUE(other.waitForReadyRead(kProcessTimeoutMs));
        otherOut += other.readAllStandardOutput().toStdString();
    }

    makeFolder(root / "incoming");
    for (int i = 0; i < kShots; ++i) {
        const std::string name = "Shot" + std::to_string(10000 + i).substr(1) + ".bmp";
        writeScreenshot(root / "incoming/" + name);
        // Renamed in whole from root/incoming, so each shot appears complete to both watches.
        std::filesystem::rename(root / "incoming/" + name, shots() + name);
    }
    auto allConverted = [&] {
        const Names now = names(shots());
        return now.size() == std::size_t{kShots} &&
               std::all_of(now.begin(), now.end(), [](const std::string& n) { return n.ends_with(".jpg"); });
    };
    // Up to 300 checks; waitForReadyRead(100) serves only as a 100 ms pause, and its result is
    // ignored.
    for (int wait = 0; wait < 300 && !allConverted(); ++wait)
        process.waitForReadyRead(100);
    requestStop(process);
    requestStop(other);
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    ASSERT_TRUE(other.waitForFinished(kProcessTimeoutMs));

    const Names after = names(shots());
    // Still exactly 20 files, all JPEGs: no shot was converted into a second file by the other
    // watch.
    EXPECT_EQ(after.size(), std::size_t{kShots});
    for (const std::string& name : after)
        EXPECT_TRUE(name.ends_with(".jpg") && name.find('_') == std::string::npos) << name;
    EXPECT_EQ(process.exitCode(), 0) << errorTextOf(process);
    EXPECT_EQ(other.exitCode(), 0) << errorTextOf(other);
}

// Killed at any moment (kill -9, a crash, the power), a run leaves no broken file under a
// picture's name; the next run tidies up and converts what is left.
TEST_F(CommandLine, AKilledRunLeavesNoBrokenJpegAndTheNextRunFinishes)
{
    constexpr int kShots = 20;
    settings("");
    for (int i = 0; i < kShots; ++i)
        writeFile(shots() + "Shot" + std::to_string(10000 + i).substr(1) + ".bmp",
                  makeBitmap(photoLikePicture(640, 400, static_cast<unsigned>(i))));
    process.setArguments({QStringLiteral("--convert")});
    process.start();
    // Killed right after the first file is reported, while later ones may be half written.
    ASSERT_TRUE(outputShows("Converted ")) << out;
    process.kill(); // SIGKILL
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));

    for (const std::string& name : names(shots())) {
        if (name.ends_with(".jpg")) {
            // Every JPEG that exists after the kill must be whole, ending in its end-of-image
            // marker.
            EXPECT_TRUE(decodeJpeg(readBytes(shots() + name)).endsWithEoi) << name << " is incomplete";
        }
    }

    out.clear();
    EXPECT_EQ(run({QStringLiteral("--convert")}), 0) << err;
    // Every bitmap is converted now; one killed after its JPEG was named but before it was deleted
    // was converted again, under the next free name.
    const Names left = names(shots());
    // At least 20, not exactly 20: a shot converted again adds one more JPEG, as the comment above
    // explains.
    EXPECT_GE(left.size(), std::size_t{kShots});
    for (const std::string& name : left) {
        EXPECT_TRUE(name.ends_with(".jpg")) << name;
        EXPECT_TRUE(decodeJpeg(readBytes(shots() + name)).endsWithEoi) << name;
    }
}

TEST_F(CommandLine, AStoppedRunSaysWhatIsLeftAndExitsWithStatusThree)
{
    constexpr int kShots = 30;
    settings("");
    for (int i = 0; i < kShots; ++i)
        writeFile(shots() + "Shot" + std::to_string(10000 + i).substr(1) + ".bmp",
                  makeBitmap(photoLikePicture(1200, 800, static_cast<unsigned>(i))));
    process.setArguments({QStringLiteral("--convert")});
    process.start();
    ASSERT_TRUE(outputShows("Converted ")) << out;
    requestStop(process); // the file in hand is finished, then the run stops
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    err = errorTextOf(process);

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // A run stopped on request ends normally with status 3.
    EXPECT_EQ(process.exitCode(), 3);
    const Names after = names(shots());
    const auto bitmapsLeft = static_cast<std::size_t>(
        std::count_if(after.begin(), after.end(), [](const std::string& name) { return name.ends_with(".bmp"); }));
    EXPECT_GT(bitmapsLeft, 0u);
    // The number in the message must match the bitmaps counted on disk: with 26 left, it reads
    // "Stopped: 26 of 30 files were not handled".
    EXPECT_NE(err.find("Stopped: " + std::to_string(bitmapsLeft) + " of 30 files were not handled"), std::string::npos)
        << err;
}

// The last line also says what is left for a later run: here a shot that never became complete.
TEST_F(CommandLine, AClosedTerminalEndsAWatchLikeCtrlCAndSaysWhatIsLeft)
{
    // Skipped where there is no hang-up signal to send.
    if (!canSendHangUp())
        GTEST_SKIP() << "this system has no hang-up signal: a closed console ends the program";
    settings("");
    const std::vector<std::uint8_t> bytes = makeBitmap(photoLikePicture(64, 48, 1));
    // Only the first 100 bytes of a valid bitmap, so the shot never becomes complete and stays
    // waiting.
    writeFile(shots() + "Shot00001.bmp", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100));
    process.setArguments({QStringLiteral("--convert"), QStringLiteral("--watch")});
    process.start();
    ASSERT_TRUE(outputShows("Watching " + shots() + ": 0 converted\n")) << out;

    sendHangUp(process.processId());
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    readOutput();

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // Hang-up ends the watch as a stop does: status 0, and the last line names the one shot still
    // waiting.
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(lastLine(), "Watching " + shots() +
                              ": 0 converted. 1 screenshot is still waiting: Pelmorra --convert converts them.");
}

// A shot the game is still writing when the watch starts is the watch's to convert once it is
// complete: the run before the watch neither fails it nor counts it.
TEST_F(CommandLine, AWatchWaitsForAShotStillBeingWrittenWhenItStarts)
{
    settings("");
    const std::vector<std::uint8_t> bytes = makeBitmap(photoLikePicture(64, 48, 1));
    const std::string shot = shots() + "Shot00001.bmp";
    // Half a bitmap is on disk as the watch starts; the run before it must neither convert it nor
    // count it.
    writeFile(shot, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    process.setArguments({QStringLiteral("--convert"), QStringLiteral("--watch")});
    process.start();
    ASSERT_TRUE(outputShows("Watching " + shots() + ": 0 converted\n")) << out;
    // "0 of 0": the unfinished shot is not counted as a file of that run.
    EXPECT_NE(out.find("Converted 0 of 0 files.\n"), std::string::npos) << out;

    // Rewrites the whole file with every byte, after which the watch converts it.
    writeFile(shot, bytes); // the game writes the rest and closes the file
    ASSERT_TRUE(outputShows("Converted " + shot + " -> " + shots() + "Shot00001.jpg\n")) << out;
    requestStop(process);
    ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    readOutput();

    EXPECT_EQ(process.exitCode(), 0) << "every file was handled";
    // The watch counts that shot, and the exit status is 0, since nothing failed.
    EXPECT_EQ(lastLine(), "Watching " + shots() + ": 1 converted");
}

TEST_F(CommandLine, ABitmapThatCannotBeDeletedIsSaidToBeKept)
{
    settings("");
    screenshot("Shot00001.bmp");
    // The bitmap cannot be deleted, but converting it still succeeds, so the status is 0.
    makeReadOnly(shots() + "Shot00001.bmp");

    EXPECT_EQ(run({QStringLiteral("--convert")}), 0) << err;

    // The reason the bitmap was kept is added to the file's own line; the summary comes after it,
    // so this is the first line.
    EXPECT_EQ(firstLine(), "Converted " + shots() + "Shot00001.bmp -> " + shots() +
                               "Shot00001.jpg (the bitmap was kept: Cannot delete \"" + shots() +
                               "Shot00001.bmp\": the file is read-only.)");
}

} // namespace
} // namespace pelmorra::test
