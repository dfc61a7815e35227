// The file-system layer on POSIX (Linux): Windows file semantics over a case-sensitive file system.
#include "platform/FileSystem.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmorra::fs {

namespace {

// strerror_r comes in a GNU and an XSI flavour; these two overloads take whichever is declared.
[[maybe_unused]] const char* reasonText(int /*xsiResult*/, const char* buffer)
{
    return buffer;
}
[[maybe_unused]] const char* reasonText(const char* gnuResult, const char* /*buffer*/)
{
    return gnuResult;
}

std::string systemReason(int error)
{
    std::array<char, 256> buffer{};
    return reasonText(strerror_r(error, buffer.data(), buffer.size()), buffer.data());
}

Error fileError(std::string_view action, std::string_view path, int error)
{
    std::string text(action);
    text += " \"";
    text += path;
    text += "\": ";
    text += systemReason(error);
    return Error(text);
}

bool isDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

struct DirectoryCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

Directory openDirectory(const std::string& folder)
{
    return Directory(::opendir(folder.empty() ? "." : folder.c_str()));
}

bool entryExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The real spelling of the first entry of folder whose name equals name ignoring case.
std::optional<std::string> findIgnoringCase(const std::string& folder, std::string_view name)
{
    Directory dir = openDirectory(folder);
    if (!dir)
        return std::nullopt;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isDotOrDotDot(entry->d_name) && text::equalIgnoringCase(entry->d_name, name))
            return std::string(entry->d_name);
    }
    return std::nullopt;
}

