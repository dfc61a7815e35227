#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File-system facilities with the semantics the program relies on. Every operation resolves its
// paths first (see resolve), so names compare without regard to letter case as on Windows.
// Failures that are reported as exceptions throw pelmorra::Error naming the file and the
// system's reason. Paths are UTF-8 text on every system.
namespace pelmorra::fs {

// An open file as the system knows it: a descriptor on POSIX, a HANDLE on Windows; -1 for none.
using NativeHandle = std::intptr_t;

// Resolves a path component by component: where a component's exact spelling does not exist,
// an entry of the same name ignoring case is taken. The part that exists comes back in its real
// spelling, the rest as given. "system/UT2004.exe" finds "System/UT2004.exe". The exact spelling
// wins where it exists; empty components ("a//b") count as one separator; a trailing separator stays.
// The components come back joined by the native separator (Windows takes "/" too).
std::string resolve(std::string_view path);

// A path that resolve has given. The operations that take one use it as it is spelt: a caller
// that resolves a name once for several operations in a row does not have the folder searched
// again for another spelling of a name that does not exist.
struct Resolved {
    std::string_view path;
};

// The system's words for an error number (errno on POSIX, a Windows error code on Windows), made
// safely on any thread.
std::string systemErrorText(int error);

// A regular file (not a folder) exists at the path.
bool fileExists(std::string_view path);
bool fileExists(Resolved path);
// The length of the regular file at the path; nothing when there is none.
std::optional<std::uint64_t> fileSize(std::string_view path);
// Anything (a file, a folder, a link, ...) has that name.
bool entryExists(std::string_view path);
// A folder exists at the path (a file of that name does not count).
bool directoryExists(std::string_view path);

// Whether this user may create and write files in the folder (false when it does not exist).
bool directoryWritable(std::string_view path);

// Creates the folder and every missing folder above it. False when it cannot (nothing thrown).
// It never makes a drive entry of a Wine prefix (a missing "x:" in a folder named "dosdevices"):
// Wine expects a link there, so a missing one is a missing drive, below which nothing is made.
bool createDirectories(std::string_view path);

// Which file a name stands for. Two names of one file (or one name before and after a rename)
// give the same identity; a file written anew under an old name gives another.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at the path (a link is not followed); nothing when none is there.
std::optional<FileIdentity> identityOf(std::string_view path);

// A file kept to be recognised later. A file system gives a deleted file's identity to the next
// new file at once; while it is held open, no other file can have its identity, so a name that
// shows it names this very file. Windows (and Wine) keep the name of a deleted file that is still
// open until its last handle is closed, outside NTFS's POSIX deletion, and a new file written under
// that name then goes with it: there a published file is not kept open, and a name shows it only
// with the identity, length and modification time the file had when it was taken.
class HeldFile {
public:
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Whether the path names this file (a link is not followed).
    bool isAt(std::string_view path) const;
    FileIdentity identity() const { return identity_; }

private:
    friend class InputFile;
    friend class NewFile;
    HeldFile(NativeHandle handle, FileIdentity identity) : handle_(handle), identity_(identity) {}
    // Its length and modification time (in the system's units), for a system that compares them.
    HeldFile(NativeHandle handle, FileIdentity identity, std::uint64_t size, std::uint64_t modified)
        : handle_(handle), identity_(identity), size_(size), modified_(modified)
    {}

