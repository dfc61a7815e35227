#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Real files for the tests and the benchmark: temporary folders, file contents, file times,
// file-size limits. The system calls stay in here so that tests above the platform layer need no
// system headers.
namespace pelmorra::test {

// A fresh folder (mkdtemp) below parent, removed with everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& parent = "/tmp");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends in the separator.
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }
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
// Any directory entry, exactly as spelt (no case-insensitive lookup).
bool entryExists(const std::string& path);
void makeReadOnly(const std::string& path);
void setMode(const std::string& path, unsigned mode);

bool runningAsRoot();
// Runs body as a user without root's privileges and gives its result: as root, in a child
// process that has become user and group nobody (body's side effects on memory stay there);
// otherwise right here. What body needs must be reachable by that user.
bool asUnprivilegedUser(const std::function<bool()>& body);

// How far the resident memory of a child process (fork) rose above where it stood while body ran
// in it, in bytes: what body really allocated and touched, whatever the rest of the suite did
// before. body's side effects on memory stay in the child.
std::uint64_t peakMemoryRiseOf(const std::function<void()>& body);

// Seconds since the epoch of a local date and time (mktime, daylight saving as the zone says).
std::time_t localTime(int year, int month, int day, int hour, int minute, int second);
void setModificationTime(const std::string& path, std::time_t seconds, long nanoseconds = 0);

bool onSameFileSystem(const std::string& a, const std::string& b);
// Entry names in the order the directory enumeration returns them, without "." and "..".
std::vector<std::string> namesInEnumerationOrder(const std::string& folder);

// Limits the size of files this process writes, with SIGXFSZ ignored so that exceeding the limit
// is a write error (EFBIG) instead of the end of the process. Restores both when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t oldSoft_ = 0;
    std::uint64_t oldHard_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

// Sets the local time zone (a POSIX TZ text) for the life of the object.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone);
    ~LocalTimeZone();
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    bool hadZone_ = false;
    std::string oldZone_;
};

} // namespace pelmorra::test