std::optional<struct stat> statOf(fs::Resolved path)
{
    struct stat info {};
    if (::stat(std::string(path.path).c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

std::optional<struct stat> statOf(std::string_view path)
{
    return statOf(fs::Resolved{resolve(path)});
}

std::optional<std::tm> localTimeOf(const struct timespec& time)
{
    std::tm local{};
    const std::time_t seconds = time.tv_sec;
    if (::localtime_r(&seconds, &local) == nullptr)
        return std::nullopt;
    return local;
}

// Best effort: makes new directory entries durable. Some file systems refuse fsync on folders.
void syncFolder(const std::string& folder)
{
    const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}

void syncFolderOf(const std::string& path)
{
    syncFolder(paths::folderPart(path));
}

// A regular file opened through its descriptor, or why not.
struct RegularFile {
    int handle = -1;
    int error = 0;       // the system's code when handle is -1
    bool opened = false; // the path could be opened (it then named no regular file)
    struct stat info {};
};

// Opens the path with the access flags, never blocking on a FIFO, and keeps the descriptor only
// when it names a regular file: a folder gives EISDIR, anything else EINVAL.
RegularFile openRegularFile(const std::string& real, int access)
{
    RegularFile file;
    const int handle = ::open(real.c_str(), access | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        file.error = errno;
        return file;
    }
    file.opened = true;
    if (::fstat(handle, &file.info) != 0)
        file.error = errno;
    else if (S_ISDIR(file.info.st_mode))
        file.error = EISDIR;
    else if (!S_ISREG(file.info.st_mode))
        file.error = EINVAL;
    if (file.error != 0)
        ::close(handle);
    else
        file.handle = handle;
    return file;
}

bool writeAll(int handle, const std::uint8_t* data, std::size_t size, int& error)
{
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (written == 0) {
            error = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies a regular file to a new target on another file system, keeping its permission bits and
// times, under a temporary name that becomes the target's only once the copy is complete and on
// the disk; only then is the source deleted. On any failure the copy is removed again and the
// source stays. 0 or the system's error number (EEXIST: the target's name was taken meanwhile);
// a failure to write the copy is thrown.
int moveAcrossFileSystems(const std::string& source, const std::string& target)
{
    const RegularFile from = openRegularFile(source, O_RDONLY);
    if (from.handle < 0)
        return from.error;
    int error = 0;
    try {
        NewFile copy(target);
        std::vector<std::uint8_t> buffer(1 << 16);
        for (;;) {
            const ssize_t got = ::read(from.handle, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0)
                break;
            copy.write(buffer.data(), static_cast<std::size_t>(got));
        }
        if (error == 0) {
            copy.copyAttributes(source);
            copy.sync();
            if (!copy.publish(target))
                error = EEXIST;
            else if (::unlink(source.c_str()) != 0) {
                error = errno;
                ::unlink(copy.path().c_str());
            }
        }
    } catch (...) {
        ::close(from.handle);
        throw;
    }
    ::close(from.handle);
    return error;
}

// Renames without ever replacing target; 0 or the system's error number.
int renameWithoutReplacing(const std::string& source, const std::string& target, bool isFolder)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return error;
    // The file system does not know RENAME_NOREPLACE: a hard link cannot replace anything either.
    if (!isFolder) {
        if (::link(source.c_str(), target.c_str()) == 0) {
            if (::unlink(source.c_str()) == 0)
                return 0;
            const int unlinkError = errno;
            ::unlink(target.c_str());
            return unlinkError;
        }
        if (errno == EEXIST || errno == EXDEV || errno == ENOENT)
            return errno;
    }
    // Neither is available (folders, file systems without hard links): check, then rename.
    if (entryExists(target))
        return EEXIST;
    return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::string resolve(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(paths::kSeparator, start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }

    const bool absolute = !path.empty() && path.front() == paths::kSeparator;
    std::string result = absolute ? std::string(1, paths::kSeparator) : std::string();
    const std::string asGiven = [&] {
        std::string joined = result;
        for (std::string_view part : parts) {
            if (!joined.empty() && !paths::endsWithSeparator(joined))
                joined += paths::kSeparator;
            joined += part;
        }
        return joined;
    }();
    // The usual case: the path exists exactly as spelt.
    bool searching = !asGiven.empty() && !entryExists(asGiven);
    // The folder above the last name, when there is one.
    const std::size_t lastSeparator = asGiven.rfind(paths::kSeparator);
    const bool hasFolder = lastSeparator != std::string::npos && lastSeparator + 1 < asGiven.size();
    const std::string lastFolder = !hasFolder           ? std::string()
                                   : lastSeparator == 0 ? std::string(1, paths::kSeparator)
                                                        : asGiven.substr(0, lastSeparator);
    if (!searching) {
        result = asGiven;
    } else if (hasFolder && entryExists(lastFolder)) {
        // The usual miss: the folder is spelt right and only the name is new or spelt otherwise.
        result = asGiven;
        if (const auto real = findIgnoringCase(lastFolder, std::string_view(asGiven).substr(lastSeparator + 1)))
            result.replace(lastSeparator + 1, std::string::npos, *real);
    } else {
        for (std::string_view part : parts) {
            const std::string folder = result;
            if (!result.empty() && !paths::endsWithSeparator(result))
                result += paths::kSeparator;
            const std::size_t nameStart = result.size();
            result += part;
            if (searching && !entryExists(result)) {
                if (const auto real = findIgnoringCase(folder, part))
                    result.replace(nameStart, std::string::npos, *real);
                else
                    searching = false; // nothing below a missing entry exists
            }
        }
    }
    if (paths::endsWithSeparator(path) && !paths::endsWithSeparator(result))
        result += paths::kSeparator;
    return result;
}

std::string systemErrorText(int error)
{
    return systemReason(error);
}

std::optional<FileIdentity> identityOf(std::string_view path)
{
    struct stat info {};
    if (::lstat(resolve(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

HeldFile::~HeldFile()
{
    if (handle_ >= 0)
        ::close(handle_);
}

bool HeldFile::isAt(std::string_view path) const
{
    return handle_ >= 0 && identityOf(path) == identity_;
}

namespace {
// A second descriptor of an open file, for a HeldFile; -1 when there is none.
int duplicate(int handle)
{
    return handle < 0 ? -1 : ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
}
} // namespace

bool InputFile::tryClaim() const
{
    if (handle_ < 0)
        return false;
    // A file system that knows no such locks (some network shares) claims nothing: the file is
    // this reader's as before.
    return ::flock(handle_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

std::shared_ptr<const HeldFile> InputFile::hold() const
{
    return std::shared_ptr<const HeldFile>(new HeldFile(duplicate(handle_), identity_));
}

bool fileExists(Resolved path)
{
    const auto info = statOf(path);
    return info && S_ISREG(info->st_mode);
}

std::optional<std::uint64_t> fileSize(std::string_view path)
{
    const auto info = statOf(path);
    if (!info || !S_ISREG(info->st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info->st_size);
}

bool entryExists(std::string_view path)
{
    return entryExists(resolve(path));
}

bool directoryExists(std::string_view path)
{
    const auto info = statOf(path);
    return info && S_ISDIR(info->st_mode);
}

bool directoryWritable(std::string_view path)
{
    const std::string resolved = resolve(path);
    return directoryExists(resolved) && ::access(resolved.c_str(), W_OK | X_OK) == 0;
}

bool createDirectories(std::string_view path)
{
    namespace stdfs = std::filesystem;
    const stdfs::path real(resolve(path));
    // Wine expects a link at <prefix>/dosdevices/x:; a folder made there would stand in for the
    // drive. A missing drive entry is a missing drive: nothing below it can be made.
    stdfs::path above;
    for (const stdfs::path& part : real) {
        const std::string name = part.string();
        if (name.size() == 2 && name[1] == ':' && above.filename() == "dosdevices" &&
            !entryExists((above / part).string()))
            return false;
        above /= part;
    }
    std::error_code ignored;
    stdfs::create_directories(real, ignored);
    return directoryExists(path);
}

namespace {

// Moves the existing entry without replacing anything; 0 or the system's error number.
int moveWithoutReplacing(const std::string& source, const std::string& target, const struct stat& info)
{
    if (entryExists(target))
        return EEXIST;
    int error = renameWithoutReplacing(source, target, S_ISDIR(info.st_mode));
    if (error == EXDEV && S_ISREG(info.st_mode))
        error = moveAcrossFileSystems(source, target);
    return error;
}

} // namespace

void moveFileOrThrow(std::string_view from, std::string_view to)
{
    if (!moveIfFree(from, to)) {
        const std::string target = resolve(to);
        throw fileError("Cannot move \"" + resolve(from) + "\" to", target, EEXIST);
    }
}

bool moveIfFree(std::string_view from, Resolved to)
{
    const std::string source = resolve(from);
    const std::string target(to.path);
    struct stat info {};
    if (::lstat(source.c_str(), &info) != 0)
        throw fileError("Cannot move", source, errno);
    const int error = moveWithoutReplacing(source, target, info);
    if (error == EEXIST)
        return false;
    if (error != 0)
        throw fileError("Cannot move \"" + source + "\" to", target, error);
    return true;
}

bool deleteFile(Resolved path)
{
    const std::string real(path.path);
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
        return false; // the read-only attribute
    return ::unlink(real.c_str()) == 0;
}

namespace {
// The real spelling of a file that may go from its folder (deleted, or moved to the trash); throws,
// saying what could not be done (`action`) and why, for a missing file, a folder or a read-only
// file (`readOnly` is said of that one).
std::string leavingFile(std::string_view path, const std::string& action, const std::string& readOnly)
{
    const std::string real = resolve(path);
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0)
        throw fileError(action, path, errno);
    if (S_ISDIR(info.st_mode))
        throw fileError(action, path, EISDIR);
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
        throw Error(readOnly);
    return real;
}
} // namespace

void deleteFileOrThrow(std::string_view path)
{
    const std::string real =
        leavingFile(path, "Cannot delete", "Cannot delete \"" + std::string(path) + "\": the file is read-only.");
    if (::unlink(real.c_str()) != 0)
        throw fileError("Cannot delete", path, errno);
}

// TrashQt.cpp: the desktop's trash as Qt implements it. False when the file was not moved.
bool moveIntoTrash(const std::string& path);

void moveToTrashOrThrow(std::string_view path)
{
    const std::string real =
        leavingFile(path, "Cannot move to the trash",
                    "Cannot move \"" + std::string(path) + "\" to the trash: the file is read-only.");
    if (!moveIntoTrash(real))
        throw Error("Cannot move \"" + std::string(path) + "\" to the trash: the desktop has no trash for it.");
}

bool removeOwnFile(std::string_view path)
{
    const std::string real = resolve(path);
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return ::unlink(real.c_str()) == 0;
}

std::optional<DosDateTime> modificationStamp(std::string_view path, bool exactSecond)
{
    const auto info = statOf(path);
    if (!info || !S_ISREG(info->st_mode))
        return std::nullopt;
    const auto local = localTimeOf(info->st_mtim);
    if (!local)
        return std::nullopt;
    const int year = local->tm_year + 1900;
    if (year < 1980 || year > 2107)
        return std::nullopt;
    int second = std::min(local->tm_sec, 59); // a leap second counts as 59
    if (!exactSecond)
        second = second / 2 * 2;
    return DosDateTime{year, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, second};
}

std::optional<LocalDate> modificationDate(std::string_view path)
{
    const auto info = statOf(path);
    if (!info)
        return std::nullopt;
    const auto local = localTimeOf(info->st_mtim);
    if (!local)
        return std::nullopt;
    return LocalDate{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

bool copyModificationTime(std::string_view source, std::string_view target)
{
    const auto info = statOf(source);
    if (!info)
        return false;
    std::array<struct timespec, 2> times{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = info->st_mtim;
    return ::utimensat(AT_FDCWD, resolve(target).c_str(), times.data(), 0) == 0;
}

std::vector<std::string> listMatching(std::string_view mask)
{
    const std::string folder = paths::folderPart(mask);
    const std::string pattern = paths::namePart(mask);
    std::vector<std::string> entries;
    Directory dir = openDirectory(resolve(folder));
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isDotOrDotDot(entry->d_name) && wildcardMatch(pattern, entry->d_name))
            entries.push_back(folder + entry->d_name);
    }
    return entries;
}

std::string entryNames(std::string_view folder)
{
    std::string names;
    Directory dir = openDirectory(resolve(folder));
    if (!dir)
        return names;
    // Growing the text step by step would copy it and map fresh memory at every step.
    struct stat info {};
    if (::fstat(::dirfd(dir.get()), &info) == 0 && info.st_size > 0)
        names.reserve(static_cast<std::size_t>(info.st_size));
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isDotOrDotDot(entry->d_name))
            names.append(entry->d_name).push_back('\0');
    }
    return names;
}

InputFile::InputFile(std::string_view path) : path_(path)
{
    const RegularFile file = openRegularFile(resolve(path), O_RDONLY);
    if (file.handle < 0)
        throw fileError(file.opened ? "Cannot read" : "Cannot open", path_, file.error);
    handle_ = file.handle;
    size_ = static_cast<std::uint64_t>(file.info.st_size);
    identity_ =
        FileIdentity{static_cast<std::uint64_t>(file.info.st_dev), static_cast<std::uint64_t>(file.info.st_ino)};
}

InputFile::InputFile(InputFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)), size_(other.size_),
      identity_(other.identity_)
{}

InputFile::~InputFile()
{
    if (handle_ >= 0)
        ::close(handle_);
}

std::size_t InputFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t length, int& error) const noexcept
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(handle_, into + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return 0;
        }
        if (got == 0)
            break; // the end of the file
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void rewriteFile(std::string_view path, const std::uint8_t* data, std::size_t size)
{
    const RegularFile file = openRegularFile(resolve(path), O_WRONLY);
    if (file.handle < 0)
        throw fileError("Cannot write", path, file.error);
    int error = 0;
    if ((file.info.st_mode & S_IWUSR) == 0)
        error = EACCES;
    else if (writeAll(file.handle, data, size, error)) {
        // Only now that the new content is in place is the rest of the old one cut off.
        if (::ftruncate(file.handle, static_cast<off_t>(size)) != 0 || ::fsync(file.handle) != 0)
            error = errno;
    }
    if (::close(file.handle) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw fileError("Cannot write", path, error);
}

void flushToDisk(std::string_view path)
{
    flushFileToDisk(path);
    syncFolderOf(resolve(path));
}

void flushFileToDisk(std::string_view path)
{
    // Flushing works through any descriptor of the file; reading is all this one needs.
    const RegularFile file = openRegularFile(resolve(path), O_RDONLY);
    int error = file.error;
    while (error == 0 && ::fsync(file.handle) != 0) {
        if (errno != EINTR)
            error = errno;
    }
    if (file.handle >= 0)
        ::close(file.handle);
    if (error != 0)
        throw fileError("Cannot flush", path, error);
}

void flushFolderToDisk(std::string_view folder)
{
    syncFolder(resolve(folder));
}

void OutputFile::open(const std::string& real)
{
    // O_NONBLOCK keeps a FIFO at the path from blocking the open; only a regular file is accepted.
    const int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
    handle_ = ::open(real.c_str(), flags | O_CREAT | O_EXCL, 0666);
    created_ = handle_ >= 0;
    if (handle_ < 0 && errno == EEXIST)
        handle_ = ::open(real.c_str(), flags); // truncated below, once it is known to be writable
    if (handle_ < 0)
        throw fileError("Cannot create", path_, errno);
    struct stat info {};
    int error = 0;
    if (::fstat(handle_, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (!created_ && (info.st_mode & S_IWUSR) == 0)
        error = EACCES; // the read-only attribute holds for every user, root too
    else if (!created_ && ::ftruncate(handle_, 0) != 0)
        error = errno;
    else if (const int status = ::fcntl(handle_, F_GETFL);
             status < 0 || ::fcntl(handle_, F_SETFL, status & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(handle_);
        handle_ = -1;
        throw fileError("Cannot create", path_, error);
    }
}

OutputFile::~OutputFile()
{
    if (handle_ >= 0)
        ::close(handle_);
}

void OutputFile::write(const std::uint8_t* data, std::size_t size)
{
    int error = EBADF;
    if (handle_ < 0 || !writeAll(handle_, data, size, error))
        throw fileError("Cannot write", path_, error);
}

void OutputFile::sync()
{
    if (handle_ < 0)
        throw fileError("Cannot flush", path_, EBADF);
    while (::fsync(handle_) != 0) {
        if (errno != EINTR)
            throw fileError("Cannot flush", path_, errno);
    }
    if (created_)
        syncFolderOf(resolve(path_));
}

void OutputFile::close()
{
    if (handle_ < 0)
        return;
    const int handle = handle_;
    handle_ = -1;
    // On Linux the descriptor is released even when close reports EINTR.
    if (::close(handle) != 0 && errno != EINTR)
        throw fileError("Cannot close", path_, errno);
}

namespace {

constexpr std::string_view kTemporaryPrefix = ".pelmorra-";
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string temporaryName()
{
    static std::atomic<unsigned long> counter{0};
    return std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           std::string(kTemporarySuffix);
}

bool isTemporaryName(std::string_view name)
{
    return name.size() > kTemporaryPrefix.size() + kTemporarySuffix.size() && name.starts_with(kTemporaryPrefix) &&
           name.ends_with(kTemporarySuffix);
}

FileIdentity identityOf(const struct stat& info)
{
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

NewFile::NewFile(std::string_view name) : shownName_(name)
{
    // Only the folder is resolved: the name itself may not exist yet, and its spelling is publish's.
    const std::string folder = resolve(paths::folderPart(name));
    int error = 0;
    // A few tries: a name of a crashed process with our number may still lie there.
    for (int attempt = 0; attempt < 100 && handle_ < 0; ++attempt) {
        path_ = folder + temporaryName();
        const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0) {
            error = errno;
            if (error != EEXIST)
                break;
            continue;
        }
        struct stat info {};
        // The lock tells removeAbandonedFiles that the file is being written.
        if (::flock(file, LOCK_EX) != 0 || ::fstat(file, &info) != 0) {
            error = errno;
            ::close(file);
            ::unlink(path_.c_str());
            throw fileError("Cannot create", shownName_, error);
        }
        // Another program's clean-up may have found the file before it was locked, and removed it:
        // the name must still be this file, or the next name is tried.
        struct stat named {};
        if (::lstat(path_.c_str(), &named) != 0 || !(identityOf(named) == identityOf(info))) {
            ::close(file);
            error = ENOENT;
            continue;
        }
        handle_ = file;
        identity_ = identityOf(info);
    }
    if (handle_ < 0)
        throw fileError("Cannot create", shownName_, error);
    held_ = std::shared_ptr<const HeldFile>(new HeldFile(duplicate(handle_), identity_));
}

NewFile::~NewFile()
{
    if (!published_ && !path_.empty()) {
        ::unlink(path_.c_str()); // while still locked: nobody else removes it
    }
    if (handle_ >= 0)
        ::close(handle_);
}

void NewFile::write(const std::uint8_t* data, std::size_t size)
{
    int error = EBADF;
    if (handle_ < 0 || !writeAll(handle_, data, size, error))
        throw fileError("Cannot write", shownName_, error);
}

bool NewFile::copyModificationTime(std::string_view source)
{
    const auto info = statOf(source);
    if (!info || handle_ < 0)
        return false;
    std::array<struct timespec, 2> times{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = info->st_mtim;
    return ::futimens(handle_, times.data()) == 0;
}

void NewFile::copyAttributes(std::string_view source)
{
    const auto info = statOf(source);
    if (!info)
        throw fileError("Cannot read", source, errno);
    const std::array<struct timespec, 2> times{info->st_atim, info->st_mtim};
    if (handle_ < 0 || ::fchmod(handle_, info->st_mode & 0777) != 0 || ::futimens(handle_, times.data()) != 0)
        throw fileError("Cannot write", shownName_, handle_ < 0 ? EBADF : errno);
}

void NewFile::sync()
{
    if (handle_ < 0)
        throw fileError("Cannot flush", shownName_, EBADF);
    while (::fsync(handle_) != 0) {
        if (errno != EINTR)
            throw fileError("Cannot flush", shownName_, errno);
    }
}

std::shared_ptr<const HeldFile> NewFile::hold() const
{
    if (!held_)
        throw fileError("Cannot write", shownName_, EBADF);
    return held_;
}

bool NewFile::publishAs(const std::string& spelt, std::string_view name)
{
    if (published_ || handle_ < 0)
        throw fileError("Cannot create", name, EBADF);
    // The name goes in the temporary file's folder, also when the name was spelt otherwise.
    const std::string target = paths::folderPart(path_) + paths::namePart(spelt);
    // Renamed while still locked, so that nobody takes the temporary file for an abandoned one.
    const int error = renameWithoutReplacing(path_, target, false);
    if (error == EEXIST)
        return false;
    if (error != 0)
        throw fileError("Cannot create", name, error);
    published_ = true;
    const std::string temporary = std::exchange(path_, target);
    const int handle = std::exchange(handle_, -1);
    // Linux releases the descriptor even when close reports EINTR; any other failure may mean
    // lost data, so the name is taken back: it must not stand for an incomplete file.
    if (::close(handle) != 0 && errno != EINTR) {
        const int closeError = errno;
        ::unlink(path_.c_str());
        throw fileError("Cannot close", name, closeError);
    }
    return true;
}

namespace {
// Removes the entry of the folder (its real spelling, ending in the separator or empty) when it is
// a temporary file of NewFile that nobody writes any more. Whether it was removed.
bool removeAbandoned(const std::string& prefix, std::string_view name)
{
    if (!isTemporaryName(name))
        return false;
    const std::string path = prefix + std::string(name);
    const int handle = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat opened {};
    struct stat named {};
    // Unlocked means nobody writes it any more; the name must still be that same file.
    const bool abandoned = ::fstat(handle, &opened) == 0 && S_ISREG(opened.st_mode) &&
                           ::flock(handle, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                           identityOf(named) == identityOf(opened) && ::unlink(path.c_str()) == 0;
    ::close(handle);
    return abandoned;
}

std::string folderPrefix(std::string_view folder)
{
    const std::string real = resolve(folder);
    return real.empty() ? real : paths::withTrailingSeparator(real);
}
} // namespace

void removeAbandonedFiles(std::string_view folder)
{
    const std::string prefix = folderPrefix(folder);
    Directory dir = openDirectory(prefix);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get()))
        removeAbandoned(prefix, entry->d_name);
}

bool removeIfAbandoned(std::string_view folder, std::string_view name)
{
    // Most names are no temporary ones: they cost no look at the folder.
    return isTemporaryName(name) && removeAbandoned(folderPrefix(folder), name);
}

} // namespace pelmorra::fs
