// The Windows side of the tests' real files: wide-character calls on long paths, so that the
// tests can make and check the files of any name and length the program handles.
#include "TestFiles.h"

#include "platform/WideText.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <stdexcept>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

namespace pelmorra::test {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": Windows error " + std::to_string(::GetLastError()));
}

// The path as the file functions take it, with no length limit.
std::wstring longPath(const std::string& path)
{
    return wide::longPath(path);
}

// The path as a program shows it: the long-path prefix taken off again.
std::string shownPath(std::wstring_view path)
{
    return wide::toUtf8(wide::withoutLongPrefix(std::wstring(path)));
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Files and folders alike (a folder needs backup semantics to be opened).
HANDLE openEntry(const std::string& path, DWORD access, DWORD disposition)
{
    return ::CreateFileW(longPath(path).c_str(), access, kShareAll, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

void removeTree(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::DeleteFileW(path.c_str());
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        WIN32_FIND_DATAW entry{};
        const HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring_view name = entry.cFileName;
                if (name != L"." && name != L"..")
                    removeTree(path + L"\\" + entry.cFileName);
            } while (::FindNextFileW(find, &entry));
            ::FindClose(find);
        }
    }
    ::RemoveDirectoryW(path.c_str());
}

bool underWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

FILETIME fileTimeOf(std::time_t seconds, long nanoseconds)
{
    // FILETIME counts 100 ns from 1601; time_t seconds from 1970.
    constexpr std::int64_t kEpochDifference = 11644473600;
    const std::uint64_t ticks = static_cast<std::uint64_t>((seconds + kEpochDifference) * 10000000 + nanoseconds / 100);
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::time_t timeOf(const FILETIME& time)
{
    constexpr std::int64_t kEpochDifference = 11644473600;
    const std::uint64_t ticks = std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
    return static_cast<std::time_t>(static_cast<std::int64_t>(ticks / 10000000) - kEpochDifference);
}

} // namespace

std::string nativePath(std::string_view path)
{
    std::string native(path);
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
}

TempFolder::TempFolder()
    : TempFolder([] {
          wchar_t temp[MAX_PATH + 1];
          const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
          if (length == 0 || length > MAX_PATH)
              fail("GetTempPathW");
          return wide::toUtf8(std::wstring_view(temp, length));
      }())
{}

TempFolder::TempFolder(const std::string& parent)
{
    static std::atomic<unsigned> counter{0};
    std::string base = nativePath(parent);
    if (!base.ends_with('\\'))
        base += '\\';
    std::string made;
    for (int attempt = 0; made.empty(); ++attempt) {
        const std::string name =
            base + "pelmorra-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
        if (::CreateDirectoryW(longPath(name).c_str(), nullptr))
            made = name;
        else if (::GetLastError() != ERROR_ALREADY_EXISTS || attempt > 1000)
            fail("CreateDirectoryW " + name);
    }
    // Its real spelling, as the file-system layer gives names back (the system's folder of
    // temporary files may be spelt otherwise, or by its short name).
    const Handle folder(openEntry(made, FILE_READ_ATTRIBUTES, OPEN_EXISTING));
    std::wstring real(32768, L'\0');
    const DWORD length = folder.valid()
                             ? ::GetFinalPathNameByHandleW(folder.get(), real.data(), static_cast<DWORD>(real.size()),
                                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)
                             : 0;
    if (length == 0 || length >= real.size())
        fail("GetFinalPathNameByHandleW " + made);
    real.resize(length);
    path_ = shownPath(real) + "\\";
}

TempFolder::~TempFolder()
{
    std::wstring folder = longPath(path_);
    while (folder.ends_with(L'\\'))
        folder.pop_back();
    removeTree(folder);
}

void writeFile(const std::string& path, std::string_view content)
{
    const Handle file(openEntry(path, GENERIC_WRITE, CREATE_ALWAYS));
    DWORD written = 0;
    if (!file.valid() ||
        !::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size())
        fail("cannot write " + path);
}

std::string readFile(const std::string& path)
{
    const Handle file(openEntry(path, GENERIC_READ, OPEN_EXISTING));
    if (!file.valid())
        fail("cannot read " + path);
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    return content;
}

void makeFolder(const std::string& path)
{
    if (!::CreateDirectoryW(longPath(path).c_str(), nullptr))
        fail("CreateDirectoryW " + path);
}

