// The file-system layer on Windows: wide-character Win32 calls on long paths ("\\?\"), with the
// program's UTF-8 paths at the interface. Every file is opened sharing reading, writing and
// deletion, so that a file the program holds open never stops another program from renaming or
// deleting it.
#include "platform/FileSystem.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WideText.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace pelmorra::fs {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ERROR_DIRECTORY_NOT_SUPPORTED, "An operation is not supported on a directory" (Windows 8 on): what
// a folder gives where a file is wanted. Where the system has no words for it, its number is shown.
constexpr DWORD kIsAFolder = 336;
// Claims and the mark of a file being written are locks on one byte far beyond any end of file:
// Windows locks are mandatory, and one on the data would stop other programs from reading it.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;
// FileDispositionInfoEx (Windows 10 on), which the MinGW headers hide behind a version they never
// reach.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
// The longest piece one ReadFile or WriteFile call moves.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

HANDLE asHandle(NativeHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

NativeHandle asNative(HANDLE handle)
{
    return reinterpret_cast<NativeHandle>(handle);
}

// The path as the file functions take it: absolute, "." and ".." taken out by the system's rules,
// and with the prefix that lifts the length limit ("\\?\C:\..." or "\\?\UNC\server\share\...").
std::wstring systemPath(std::string_view path)
{
    return wide::longPath(path.empty() ? std::string_view(".") : path);
}

std::string systemReason(DWORD error)
{
    wchar_t buffer[512];
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                          buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    if (length == 0)
        return "system error " + std::to_string(error);
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.remove_suffix(1);
    return wide::toUtf8(text);
}

Error fileError(std::string_view action, std::string_view path, DWORD error)
{
    std::string text(action);
    text += " \"";
    text += path;
    text += "\": ";
    text += systemReason(error);
    return Error(text);
}

// Closes a handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle()
    {
        if (valid())
            ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle)
    {
        if (valid())
            ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_;
};

HANDLE openFile(const std::string& real, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return ::CreateFileW(systemPath(real).c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
}

// An empty path names nothing, as on POSIX (systemPath would make it the current folder).
DWORD attributesOf(const std::string& real)
{
    if (real.empty())
        return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(systemPath(real).c_str());
}

bool isFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows says "access denied" where a folder is opened as a file; the program says what it is.
DWORD openError(const std::string& real)
{
    const DWORD error = ::GetLastError();
    return error == ERROR_ACCESS_DENIED && isFolder(attributesOf(real)) ? kIsAFolder : error;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return FileIdentity{info.dwVolumeSerialNumber,
                        std::uint64_t{info.nFileIndexHigh} << 32 | std::uint64_t{info.nFileIndexLow}};
}

std::uint64_t sizeOf(DWORD high, DWORD low)
{
    return std::uint64_t{high} << 32 | low;
}

// Whether the entry is a link to another (a symbolic link or a junction), which the functions that
// do not follow links leave alone. Other reparse points (files of a cloud drive, say) are files.
bool isLink(HANDLE handle, DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return true;
    return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

// What the system tells of an entry (a link followed to what it names).
struct EntryInfo {
    DWORD attributes = 0;
    FILETIME lastAccess{};
    FILETIME lastWrite{};
    std::uint64_t size = 0;

    bool folder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool file() const { return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0; }
};

std::optional<EntryInfo> statOf(Resolved path)
{
    if (path.path.empty())
        return std::nullopt; // names nothing, as on POSIX
    const std::wstring wide = systemPath(path.path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // These are the link's own; what it names is opened for its.
        const Handle named(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!named.valid() || !::GetFileInformationByHandle(named.get(), &info))
            return std::nullopt;
        return EntryInfo{info.dwFileAttributes, info.ftLastAccessTime, info.ftLastWriteTime,
                         sizeOf(info.nFileSizeHigh, info.nFileSizeLow)};
    }
    return EntryInfo{data.dwFileAttributes, data.ftLastAccessTime, data.ftLastWriteTime,
                     sizeOf(data.nFileSizeHigh, data.nFileSizeLow)};
}

std::optional<EntryInfo> statOf(std::string_view path)
{
    return statOf(Resolved{resolve(path)});
}

// The local time of a file time, by the rule of the local zone for that date (as the file manager
// shows it), not by today's offset from UTC as FileTimeToLocalFileTime would take it.
std::optional<SYSTEMTIME> localTimeOf(const FILETIME& time)
{
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&time, &utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return std::nullopt;
    return local;
}

// Best effort: makes new folder entries durable. Not every file system flushes a folder.
void flushFolder(const std::string& folder)
{
    const Handle handle(
        openFile(folder.empty() ? "." : folder, GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    if (handle.valid())
        ::FlushFileBuffers(handle.get());
}

// Windows refuses to open a read-only file for writing, but a system that keeps the attribute as
// permission bits (Wine) lets an administrator through; the attribute is to hold for every user.
bool readOnly(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool writeAll(HANDLE handle, const std::uint8_t* data, std::size_t size, DWORD& error)
{
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(handle, data, static_cast<DWORD>(std::min(size, kLargestTransfer)), &written, nullptr)) {
            error = ::GetLastError();
            return false;
        }
        if (written == 0) {
            error = ERROR_DISK_FULL;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool lockFarByte(HANDLE handle, DWORD flags)
{
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(kLockOffset);
    where.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
    return ::LockFileEx(handle, flags, 0, 1, 0, &where) != 0;
}

// A second handle of an open file, for a HeldFile; -1 when there is none. Both are one open file
// to the system: a lock taken through one lasts until the last of them is closed.
NativeHandle duplicate(NativeHandle handle)
{
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (handle == -1 || !::DuplicateHandle(::GetCurrentProcess(), asHandle(handle), ::GetCurrentProcess(), &copy, 0,
                                           FALSE, DUPLICATE_SAME_ACCESS))
        return -1;
    return asNative(copy);
}

// Marks an open file (opened with DELETE access) for deletion: at once where the file system
// lets the name go while handles are open, otherwise once the last handle is closed. The
// read-only attribute is taken off first, which the file would refuse deletion for.
bool deleteOpenFile(HANDLE handle)
{
    FILE_DISPOSITION_INFO_EX at_once{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                                     FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE};
    if (::SetFileInformationByHandle(handle, kFileDispositionInfoEx, &at_once, sizeof at_once))
        return true;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
    FILE_DISPOSITION_INFO onClose{TRUE};
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &onClose, sizeof onClose) != 0;
}

bool isDotOrDotDot(const wchar_t* name)
{
    return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

// Calls visit with the name of every entry of the folder, "." and ".." left out, in the order the
// enumeration gives them. False when the folder cannot be read (missing, or no folder).
template <typename Visit>
bool forEachEntry(const std::string& folder, Visit visit)
{
    std::wstring pattern = systemPath(folder.empty() ? "." : folder);
    if (!pattern.ends_with(L'\\'))
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do {
        if (!isDotOrDotDot(entry.cFileName))
            visit(entry.cFileName);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return true;
}

// The real spelling of the entry the path names; nothing when there is none. Windows finds a name
// in any letter case, and the entry it finds tells how it is spelt.
std::optional<std::string> realName(const std::string& path)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE find =
        ::FindFirstFileExW(systemPath(path).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return std::nullopt;
    ::FindClose(find);
    return wide::toUtf8(entry.cFileName);
}

// Characters that FindFirstFile takes for wildcards; no name holds one.
bool hasWildcard(std::string_view name)
{
    return name.find_first_of("*?<>\"") != std::string_view::npos;
}

} // namespace

std::string resolve(std::string_view path)
{
    const std::size_t rootSize = paths::rootLength(path);
    std::string result(path.substr(0, rootSize));
    std::replace(result.begin(), result.end(), '/', paths::kSeparator);
    bool searching = true;
    std::size_t start = rootSize;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !paths::isSeparator(path[end]))
            ++end;
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (!result.empty() && !paths::endsWithSeparator(result))
            result += paths::kSeparator;
        const std::size_t nameStart = result.size();
        result += part;
        // "." and ".." are no names: the system reads them when the path is used.
        if (!searching || part == "." || part == "..")
            continue;
        const auto real = hasWildcard(part) ? std::nullopt : realName(result);
        if (real)
            result.replace(nameStart, std::string::npos, *real);
        else
            searching = false; // nothing below a missing entry exists
    }
    if (paths::endsWithSeparator(path) && !paths::endsWithSeparator(result))
        result += paths::kSeparator;
    return result;
}

std::string systemErrorText(int error)
{
    return systemReason(static_cast<DWORD>(error));
}

namespace {
// What the system says of the regular file at the path (a link is not followed); nothing when no
// regular file is there.
std::optional<BY_HANDLE_FILE_INFORMATION> regularFileInfo(std::string_view path)
{
    const Handle handle(openFile(resolve(path), FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || isLink(handle.get(), info.dwFileAttributes))
        return std::nullopt;
    return info;
}

std::uint64_t ticksOf(const FILETIME& time)
{
    return std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

// What a HeldFile of the open file keeps of it: a handle of its own (-1 when `keepOpen` is false),
// its identity (as it was opened: Wine gives a renamed open file's volume as 0), and its length and
// modification time now.
struct Taken {
    NativeHandle kept;
    FileIdentity identity;
    std::uint64_t size;
    std::uint64_t modified;
};
Taken takenNow(NativeHandle handle, FileIdentity identity, bool keepOpen);
} // namespace

std::optional<FileIdentity> identityOf(std::string_view path)
{
    const auto info = regularFileInfo(path);
    if (!info)
        return std::nullopt;
    return identityOf(*info);
}

HeldFile::~HeldFile()
{
    if (handle_ != -1)
        ::CloseHandle(asHandle(handle_));
}

// A file system may give the identity of a file deleted meanwhile to a new one (FAT, or the
// inode numbers of Wine's Unix files) where no handle keeps it: the new file then differs in
// length or modification time. A time of 0 is never taken from a file: such a hold shows nowhere.
bool HeldFile::isAt(std::string_view path) const
{
    const auto info = regularFileInfo(path);
    return modified_ != 0 && info && identityOf(*info) == identity_ &&
           sizeOf(info->nFileSizeHigh, info->nFileSizeLow) == size_ && ticksOf(info->ftLastWriteTime) == modified_;
}

namespace {
Taken takenNow(NativeHandle handle, FileIdentity identity, bool keepOpen)
{
    BY_HANDLE_FILE_INFORMATION info{};
    const NativeHandle kept = keepOpen ? duplicate(handle) : -1;
    if (handle == -1 || (keepOpen && kept == -1) || !::GetFileInformationByHandle(asHandle(handle), &info))
        return {kept, FileIdentity{}, 0, 0};
    return {kept, identity, sizeOf(info.nFileSizeHigh, info.nFileSizeLow), ticksOf(info.ftLastWriteTime)};
}
} // namespace

bool InputFile::tryClaim() const
{
    if (handle_ == -1)
        return false;
    if (lockFarByte(asHandle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY))
        return true;
    // A file system that knows no such locks (some network shares) claims nothing: the file is
    // this reader's as before.
    return ::GetLastError() != ERROR_LOCK_VIOLATION;
}

std::shared_ptr<const HeldFile> InputFile::hold() const
{
    // Kept open: the claim lasts as long as the hold.
    const Taken now = takenNow(handle_, identity_, true);
    return std::shared_ptr<const HeldFile>(new HeldFile(now.kept, now.identity, now.size, now.modified));
}

bool fileExists(Resolved path)
{
    const auto info = statOf(path);
    return info && info->file();
}

std::optional<std::uint64_t> fileSize(std::string_view path)
{
    const auto info = statOf(path);
    if (!info || !info->file())
        return std::nullopt;
    return info->size;
}

bool entryExists(std::string_view path)
{
    return attributesOf(resolve(path)) != INVALID_FILE_ATTRIBUTES;
}

bool directoryExists(std::string_view path)
{
    const auto info = statOf(path);
    return info && info->folder();
}

bool directoryWritable(std::string_view path)
{
    // Opening the folder for adding files is the system's own check of its access rules. An empty
    // path names no folder.
    if (path.empty())
        return false;
    const Handle folder(openFile(resolve(path), FILE_ADD_FILE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    BY_HANDLE_FILE_INFORMATION info{};
    return folder.valid() && ::GetFileInformationByHandle(folder.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool createDirectories(std::string_view path)
{
    const std::string real = resolve(path);
    const std::size_t rootSize = paths::rootLength(real);
    for (std::size_t end = rootSize; end <= real.size(); ++end) {
        if (end > rootSize && (end == real.size() || paths::isSeparator(real[end])) &&
            !paths::isSeparator(real[end - 1]))
            ::CreateDirectoryW(systemPath(real.substr(0, end)).c_str(), nullptr);
    }
    return isFolder(attributesOf(real));
}

namespace {

bool nameTaken(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// Moves to another volume: the file is copied under a temporary name beside the target, flushed,
// given the name, and only then is the source deleted, so that the name never stands for a partial
// copy (a crash midway leaves a temporary file, which later runs remove). The read-only attribute
// travels with the copy; the source's is lifted for its deletion. 0 or the system's error code.
DWORD moveAcrossVolumes(const std::string& source, const std::string& target, DWORD attributes)
{
    Handle from(openFile(source, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!from.valid())
        return ::GetLastError();
    NewFile copy(target);
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(from.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return ::GetLastError();
        if (got == 0)
            break;
        copy.write(buffer.data(), got);
    }
    copy.copyAttributes(source);
    copy.sync();
    if (!copy.publish(Resolved{target}))
        return ERROR_ALREADY_EXISTS;
    from.reset(INVALID_HANDLE_VALUE);
    const std::wstring sourcePath = systemPath(source);
    const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly)
        ::SetFileAttributesW(sourcePath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (::DeleteFileW(sourcePath.c_str()))
        return 0;
    // The source stays, so the copy goes again: one file, not two.
    const DWORD error = ::GetLastError();
    if (readOnly)
        ::SetFileAttributesW(sourcePath.c_str(), attributes);
    const std::wstring copied = systemPath(target);
    ::SetFileAttributesW(copied.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(copied.c_str());
    return error;
}

// Moves the existing entry without replacing anything: MoveFileExW never replaces a file unless
// told to. 0 or the system's error code.
DWORD moveWithoutReplacing(const std::string& source, const std::string& target, DWORD attributes)
{
    if (attributesOf(target) != INVALID_FILE_ATTRIBUTES)
        return ERROR_ALREADY_EXISTS;
    if (::MoveFileExW(systemPath(source).c_str(), systemPath(target).c_str(), 0))
        return 0;
    const DWORD error = ::GetLastError();
    if (error == ERROR_NOT_SAME_DEVICE && !isFolder(attributes))
        return moveAcrossVolumes(source, target, attributes);
    return error;
}

} // namespace

void moveFileOrThrow(std::string_view from, std::string_view to)
{
    if (!moveIfFree(from, to)) {
        const std::string target = resolve(to);
        throw fileError("Cannot move \"" + resolve(from) + "\" to", target, ERROR_ALREADY_EXISTS);
    }
}

bool moveIfFree(std::string_view from, Resolved to)
{
    const std::string source = resolve(from);
    const std::string target(to.path);
    const DWORD attributes = attributesOf(source);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw fileError("Cannot move", source, ::GetLastError());
    const DWORD error = moveWithoutReplacing(source, target, attributes);
    if (nameTaken(error))
        return false;
    if (error != 0)
        throw fileError("Cannot move \"" + source + "\" to", target, error);
    return true;
}

bool deleteFile(Resolved path)
{
    const std::wstring wide = systemPath(path.path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || isFolder(attributes) || (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
    return ::DeleteFileW(wide.c_str()) != 0;
}

namespace {
// The real spelling of a file that may go from its folder (deleted, or moved to the Recycle Bin);
// throws, saying what could not be done (`action`) and why, for a missing file, a folder or a
// read-only file (`readOnly` is said of that one).
std::string leavingFile(std::string_view path, const std::string& action, const std::string& readOnly)
{
    const std::string real = resolve(path);
    const DWORD attributes = attributesOf(real);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw fileError(action, path, ::GetLastError());
    if (isFolder(attributes))
        throw fileError(action, path, kIsAFolder);
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw Error(readOnly);
    return real;
}
} // namespace

void deleteFileOrThrow(std::string_view path)
{
    const std::string real =
        leavingFile(path, "Cannot delete", "Cannot delete \"" + std::string(path) + "\": the file is read-only.");
    if (!::DeleteFileW(systemPath(real).c_str()))
        throw fileError("Cannot delete", path, ::GetLastError());
}

// TrashWin.cpp: moves the file into the Recycle Bin, never deleting it instead. Empty when it was
// moved, otherwise why not.
std::string moveIntoRecycleBin(const std::string& path);

void moveToTrashOrThrow(std::string_view path)
{
    const std::string real =
        leavingFile(path, "Cannot move to the trash",
                    "Cannot move \"" + std::string(path) + "\" to the trash: the file is read-only.");
    const std::string failure = moveIntoRecycleBin(real);
    if (!failure.empty())
        throw Error("Cannot move \"" + std::string(path) + "\" to the trash: " + failure);
}

bool removeOwnFile(std::string_view path)
{
    const Handle file(openFile(resolve(path), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    return deleteOpenFile(file.get());
}

std::optional<DosDateTime> modificationStamp(std::string_view path, bool exactSecond)
{
    const auto info = statOf(path);
    if (!info || !info->file())
        return std::nullopt;
    const auto local = localTimeOf(info->lastWrite);
    if (!local || local->wYear < 1980 || local->wYear > 2107)
        return std::nullopt;
    int second = local->wSecond;
    if (!exactSecond)
        second = second / 2 * 2;
    return DosDateTime{local->wYear, local->wMonth, local->wDay, local->wHour, local->wMinute, second};
}

std::optional<LocalDate> modificationDate(std::string_view path)
{
    const auto info = statOf(path);
    if (!info)
        return std::nullopt;
    const auto local = localTimeOf(info->lastWrite);
    if (!local)
        return std::nullopt;
    return LocalDate{local->wYear, local->wMonth, local->wDay};
}

bool copyModificationTime(std::string_view source, std::string_view target)
{
    const auto info = statOf(source);
    if (!info)
        return false;
    const Handle file(openFile(resolve(target), FILE_WRITE_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    return file.valid() && ::SetFileTime(file.get(), nullptr, nullptr, &info->lastWrite);
}

std::vector<std::string> listMatching(std::string_view mask)
{
    const std::string folder = paths::folderPart(mask);
    const std::string pattern = paths::namePart(mask);
    std::vector<std::string> entries;
    // The program's own matching, not FindFirstFile's: that one also matches the short names
    // ("*.bmp" finding "Shot.bmpx" through "SHOT~1.BMP").
    forEachEntry(resolve(folder), [&](const wchar_t* name) {
        std::string entry = folder;
        wide::appendUtf8(entry, name);
        if (wildcardMatch(pattern, std::string_view(entry).substr(folder.size())))
            entries.push_back(std::move(entry));
    });
    return entries;
}

std::string entryNames(std::string_view folder)
{
    // Windows tells no folder's length in bytes to take room from: the text grows as it is read.
    std::string names;
    forEachEntry(resolve(folder), [&](const wchar_t* name) {
        wide::appendUtf8(names, name);
        names.push_back('\0');
    });
    return names;
}

InputFile::InputFile(std::string_view path) : path_(path)
{
    const std::string real = resolve(path);
    Handle file(openFile(real, GENERIC_READ, OPEN_EXISTING));
    if (!file.valid()) {
        const DWORD error = openError(real);
        throw fileError(error == kIsAFolder ? "Cannot read" : "Cannot open", path_, error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info))
        throw fileError("Cannot read", path_, ::GetLastError());
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw fileError("Cannot read", path_, ERROR_INVALID_PARAMETER);
    size_ = sizeOf(info.nFileSizeHigh, info.nFileSizeLow);
    identity_ = identityOf(info);
    handle_ = asNative(file.release());
}

InputFile::InputFile(InputFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)), size_(other.size_),
      identity_(other.identity_)
{}

InputFile::~InputFile()
{
    if (handle_ != -1)
        ::CloseHandle(asHandle(handle_));
}

std::size_t InputFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t length, int& error) const noexcept
{
    std::size_t done = 0;
    while (done < length) {
        // An offset of its own for each read: readers on several threads share the handle.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset + done);
        where.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD got = 0;
        if (!::ReadFile(asHandle(handle_), into + done, static_cast<DWORD>(std::min(length - done, kLargestTransfer)),
                        &got, &where)) {
            const DWORD failure = ::GetLastError();
            if (failure == ERROR_HANDLE_EOF)
                break;
            error = static_cast<int>(failure);
            return 0;
        }
        if (got == 0)
            break; // the end of the file
        done += got;
    }
    return done;
}

void rewriteFile(std::string_view path, const std::uint8_t* data, std::size_t size)
{
    const std::string real = resolve(path);
    Handle file(openFile(real, GENERIC_WRITE, OPEN_EXISTING));
    if (!file.valid())
        throw fileError("Cannot write", path, openError(real));
    DWORD error = 0;
    if (readOnly(file.get()))
        error = ERROR_ACCESS_DENIED;
    else if (writeAll(file.get(), data, size, error)) {
        // Only now that the new content is in place is the rest of the old one cut off.
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        if (!::SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end) ||
            !::FlushFileBuffers(file.get()))
            error = ::GetLastError();
    }
    if (!::CloseHandle(file.release()) && error == 0)
        error = ::GetLastError();
    if (error != 0)
        throw fileError("Cannot write", path, error);
}

void flushToDisk(std::string_view path)
{
    flushFileToDisk(path);
    flushFolder(paths::folderPart(resolve(path)));
}

void flushFileToDisk(std::string_view path)
{
    // FlushFileBuffers wants a handle that may write; nothing is written through it.
    const std::string real = resolve(path);
    const Handle file(openFile(real, GENERIC_WRITE, OPEN_EXISTING));
    if (!file.valid())
        throw fileError("Cannot flush", path, openError(real));
    if (!::FlushFileBuffers(file.get()))
        throw fileError("Cannot flush", path, ::GetLastError());
}

void flushFolderToDisk(std::string_view folder)
{
    flushFolder(resolve(folder));
}

void OutputFile::open(const std::string& real)
{
    // OPEN_ALWAYS truncates nothing: an existing file is cut only once it is known to be writable.
    Handle file(openFile(real, GENERIC_WRITE, OPEN_ALWAYS));
    if (!file.valid())
        throw fileError("Cannot create", path_, openError(real));
    created_ = ::GetLastError() != ERROR_ALREADY_EXISTS;
    DWORD error = 0;
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        error = ERROR_INVALID_PARAMETER;
    else if (!created_ && readOnly(file.get()))
        error = ERROR_ACCESS_DENIED;
    else if (!created_ && !::SetEndOfFile(file.get()))
        error = ::GetLastError(); // the new handle stands at the start: this truncates
    if (error != 0)
        throw fileError("Cannot create", path_, error);
    handle_ = asNative(file.release());
}

OutputFile::~OutputFile()
{
    if (handle_ != -1)
        ::CloseHandle(asHandle(handle_));
}

void OutputFile::write(const std::uint8_t* data, std::size_t size)
{
    DWORD error = ERROR_INVALID_HANDLE;
    if (handle_ == -1 || !writeAll(asHandle(handle_), data, size, error))
        throw fileError("Cannot write", path_, error);
}

void OutputFile::sync()
{
    if (handle_ == -1)
        throw fileError("Cannot flush", path_, ERROR_INVALID_HANDLE);
    if (!::FlushFileBuffers(asHandle(handle_)))
        throw fileError("Cannot flush", path_, ::GetLastError());
    if (created_)
        flushFolder(paths::folderPart(resolve(path_)));
}

void OutputFile::close()
{
    if (handle_ == -1)
        return;
    if (!::CloseHandle(asHandle(std::exchange(handle_, -1))))
        throw fileError("Cannot close", path_, ::GetLastError());
}

namespace {

constexpr std::string_view kTemporaryPrefix = ".pelmorra-";
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string temporaryName()
{
    static std::atomic<unsigned long> counter{0};
    return std::string(kTemporaryPrefix) + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter) +
           std::string(kTemporarySuffix);
}

bool isTemporaryName(std::string_view name)
{
    return name.size() > kTemporaryPrefix.size() + kTemporarySuffix.size() && name.starts_with(kTemporaryPrefix) &&
           name.ends_with(kTemporarySuffix);
}

} // namespace

NewFile::NewFile(std::string_view name) : shownName_(name)
{
    // Only the folder is resolved: the name itself may not exist yet, and its spelling is publish's.
    const std::string folder = resolve(paths::folderPart(name));
    Handle file;
    DWORD error = 0;
    BY_HANDLE_FILE_INFORMATION info{};
    // A few tries: a name of a crashed process with our number may still lie there.
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        path_ = folder + temporaryName();
        // DELETE: the file removes itself through this handle when it is never published.
        file.reset(openFile(path_, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW));
        error = file.valid() ? 0 : ::GetLastError();
        if (error != 0 && error != ERROR_FILE_EXISTS)
            break;
        if (!file.valid())
            continue;
        // The lock tells removeAbandonedFiles that the file is being written.
        if (!lockFarByte(file.get(), LOCKFILE_EXCLUSIVE_LOCK) || !::GetFileInformationByHandle(file.get(), &info)) {
            error = ::GetLastError();
            deleteOpenFile(file.get());
            throw fileError("Cannot create", shownName_, error);
        }
        // Another program's clean-up may have found the file before it was locked, and marked it
        // for deletion: then the next name is tried.
        FILE_STANDARD_INFO standard{};
        if (::GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof standard) &&
            standard.DeletePending) {
            file.reset(INVALID_HANDLE_VALUE);
            error = ERROR_FILE_NOT_FOUND;
        }
    }
    if (!file.valid())
        throw fileError("Cannot create", shownName_, error);
    identity_ = identityOf(info);
    handle_ = asNative(file.release());
    const Taken now = takenNow(handle_, identity_, true);
    held_ = std::shared_ptr<const HeldFile>(new HeldFile(now.kept, now.identity, now.size, now.modified));
}

NewFile::~NewFile()
{
    if (handle_ == -1)
        return;
    if (!published_)
        deleteOpenFile(asHandle(handle_)); // while still locked: nobody else removes it
    ::CloseHandle(asHandle(handle_));
}

void NewFile::write(const std::uint8_t* data, std::size_t size)
{
    DWORD error = ERROR_INVALID_HANDLE;
    if (handle_ == -1 || !writeAll(asHandle(handle_), data, size, error))
        throw fileError("Cannot write", shownName_, error);
}

bool NewFile::copyModificationTime(std::string_view source)
{
    const auto info = statOf(source);
    return info && handle_ != -1 && ::SetFileTime(asHandle(handle_), nullptr, nullptr, &info->lastWrite);
}

void NewFile::copyAttributes(std::string_view source)
{
    const auto info = statOf(source);
    if (!info)
        throw fileError("Cannot read", source, ::GetLastError());
    constexpr DWORD kCopied = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO basic{}; // times of 0 stay as they are
    basic.LastAccessTime.LowPart = info->lastAccess.dwLowDateTime;
    basic.LastAccessTime.HighPart = static_cast<LONG>(info->lastAccess.dwHighDateTime);
    basic.LastWriteTime.LowPart = info->lastWrite.dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(info->lastWrite.dwHighDateTime);
    basic.FileAttributes = (info->attributes & kCopied) != 0 ? info->attributes & kCopied : FILE_ATTRIBUTE_NORMAL;
    if (handle_ == -1 || !::SetFileInformationByHandle(asHandle(handle_), FileBasicInfo, &basic, sizeof basic))
        throw fileError("Cannot write", shownName_, handle_ == -1 ? ERROR_INVALID_HANDLE : ::GetLastError());
}

void NewFile::sync()
{
    if (handle_ == -1)
        throw fileError("Cannot flush", shownName_, ERROR_INVALID_HANDLE);
    if (!::FlushFileBuffers(asHandle(handle_)))
        throw fileError("Cannot flush", shownName_, ::GetLastError());
}

std::shared_ptr<const HeldFile> NewFile::hold() const
{
    if (!held_)
        throw fileError("Cannot write", shownName_, ERROR_INVALID_HANDLE);
    return held_;
}

bool NewFile::publishAs(const std::string& spelt, std::string_view name)
{
    if (published_ || handle_ == -1)
        throw fileError("Cannot create", name, ERROR_INVALID_HANDLE);
    // The name goes in the temporary file's folder, also when the name was spelt otherwise.
    const std::string target = paths::folderPart(path_) + paths::namePart(spelt);
    // Renamed while still open and locked, so that nobody takes the temporary file for an
    // abandoned one; the handle shares deletion, which a rename asks for.
    if (!::MoveFileExW(systemPath(path_).c_str(), systemPath(target).c_str(), 0)) {
        const DWORD error = ::GetLastError();
        if (nameTaken(error))
            return false;
        throw fileError("Cannot create", name, error);
    }
    published_ = true;
    path_ = target;
    // Not kept open once it has its name: a program that deletes it and writes another file of
    // that name would otherwise lose that file as this one's last handle closes (Wine, and Windows
    // without POSIX deletion, keep the name until then).
    const Taken now = takenNow(handle_, identity_, false);
    held_ = std::shared_ptr<const HeldFile>(new HeldFile(now.kept, now.identity, now.size, now.modified));
    // A failure to close may mean lost data, so the name is taken back: it must not stand for an
    // incomplete file.
    if (!::CloseHandle(asHandle(std::exchange(handle_, -1)))) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(systemPath(path_).c_str());
        throw fileError("Cannot close", name, error);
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
    const Handle file(
        openFile(prefix + std::string(name), GENERIC_READ | DELETE, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));
    BY_HANDLE_FILE_INFORMATION info{};
    // Unlocked means nobody writes it any more. It goes through this very handle: no other file can
    // have taken the name meanwhile.
    return file.valid() && ::GetFileInformationByHandle(file.get(), &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
           lockFarByte(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY) && deleteOpenFile(file.get());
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
    forEachEntry(prefix, [&](const wchar_t* name) { removeAbandoned(prefix, wide::toUtf8(name)); });
}

bool removeIfAbandoned(std::string_view folder, std::string_view name)
{
    // Most names are no temporary ones: they cost no look at the folder.
    return isTemporaryName(name) && removeAbandoned(folderPrefix(folder), name);
}

} // namespace pelmorra::fs
