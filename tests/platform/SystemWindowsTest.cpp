// What Windows tells about itself, the console, the processors and the environment.
#include "platform/OsInfo.h"
#include "platform/Processors.h"
#include "platform/SystemRegistry.h"
#include "platform/Terminal.h"
#include "platform/WideText.h"
#include "platform/WinePrefix.h"
#include "platform/WindowsRegistry.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>

#include <windows.h>

namespace pelmorra {
namespace {

// -- The release ----------------------------------------------------------------------------------

// The kernel's numbers agree with what Windows writes down about itself in the registry, which no
// compatibility layer rewrites either.
TEST(WindowsRelease, AgreesWithTheRegistrysRecord)
{
    // Gets major, minor and build from the system, which are then checked against the registry's
    // record.
    const auto release = os::windowsRelease();
    ASSERT_TRUE(release);
    WindowsRegistry registry;
    const std::string current = "Software\\Microsoft\\Windows NT\\CurrentVersion";
    const auto build = registry.readText(WindowsRegistry::Hive::LocalMachine, current, "CurrentBuildNumber");
    ASSERT_TRUE(build);
    // The build is compared as its decimal text.
    EXPECT_EQ(std::to_string(release->build), *build);
    // From Windows 10 on, the major number is stored as a DWORD, and readText gives nothing for
    // that type, so it is read through Win32 directly.
    if (release->major >= 10) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion", 0,
                                  KEY_QUERY_VALUE, &key),
                  ERROR_SUCCESS);
        DWORD major = 0;
        // This is the buffer size going in and the number of bytes written coming out.
        DWORD bytes = sizeof major;
        const LSTATUS status = ::RegQueryValueExW(key, L"CurrentMajorVersionNumber", nullptr, nullptr,
                                                  reinterpret_cast<BYTE*>(&major), &bytes);
        ::RegCloseKey(key);
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(release->major, major);
    } else {
        // Before Windows 10 the record is "6.1" and the like.
        const auto version = registry.readText(WindowsRegistry::Hive::LocalMachine, current, "CurrentVersion");
        ASSERT_TRUE(version);
        EXPECT_EQ(std::to_string(release->major) + "." + std::to_string(release->minor), *version);
    }
}

TEST(WindowsRelease, IsTheOnlyAnswer)
{
    // These sources have no meaning on Windows and give nothing, even when pointed at a file that
    // exists.
    EXPECT_FALSE(os::kernelIdentity());
    EXPECT_FALSE(os::osReleaseText());
    EXPECT_FALSE(os::osReleaseText("C:\\Windows\\win.ini"));
}

// -- The console ----------------------------------------------------------------------------------

// Points the standard output elsewhere for the life of the object.
class StandardOutput {
public:
    // Saves the current handle before replacing it. The destructor puts it back, and copying is
    // disabled so that the restore happens exactly once.
    explicit StandardOutput(HANDLE handle) : old_(::GetStdHandle(STD_OUTPUT_HANDLE))
    {
        ::SetStdHandle(STD_OUTPUT_HANDLE, handle);
    }
    ~StandardOutput() { ::SetStdHandle(STD_OUTPUT_HANDLE, old_); }
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

private:
    HANDLE old_;
};

TEST(Terminal, AFileOrAPipeIsNone)
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(::CreatePipe(&read, &write, nullptr, 0));
    {
        StandardOutput redirected(write);
        EXPECT_FALSE(StandardOutputIsTerminal());
        // Output that is not a terminal is given the default width of 80 columns.
        EXPECT_EQ(TerminalColumns(), 80);
    }
    ::CloseHandle(read);
    ::CloseHandle(write);

    wchar_t folder[MAX_PATH + 1];
    ASSERT_GT(::GetTempPathW(MAX_PATH + 1, folder), 0u);
    wchar_t name[MAX_PATH + 1];
    // With 0 as the number, GetTempFileNameW creates the file itself. CreateFileW then reopens it,
    // and FILE_FLAG_DELETE_ON_CLOSE removes it once the handle is closed.
    ASSERT_NE(::GetTempFileNameW(folder, L"pel", 0, name), 0u);
    HANDLE file = ::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    {
        // The redirection ends with this block, before the handle is closed, so the standard
        // output never refers to a closed handle.
        StandardOutput redirected(file);
        EXPECT_FALSE(StandardOutputIsTerminal());
        EXPECT_EQ(TerminalColumns(), 80);
    }
    ::CloseHandle(file);
}