bool entryExists(const std::string& path)
{
    return ::GetFileAttributesW(longPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void makeReadOnly(const std::string& path)
{
    const std::wstring wide = longPath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !::SetFileAttributesW(wide.c_str(), attributes | FILE_ATTRIBUTE_READONLY))
        fail("SetFileAttributesW " + path);
}

void setMode(const std::string& path, unsigned mode)
{
    const std::wstring wide = longPath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        fail("GetFileAttributesW " + path);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return; // a folder's read-only attribute keeps nothing from being written there
    const DWORD wanted =
        (mode & 0200) != 0 ? attributes & ~FILE_ATTRIBUTE_READONLY : attributes | FILE_ATTRIBUTE_READONLY;
    if (!::SetFileAttributesW(wide.c_str(), wanted))
        fail("SetFileAttributesW " + path);
}

bool namesDifferingInCaseAreDistinct()
{
    return false;
}

std::string folderOnAnotherFileSystem()
{
    // Wine shows the Linux root as drive Z:, whose /dev/shm is a file system of its own.
    const std::string shared = "Z:\\dev\\shm";
    if (!underWine() || (::GetFileAttributesW(wide::fromUtf8(shared).c_str()) & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        onSameFileSystem(shared, TempFolder().path()))
        return {};
    return shared;
}

std::string failureText(Failure failure)
{
    DWORD code = 0;
    switch (failure) {
    case Failure::MissingFile: code = ERROR_FILE_NOT_FOUND; break;
    case Failure::MissingFolder: code = ERROR_PATH_NOT_FOUND; break;
    case Failure::NameTaken: code = ERROR_ALREADY_EXISTS; break;
    case Failure::IsAFolder: code = 336; break; // ERROR_DIRECTORY_NOT_SUPPORTED
    case Failure::AccessDenied: code = ERROR_ACCESS_DENIED; break;
    case Failure::FileTooLarge: code = ERROR_FILE_TOO_LARGE; break;
    }
    wchar_t buffer[512];
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    if (length == 0)
        return std::to_string(code);
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.remove_suffix(1);
    return wide::toUtf8(text);
}

bool runningAsRoot()
{
    return false;
}

bool asUnprivilegedUser(const std::function<bool()>& body)
{
    return body();
}

namespace {
// The variable that names the file where the child process writes the rise it measured.
constexpr const char* kPeakMemoryFile = "PELMORRA_PEAK_MEMORY_FILE";

// Runs body in this process (the child) and writes how far its working set rose above where it
// stood, then ends the process. Windows cannot reset a process's peak: the peak after body less
// the working set before is never below the real rise, and a new process has made no earlier peak
// worth speaking of.
[[noreturn]] void measureAndExit(const std::function<void()>& body, const std::string& file)
{
    PROCESS_MEMORY_COUNTERS before{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof before);
    try {
        body();
    } catch (...) {
    }
    PROCESS_MEMORY_COUNTERS after{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof after);
    const std::uint64_t rise =
        after.PeakWorkingSetSize > before.WorkingSetSize ? after.PeakWorkingSetSize - before.WorkingSetSize : 0;
    writeFile(file, std::to_string(rise));
    ::ExitProcess(0);
}
} // namespace

// GoogleTest's death-test machinery runs the test binary again for the test that called, up to
// this call, and lets it run the statement there: the child of a fork, the Windows way. The parent
// names the file for the answer in a variable the child inherits (and so finds it named).
std::uint64_t peakMemoryRiseOf(const std::function<void()>& body)
{
    char given[MAX_PATH + 1] = {};
    const DWORD length = ::GetEnvironmentVariableA(kPeakMemoryFile, given, sizeof given);
    const bool child = length > 0 && length < sizeof given;
    std::string file = given;
    if (!child) {
        static std::atomic<unsigned> counter{0};
        wchar_t temp[MAX_PATH + 1];
        const DWORD size = ::GetTempPathW(MAX_PATH + 1, temp);
        if (size == 0 || size > MAX_PATH)
            fail("GetTempPathW");
        file = wide::toUtf8(std::wstring_view(temp, size)) + "pelmorra-peak-" +
               std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".txt";
        ::SetEnvironmentVariableA(kPeakMemoryFile, file.c_str());
    }
    EXPECT_EXIT(measureAndExit(body, file), ::testing::ExitedWithCode(0), "");
    if (child)
        return 0; // an earlier call of the test, which the child passes by
    ::SetEnvironmentVariableA(kPeakMemoryFile, nullptr);
    if (!entryExists(file))
        throw std::runtime_error("peakMemoryRiseOf: the child said nothing");
    const std::string said = readFile(file);
    ::DeleteFileW(longPath(file).c_str());
    return std::stoull(said);
}

void removeOpenFile(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    // Out of its folder first, onto the same volume (the folder of temporary files, where the
    // tests' files are); the deletion then frees no name anybody looks at.
    wchar_t temp[MAX_PATH + 1];
    const DWORD size = ::GetTempPathW(MAX_PATH + 1, temp);
    const std::string aside = wide::toUtf8(std::wstring_view(temp, size)) + "pelmorra-removed-" +
                              std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
    const std::wstring from = longPath(path);
    const std::wstring to = longPath(aside);
    if (size == 0 || size > MAX_PATH || !::MoveFileExW(from.c_str(), to.c_str(), 0))
        fail("MoveFileExW " + path);
    if (!::DeleteFileW(to.c_str()))
        fail("DeleteFileW " + aside);
}

std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    SYSTEMTIME utc{};
    FILETIME time{};
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &time))
        fail("TzSpecificLocalTimeToSystemTime");
    return timeOf(time);
}

