#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Real files for the tests and the benchmark: temporary folders, file contents, file times,
// file-size limits. The system calls stay in here (TestFilesPosix.cpp, TestFilesWin.cpp) so that
// tests above the platform layer need no system headers. Paths are UTF-8 text.
namespace pelmorra::test {

// The path with each "/" made the native separator ("\\" on Windows; on POSIX it stays), so that
// one text of a test names the same file on every system.
std::string nativePath(std::string_view path);

// A fresh folder below parent (the system's folder of temporary files when none is given; its real
// spelling on Windows), removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    explicit TempFolder(const std::string& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends in the separator.
    const std::string& path() const { return path_; }
    // The name below the folder, "/" read as the separator.
    std::string operator/(std::string_view name) const { return path_ + nativePath(name); }
    // Writes a file directly below the folder and gives its path.
    std::string write(std::string_view name, std::string_view content) const;
    std::string write(std::string_view name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::string path_;
};

void writeFile(const std::string& path, std::string_view content);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string readFile(const std::string& path);
std::vector<std::uint8_t> readBytes(const std::string& path);
void makeFolder(const std::string& path);
// Any directory entry, exactly as spelt (no case-insensitive lookup; Windows finds any spelling).
bool entryExists(const std::string& path);
// Read-only for everybody: no write permission bits on POSIX, the read-only attribute on Windows.
void makeReadOnly(const std::string& path);
// POSIX permission bits. On Windows only the owner's write bit of a file means anything there: its
// absence is the read-only attribute.
void setMode(const std::string& path, unsigned mode);

// Whether two names that differ only in letter case can name two entries of one folder (POSIX
// file systems), or always name one (Windows).
bool namesDifferingInCaseAreDistinct();

// A folder on another file system than the temporary folders, where a move has to copy; empty when
// there is none (POSIX: /dev/shm; under Wine: its Z: drive's /dev/shm).
std::string folderOnAnotherFileSystem();

// The system's words for the failures the tests provoke, as the file-system layer reports them
// (strerror on POSIX; FormatMessage on Windows, or the code's number where it has no words).
enum class Failure {
    MissingFile,   // in a folder that exists
    MissingFolder, // a folder on the way is missing
    NameTaken,
    IsAFolder,
    AccessDenied,
    FileTooLarge,
};
std::string failureText(Failure failure);

// Root on POSIX; nobody on Windows, where an administrator too is refused by the read-only
// attribute.
bool runningAsRoot();
// Runs body as a user without root's privileges and gives its result: as root, in a child
// process that has become user and group nobody (body's side effects on memory stay there);
// otherwise (and on Windows) right here. What body needs must be reachable by that user.
bool asUnprivilegedUser(const std::function<bool()>& body);

// How far the resident memory of a child process rose above where it stood while body ran in it,
// in bytes: what body really allocated and touched, whatever the rest of the suite did before.
// body's side effects on memory stay in the child. POSIX: a fork. Windows: the test binary run
// again up to the call (GoogleTest's death tests), and its peak working set; only from the body
// of a test, and at most the rise (a new process's peak before body counts with it).
std::uint64_t peakMemoryRiseOf(const std::function<void()>& body);

// Removes a file that this process may still hold open, its name free at once: as another program
// that takes the file away leaves it. POSIX unlinks it. Windows keeps the name of a deleted file
// until its last handle closes (always under Wine; on NTFS without its POSIX deletion), and a file
// written under the name meanwhile goes with it: there the file is moved out of its folder first.
void removeOpenFile(const std::string& path);

// Seconds since the epoch of a local date and time (mktime, daylight saving as the zone says).
std::time_t localTime(int year, int month, int day, int hour, int minute, int second);
void setModificationTime(const std::string& path, std::time_t seconds, long nanoseconds = 0);

bool onSameFileSystem(const std::string& a, const std::string& b);
// Entry names in the order the directory enumeration returns them, without "." and "..".
std::vector<std::string> namesInEnumerationOrder(const std::string& folder);

// Limits the size of files this process writes, with SIGXFSZ ignored so that exceeding the limit
// is a write error (EFBIG) instead of the end of the process. Restores both when it goes. POSIX
// only: Windows knows no such limit (available() says so; the constructor throws there).
class FileSizeLimit {
public:
    static bool available();
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t oldSoft_ = 0;
    std::uint64_t oldHard_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

// Sets the local time zone (a POSIX TZ text) for the life of the object. Windows takes its zone
// from the system alone: there inEffect() tells whether the system's zone is the one asked for
// (under Wine, TZ set for the wine process chooses it).
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone);
    ~LocalTimeZone();
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

    bool inEffect() const { return inEffect_; }

private:
    bool hadZone_ = false;
    bool inEffect_ = true;
    std::string oldZone_;
};

// Sets or removes a variable of this process's environment (the system's own call each).
void setEnvironment(const std::string& name, const std::string& value);
void unsetEnvironment(const std::string& name);

// The hang-up signal a closed terminal sends a process; only where the system has one.
bool canSendHangUp();
void sendHangUp(long long processId);

// The text with its "%xx" escapes (as in a freedesktop.org trash info file) decoded.
std::string percentDecoded(const std::string& text);

} // namespace pelmorra::test