TEST(Terminal, AConsoleIsOneWithItsWindowsWidth)
{
    if (!::GetConsoleWindow() && !::AllocConsole())
        GTEST_SKIP() << "no console to be had";
    // Works in a screen buffer of its own, so the console the tests run in keeps its size.
    HANDLE buffer = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(buffer, INVALID_HANDLE_VALUE);
    // A window narrower than any default, so that the width read is the one set here: the window
    // shrinks first, then the buffer to its width.
    const SMALL_RECT window{0, 0, 56, 19};
    ::SetConsoleWindowInfo(buffer, TRUE, &window);
    ::SetConsoleScreenBufferSize(buffer, COORD{57, 100});
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // Window coordinates are inclusive, so Right - Left == 56 means 57 columns. narrow is true
    // only when the console accepted the size set above.
    const bool narrow = ::GetConsoleScreenBufferInfo(buffer, &info) && info.srWindow.Right - info.srWindow.Left == 56;
    {
        StandardOutput redirected(buffer);
        EXPECT_TRUE(StandardOutputIsTerminal());
        if (narrow) {
            // 57 = 56 - 0 + 1 columns of the window set above.
            EXPECT_EQ(TerminalColumns(), 57);
        }
    }
    ::CloseHandle(buffer);
    // The skip comes after the buffer is closed, so the handle is released either way.
    if (!narrow)
        GTEST_SKIP() << "the console keeps its window size; only its being a terminal was checked";
}

TEST(Terminal, AWindowCanAlwaysOpen)
{
    // An empty reason means nothing stands in the way of opening a window.
    EXPECT_EQ(MissingDisplayReason(), "");
}

// -- Processors -----------------------------------------------------------------------------------

// Pins the process to some processors for the life of the object.
class Pinned {
public:
    // Saves the process's current mask so the destructor can restore it. ok_ records whether the
    // new mask was accepted.
    explicit Pinned(DWORD_PTR mask)
    {
        DWORD_PTR system = 0;
        ::GetProcessAffinityMask(::GetCurrentProcess(), &old_, &system);
        ok_ = ::SetProcessAffinityMask(::GetCurrentProcess(), mask);
    }
    ~Pinned() { ::SetProcessAffinityMask(::GetCurrentProcess(), old_); }
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
    bool ok() const { return ok_; }

private:
    DWORD_PTR old_ = 0;
    bool ok_ = false;
};

TEST(Processors, ThoseTheProcessMayRunOnCount)
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system));
    const unsigned all = os::usableProcessorCount();
    // At least as many as the affinity mask allows. It is checked with GE rather than EQ, so other
    // ways of counting may report more.
    EXPECT_GE(all, static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process))));

    // x & (~x + 1) keeps only the lowest set bit. For system = 0b1100, ~system + 1 ends in 0100,
    // so lowest is 0b0100.
    const DWORD_PTR lowest = system & (~system + 1);
    {
        Pinned one(lowest);
        ASSERT_TRUE(one.ok());
        EXPECT_EQ(os::usableProcessorCount(), 1u);
    }
    // This takes the lowest bit of what remains once lowest is removed: 0b1000 in the example
    // above. It is 0 on a machine with a single processor, and the two-processor check is then
    // skipped.
    const DWORD_PTR second = system & ~lowest & (~(system & ~lowest) + 1);
    if (second != 0) {
        Pinned two(lowest | second);
        ASSERT_TRUE(two.ok());
        EXPECT_EQ(os::usableProcessorCount(), 2u);
    }
    // With each pin undone, the count returns to what it was at the start.
    EXPECT_EQ(os::usableProcessorCount(), all);
}

// -- The environment ------------------------------------------------------------------------------