    NativeHandle handle_;
    FileIdentity identity_;
    std::uint64_t size_ = 0;
    std::uint64_t modified_ = 0;
};

// Moves a file or folder. Never replaces an existing target. Across file systems a file is
// copied (keeping its modification time), flushed to disk, and only then the source deleted.
// Returns false when nothing was moved.
bool moveFile(std::string_view from, std::string_view to);
// The same move; throws when nothing was moved, naming both paths and the system's reason.
void moveFileOrThrow(std::string_view from, std::string_view to);
// The same move, for a caller that takes another name when this one is taken: false when a file
// has the target's name already or gets it meanwhile (nothing was moved then); throws on any
// other failure.
bool moveIfFree(std::string_view from, std::string_view to);
// The same, to a target the caller has resolved: its folder is not searched for another spelling
// of its name. The move never replaces an entry of the name as spelt.
bool moveIfFree(std::string_view from, Resolved to);

// Deletes a file. Refuses a read-only file (the read-only attribute on Windows; no write permission
// for its owner on POSIX, as Windows refuses the attribute). Returns false when nothing was deleted.
bool deleteFile(std::string_view path);
bool deleteFile(Resolved path);
// The same deletion; throws when nothing was deleted, saying why ("... is read-only.").
void deleteFileOrThrow(std::string_view path);

// Moves a file into the desktop's trash, where the file manager can put it back: the
// freedesktop.org trash on Linux, the Recycle Bin on Windows. Refuses a read-only file as
// deleteFile does; throws saying why when the file is not moved (it is never deleted instead).
void moveToTrashOrThrow(std::string_view path);

// Removes a file the program itself created, whatever its permission bits or read-only attribute.
bool removeOwnFile(std::string_view path);

// A local date and time at the precision of the DOS date-time format.
struct DosDateTime {
    int year;   // 1980..2107
    int month;  // 1..12
    int day;    // 1..31
    int hour;   // 0..23
    int minute; // 0..59
    int second; // even, 0..58 (0..59 for a stamp to the second)
};

// The file's modification time in local time, seconds rounded down to even, or to the second
// when asked. Nothing when no regular file exists there or its year lies outside 1980..2107.
std::optional<DosDateTime> modificationStamp(std::string_view path, bool exactSecond = false);

// Local calendar date of the last modification (file or folder); nothing when unreadable.
struct LocalDate {
    int year;
    int month;
    int day;
};
std::optional<LocalDate> modificationDate(std::string_view path);

// Gives target the modification time of source. False when either cannot be reached.
bool copyModificationTime(std::string_view source, std::string_view target);

// Whether name matches a wildcard pattern without regard to case; "*" is any run of characters
// (none included), "?" any one character.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// Every directory entry (files and folders, whatever their attributes) whose name matches the
// mask's name part, as the mask's folder part followed by the entry's name, in the order the
// directory enumeration returns them. A missing folder gives an empty list.
std::vector<std::string> listMatching(std::string_view mask);
// The name of every entry of the folder (files and folders, whatever their attributes), without
// "." and "..", in the order the directory enumeration returns them, each ended by a NUL: one block
// of text, room for which is taken once from the folder's size where the system tells it (POSIX),
// so that a folder of many thousand entries costs one allocation. Empty for a missing folder.
std::string entryNames(std::string_view folder);

// Reads a whole regular file into `into` (resized to the file's length; its capacity is kept
// so a caller can reuse the buffer). Throws on failure.
void readWholeFile(std::string_view path, std::vector<std::uint8_t>& into);

// A regular file opened for reading, whose parts can be read at any offset, so that a large file
// can be read a piece at a time as its bytes are needed.
class InputFile {
public:
    // Throws when the path names no regular file that can be opened (a folder, a FIFO, ...).
    explicit InputFile(std::string_view path);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The file's length when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads up to `length` bytes from `offset`, retrying short reads; fewer only at the end of
    // the file. The system's error code is kept in `error` on failure (returns 0 then too).
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t length, int& error) const noexcept;
    // The first min(limit, size()) bytes into `into` (resized to what was read; a file that
    // shrank since it was opened gives fewer). Throws on failure.
    void readStart(std::vector<std::uint8_t>& into, std::uint64_t limit) const;
    const std::string& path() const { return path_; }
    // The file opened, whatever names it later.
    FileIdentity identity() const { return identity_; }
    // The file opened, kept open as long as the result lives.
    std::shared_ptr<const HeldFile> hold() const;
    // Claims the file for this reader alone, among programs that claim it too: false when another
    // one holds the claim. The claim lasts while this file or a hold() of it is open, and the
    // system drops it when the program ends, however it ends.
    bool tryClaim() const;

private:
    std::string path_;
    NativeHandle handle_ = -1;
    std::uint64_t size_ = 0;
    FileIdentity identity_;
};

