// The POSIX side of the tests' real files.
#include "TestFiles.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelmorra::test {

namespace {
// The message carries strerror(errno), so this has to be called right after the failing call,
// before anything else can change errno.
[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}
} // namespace

std::string nativePath(std::string_view path)
{
    return std::string(path);
}

// Temporary folders go below /tmp when no parent is given.
TempFolder::TempFolder() : TempFolder("/tmp") {}

TempFolder::TempFolder(const std::string& parent)
{
    std::string pattern = parent + "/pelmorra-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in the buffer itself and creates the folder with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr)
        fail("mkdtemp " + pattern);
    path_ = pattern + "/";
}

TempFolder::~TempFolder()
{
    // Errors are swallowed here, so the destructor never throws and a partly failed removal goes
    // unnoticed.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, std::string_view content)
{
    // Truncation replaces any existing content. A file that could not be opened only shows up as a
    // failed flush.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void makeFolder(const std::string& path)
{
    // The mode 0777 is still reduced by the process umask.
    if (::mkdir(path.c_str(), 0777) != 0)
        fail("mkdir " + path);
}

bool entryExists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts as an existing entry.
    return ::lstat(path.c_str(), &info) == 0;
}

void makeReadOnly(const std::string& path)
{
    if (::chmod(path.c_str(), 0444) != 0)
        fail("chmod " + path);
}

void setMode(const std::string& path, unsigned mode)
{
    if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0)
        fail("chmod " + path);
}

bool namesDifferingInCaseAreDistinct()
{
    return true;
}

std::string folderOnAnotherFileSystem()
{
    const std::string shared = "/dev/shm";
    // /dev/shm is given only when it exists and stat reports a different device for it than for
    // /tmp.
    return entryExists(shared) && !onSameFileSystem(shared, "/tmp") ? shared : std::string();
}

std::string failureText(Failure failure)
{
    switch (failure) {
    case Failure::MissingFile:
    // Both missing-file cases map to ENOENT, because POSIX does not tell them apart.
    case Failure::MissingFolder: return std::strerror(ENOENT);
    case Failure::NameTaken: return std::strerror(EEXIST);
    case Failure::IsAFolder: return std::strerror(EISDIR);
    case Failure::AccessDenied: return std::strerror(EACCES);
    case Failure::FileTooLarge: return std::strerror(EFBIG);
    }
    // Reached only for a value outside the enumeration.
    return {};
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

bool asUnprivilegedUser(const std::function<bool()>& body)
{
    if (!runningAsRoot())
        return body();
    // The privileges are dropped in a forked child, so the test process itself stays root.
    const pid_t child = ::fork();
    if (child < 0)
        fail("fork");
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The exit code says what happened: 0 when body returned true, 1 when false, 2 when it
        // threw, and 3 when dropping privileges failed. The parent reads only 0 as success.
        int code = 3;
        // The order matters: groups and gid have to be changed before setuid, because afterwards
        // the process no longer has the right to change them.
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
            try {
                code = body() ? 0 : 1;
            } catch (...) {
                code = 2;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        fail("waitpid");
    // A child killed by a signal also counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {
// The peak resident memory of this process in KiB (VmHWM), 0 when it cannot be read.
std::uint64_t residentPeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10);
    return 0;
}
} // namespace

std::uint64_t peakMemoryRiseOf(const std::function<void()>& body)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        fail("pipe");
    const pid_t child = ::fork();
    if (child < 0)
        fail("fork");
    if (child == 0) {
        ::close(pipe[0]);
        // Resets the peak to what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::uint64_t before = residentPeakKiB();
        try {
            body();
        } catch (...) {
        }
        // The values are in KiB and are converted to bytes. For example, a peak that goes from
        // 1200 to 3400 KiB gives 2200 * 1024 = 2252800.
        const std::uint64_t rise = (residentPeakKiB() - before) * 1024;
        // The result goes through the pipe, because the child's memory is not shared with the
        // parent.
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], &rise, sizeof rise);
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::uint64_t rise = 0;
    // The parent has closed its own write end, so the read ends with end-of-file if the child dies
    // before writing. In that case got falls short.
    const ssize_t got = ::read(pipe[0], &rise, sizeof rise);
    ::close(pipe[0]);
    // waitpid reaps the child, so no zombie process is left behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != sizeof rise)
        fail("peakMemoryRiseOf: the child said nothing");
    return rise;
}

void removeOpenFile(const std::string& path)
{
    // After unlink the name is free at once, while descriptors that are still open keep the data
    // reachable.
    if (::unlink(path.c_str()) != 0)
        fail("unlink " + path);
}

std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    // struct tm counts years from 1900 and months from 0, so month 1 becomes 0.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A value of -1 lets mktime decide from the zone whether daylight saving applies.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

void setModificationTime(const std::string& path, std::time_t seconds, long nanoseconds)
{
    std::array<struct timespec, 2> times{};
    // Slot 0 is the access time and is left unchanged with UTIME_OMIT; slot 1 is the modification
    // time. Flags of 0 follow symbolic links.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = seconds;
    times[1].tv_nsec = nanoseconds;
    if (::utimensat(AT_FDCWD, path.c_str(), times.data(), 0) != 0)
        fail("utimensat " + path);
}

bool onSameFileSystem(const std::string& a, const std::string& b)
{
    struct stat infoA {};
    struct stat infoB {};
    if (::stat(a.c_str(), &infoA) != 0 || ::stat(b.c_str(), &infoB) != 0)
        return true; // nothing to compare: treat as one file system
    return infoA.st_dev == infoB.st_dev;
}

std::vector<std::string> namesInEnumerationOrder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        fail("opendir " + folder);
    // readdir returns entries in the file system's own order; no sorting is done.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool FileSizeLimit::available()
{
    return true;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    // The current limits are read first, so the hard limit stays as it is and only the soft limit
    // changes. A value above the hard limit makes setrlimit fail.
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        fail("getrlimit");
    oldSoft_ = limit.rlim_cur;
    oldHard_ = limit.rlim_max;
    // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
    // instead of ending the process.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        fail("setrlimit");
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit limit {};
    limit.rlim_cur = oldSoft_;
    limit.rlim_max = oldHard_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

LocalTimeZone::LocalTimeZone(const char* zone)
{
    // The constructor records whether TZ was set at all, so the destructor can remove the variable
    // again instead of leaving it set to some value.
    if (const char* old = std::getenv("TZ")) {
        hadZone_ = true;
        oldZone_ = old;
    }
    ::setenv("TZ", zone, 1);
    ::tzset();
}

LocalTimeZone::~LocalTimeZone()
{
    if (hadZone_)
        ::setenv("TZ", oldZone_.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

void setEnvironment(const std::string& name, const std::string& value)
{
    ::setenv(name.c_str(), value.c_str(), 1);
}

void unsetEnvironment(const std::string& name)
{
    ::unsetenv(name.c_str());
}

bool canSendHangUp()
{
    return true;
}

void sendHangUp(long long processId)
{
    ::kill(static_cast<pid_t>(processId), SIGHUP);
}

} // namespace pelmorra::test