void setModificationTime(const std::string& path, std::time_t seconds, long nanoseconds)
{
    const Handle file(openEntry(path, FILE_WRITE_ATTRIBUTES, OPEN_EXISTING));
    const FILETIME time = fileTimeOf(seconds, nanoseconds);
    if (!file.valid() || !::SetFileTime(file.get(), nullptr, nullptr, &time))
        fail("SetFileTime " + path);
}

bool onSameFileSystem(const std::string& a, const std::string& b)
{
    const Handle first(openEntry(a, FILE_READ_ATTRIBUTES, OPEN_EXISTING));
    const Handle second(openEntry(b, FILE_READ_ATTRIBUTES, OPEN_EXISTING));
    BY_HANDLE_FILE_INFORMATION infoA{};
    BY_HANDLE_FILE_INFORMATION infoB{};
    if (!first.valid() || !second.valid() || !::GetFileInformationByHandle(first.get(), &infoA) ||
        !::GetFileInformationByHandle(second.get(), &infoB))
        return true; // nothing to compare: treat as one file system
    return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber;
}

std::vector<std::string> namesInEnumerationOrder(const std::string& folder)
{
    std::wstring pattern = longPath(folder);
    if (!pattern.ends_with(L'\\'))
        pattern += L'\\';
    pattern += L'*';
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        fail("FindFirstFileW " + folder);
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(wide::toUtf8(name));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

bool FileSizeLimit::available()
{
    return false;
}

FileSizeLimit::FileSizeLimit(std::uint64_t)
{
    throw std::runtime_error("FileSizeLimit: Windows limits no process's file sizes");
}

FileSizeLimit::~FileSizeLimit() = default;

namespace {

// The parts of a POSIX TZ text of the form "CET-1CEST,M3.5.0,M10.5.0/3" (whole hours only).
struct PosixZone {
    int offsetHours = 0; // hours west of UTC, the sign of a Windows bias
    bool daylight = false;
    struct Rule {
        int month = 0, week = 0, weekday = 0, hour = 2;
    } start, end;
};

std::optional<PosixZone> parseZone(std::string_view text)
{
    PosixZone zone;
    std::size_t at = 0;
    const auto skipName = [&] {
        const std::size_t from = at;
        while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])))
            ++at;
        return at > from;
    };
    const auto number = [&] {
        int sign = 1;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            sign = text[at++] == '-' ? -1 : 1;
        int value = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            value = value * 10 + (text[at++] - '0');
        return sign * value;
    };
    const auto rule = [&](PosixZone::Rule& r) {
        if (at >= text.size() || text[at] != ',' || at + 1 >= text.size() || text[at + 1] != 'M')
            return false;
        at += 2;
        r.month = number();
        ++at;
        r.week = number();
        ++at;
        r.weekday = number();
        if (at < text.size() && text[at] == '/') {
            ++at;
            r.hour = number();
        }
        return true;
    };
    if (!skipName())
        return std::nullopt;
    zone.offsetHours = number();
    zone.daylight = skipName();
    if (zone.daylight && (!rule(zone.start) || !rule(zone.end)))
        return std::nullopt;
    return zone;
}

bool sameRule(const SYSTEMTIME& date, const PosixZone::Rule& rule)
{
    return date.wYear == 0 && date.wMonth == rule.month && date.wDay == rule.week && date.wDayOfWeek == rule.weekday &&
           date.wHour == rule.hour;
}

} // namespace

LocalTimeZone::LocalTimeZone(const char* zone)
{
    TIME_ZONE_INFORMATION system{};
    const auto wanted = parseZone(zone);
    inEffect_ = wanted && ::GetTimeZoneInformation(&system) != TIME_ZONE_ID_INVALID &&
                system.Bias == wanted->offsetHours * 60 && (system.DaylightDate.wMonth != 0) == wanted->daylight &&
                (!wanted->daylight || (system.DaylightBias == -60 && sameRule(system.DaylightDate, wanted->start) &&
                                       sameRule(system.StandardDate, wanted->end)));
}

LocalTimeZone::~LocalTimeZone() = default;

void setEnvironment(const std::string& name, const std::string& value)
{
    ::_putenv_s(name.c_str(), value.c_str());
}

void unsetEnvironment(const std::string& name)
{
    // An empty value removes the variable.
    ::_putenv_s(name.c_str(), "");
}

bool canSendHangUp()
{
    return false;
}

void sendHangUp(long long)
{
    throw std::logic_error("Windows has no hang-up signal");
}

} // namespace pelmorra::test