// Writes the bytes over an existing regular file in place, from its start, and only then cuts
// off what is left of the old content; flushed to disk. For a folder where no new file can be
// made. Refuses a read-only file (see deleteFile), for every user. Throws on
// failure; a failure while writing can leave the file partly rewritten.
void rewriteFile(std::string_view path, const std::uint8_t* data, std::size_t size);

// Flushes a written and closed file's data to the disk, and the folder entry that names it. A
// caller that deletes the only other copy of the picture calls it first. Throws on failure.
void flushToDisk(std::string_view path);
// Its two halves, for a caller that flushes several new files of one folder and then the folder
// once: the file's data (throws on failure), and the folder's entries (best effort: some file
// systems refuse to flush folders).
void flushFileToDisk(std::string_view path);
void flushFolderToDisk(std::string_view folder);

// A file opened for exclusive writing: created, or truncated to zero length when it exists.
// An existing read-only file (see deleteFile) is refused, also for root.
class OutputFile {
public:
    // Throws when the file cannot be created.
    explicit OutputFile(std::string_view path);
    explicit OutputFile(Resolved path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes all bytes (retrying short writes). Throws on failure (disk full, file size limit).
    void write(const std::uint8_t* data, std::size_t size);
    // Flushes the file's data to the disk. Throws on failure.
    void sync();
    // Closes the file; throws when closing reports a failure. Idempotent.
    void close();
    // Whether this object created the file (false when it truncated an existing one).
    bool created() const { return created_; }
    const std::string& path() const { return path_; }

private:
    void open(const std::string& real);

    std::string path_;
    NativeHandle handle_ = -1;
    bool created_ = false;
};

// A new file that appears under its name only once it is complete. It is written under a
// temporary name in the folder of its name (".pelmorra-<process>-<n>.tmp"), and publish gives it
// its name without ever replacing a file: however the program ends meanwhile, no name ever
// stands for a half-written file. The temporary file is locked while it is written, so that
// removeAbandonedFiles (in any process) leaves it alone.
class NewFile {
public:
    // Creates the temporary file in the folder of `name`. Throws, naming `name`, when it cannot.
    explicit NewFile(std::string_view name);
    // Removes the temporary file unless it was published.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Writes all bytes (retrying short writes). Throws on failure (disk full, file size limit).
    void write(const std::uint8_t* data, std::size_t size);
    // Gives the file the modification time of source. False when source cannot be reached.
    bool copyModificationTime(std::string_view source);
    // Gives the file the permission bits (the attributes on Windows) and the access and modification
    // times of source (a copy of it). Throws on failure.
    void copyAttributes(std::string_view source);
    // Flushes the file's data to the disk. Throws on failure.
    void sync();
    // Closes the file and gives it the name, in the temporary file's folder, never replacing
    // anything. False when a file has that name already (the file stays temporary, so another
    // name can be tried); throws on any other failure.
    bool publish(std::string_view name);
    // The same for a name the caller has resolved: the folder is not searched for another
    // spelling of it, and only an entry of the name as spelt refuses it.
    bool publish(Resolved name);

    FileIdentity identity() const { return identity_; }
    // The file, kept open as long as the result lives (also once it is published and closed, except
    // on Windows: see HeldFile).
    std::shared_ptr<const HeldFile> hold() const;
    // The name given by publish (as resolved), or the temporary name before.
    const std::string& path() const { return path_; }

private:
    void close();
    bool publishAs(const std::string& spelt, std::string_view shown);

    std::string path_;
    std::string shownName_; // the name the file is made for, in messages
    NativeHandle handle_ = -1;
    bool published_ = false;
    FileIdentity identity_;
    std::shared_ptr<const HeldFile> held_;
};

// Removes the temporary files of NewFile that were left in the folder by a program that ended
// before it published them (one killed, or a machine that lost power). A temporary file still
// being written, by this process or any other, is locked and stays. Best effort: nothing thrown.
void removeAbandonedFiles(std::string_view folder);
// The same for one entry of the folder that the caller has read (entryNames), without reading the
// folder again. Whether it was removed.
bool removeIfAbandoned(std::string_view folder, std::string_view name);

} // namespace pelmorra::fs