// Sets an environment variable (nothing: removes it) for the life of the object.
class Variable {
public:
    Variable(const wchar_t* name, const wchar_t* value) : name_(name)
    {
        // 32768 characters is the largest size an environment variable can have. Only a length
        // from 1 to 32767 is kept; any other result leaves old_ empty, and the destructor then
        // removes the variable.
        wchar_t old[32768];
        const DWORD length = ::GetEnvironmentVariableW(name, old, 32768);
        if (length > 0 && length < 32768)
            old_ = std::wstring(old, length);
        ::SetEnvironmentVariableW(name, value);
    }
    // Passing nullptr to SetEnvironmentVariableW removes the variable.
    ~Variable() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

TEST(Environment, TheHomeIsTheUsersProfile)
{
    {
        Variable profile(L"USERPROFILE", L"C:\\users\\J\u00F6rg \u4E16");
        // The wide value comes back as UTF-8.
        EXPECT_EQ(homeFolder(), "C:\\users\\J\xC3\xB6rg \xE4\xB8\x96");
    }
    {
        Variable profile(L"USERPROFILE", nullptr);
        // Without USERPROFILE the home is empty. No other source is consulted.
        EXPECT_EQ(homeFolder(), "");
    }
}

TEST(Environment, FoldersMustBeAbsolute)
{
    struct Case {
        const wchar_t* value;
        std::string folder;
    };
    // Only a drive with a separator, or a share, counts as absolute. Drive-relative, rooted but
    // driveless, POSIX-style and empty values all give "". An accepted value is returned as it was
    // given, with forward slashes kept.
    const Case cases[] = {
        {L"C:\\Users\\me\\Data", "C:\\Users\\me\\Data"},
        {L"d:/games", "d:/games"},
        {L"\\\\server\\share\\data", "\\\\server\\share\\data"},
        {L"E:\\Gr\u00FC\u00DFe", "E:\\Gr\xC3\xBC\xC3\x9F"
                                 "e"},
        {L"relative\\data", ""},
        {L"C:relative", ""},
        {L"\\rooted\\without\\drive", ""},
        {L"/home/player/.local/share", ""},
        {L"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        Variable variable(L"PELMORRA_TEST_FOLDER", c.value);
        EXPECT_EQ(environmentFolder("PELMORRA_TEST_FOLDER"), c.folder) << (c.value ? "set" : "unset");
    }
}

// Each user's settings belong in the roaming application data folder: %APPDATA% as the process got
// it, else the folder the system names, where Windows points %APPDATA% when it sets it.
TEST(Environment, TheConfigurationFolderIsTheRoamingApplicationData)
{
    wchar_t given[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"APPDATA", given, 32768);
    // The process's own %APPDATA% is taken before any Variable changes it. It is the expected
    // fallback below.
    ASSERT_TRUE(length > 0 && length < 32768) << "every process gets %APPDATA%";
    const std::string systemsFolder = wide::toUtf8(std::wstring(given, length));
    {
        Variable appData(L"APPDATA", L"D:\\Roaming \u4E16");
        EXPECT_EQ(userConfigurationFolder(), "D:\\Roaming \xE4\xB8\x96");
    }
    // A relative, empty or missing %APPDATA% is ignored in favour of the folder the system names.
    for (const wchar_t* value : {L"relative\\data", L"", static_cast<const wchar_t*>(nullptr)}) {
        Variable appData(L"APPDATA", value);
        EXPECT_EQ(userConfigurationFolder(), systemsFolder) << (value ? "set" : "unset");
    }
    // Linux's variables mean nothing here.
    Variable xdg(L"XDG_CONFIG_HOME", L"C:\\xdg");
    Variable home(L"HOME", L"C:\\home");
    // With XDG_CONFIG_HOME and HOME both set, the result is still the system's folder.
    EXPECT_EQ(userConfigurationFolder(), systemsFolder);
}

TEST(Environment, ThereIsNoWinePrefixAndPathsAreNative)
{
    // Windows has no default prefix.
    EXPECT_EQ(defaultWinePrefix(), "");
    for (const std::string path :
         {"c:\\UT2004\\", "C:\\Program Files\\Unreal Tournament", "\\\\server\\games\\UT", "relative\\System", ""}) {
        // toNative returns every path unchanged, whichever prefix the converter was made with.
        EXPECT_EQ(SystemDrivePaths().toNative(path), path);
        EXPECT_EQ(DrivePaths("C:\\some\\prefix").toNative(path), path);
    }
}

} // namespace
} // namespace pelmorra
