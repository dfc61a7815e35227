// Folder watching on Windows: an overlapped ReadDirectoryChangesW on each watched folder, all of them
// completing into one manual-reset event that an event loop waits for.
#include "platform/FolderWatch.h"

#include "platform/Error.h"
#include "platform/WideText.h"

#include <cstddef>
#include <memory>

#include <windows.h>

namespace pelmorra {

namespace {

// What the system may hold for one folder between two reads; beyond it the read reports an
// overflow. 64 KiB is also the most a read over the network takes.
constexpr DWORD kBufferBytes = 64 * 1024;

// Windows tells no "closed after writing": a file is reported as written when it is made, grows or
// gets a new write time, while its writer may still be at work (the watch's user looks again).
constexpr DWORD kFileChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
constexpr DWORD kFolderChanges = FILE_NOTIFY_CHANGE_DIR_NAME;

struct Watched {
    std::string folder; // as given
    std::wstring path;  // the long form, for looking at the folder again
    bool newFolders = false;
    HANDLE directory = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    bool reading = false;
    // DWORD-aligned, as the call needs; its address stays put while a read is under way.
    std::unique_ptr<DWORD[]> buffer = std::make_unique<DWORD[]>(kBufferBytes / sizeof(DWORD));
};

bool isDirectory(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// An entry of the watched folder, in the long form.
std::wstring entryPath(const Watched& watched, std::wstring_view name)
{
    std::wstring path = watched.path;
    if (!path.ends_with(L'\\')) // a drive's root ends in it already
        path += L'\\';
    return path.append(name);
}

// Whether the watched folder is still where it was watched: the system says nothing to a watch on a
// folder that is moved away, and only fails the read of one that is deleted.
bool stillThere(const Watched& watched)
{
    FILE_STANDARD_INFO info{};
    if (::GetFileInformationByHandleEx(watched.directory, FileStandardInfo, &info, sizeof info) && info.DeletePending)
        return false;
    return isDirectory(watched.path);
}

// The system may name an entry by its short (8.3) name when it was reached by that name.
std::string longName(const Watched& watched, std::wstring_view name)
{
    if (name.find(L'~') != std::wstring_view::npos) {
        const std::wstring shortPath = entryPath(watched, name);
        std::wstring full(shortPath.size() + MAX_PATH, L'\0');
        const DWORD length = ::GetLongPathNameW(shortPath.c_str(), full.data(), static_cast<DWORD>(full.size()));
        if (length > 0 && length < full.size()) {
            full.resize(length);
            return wide::toUtf8(full.substr(full.find_last_of(L'\\') + 1));
        }
    }
    return wide::toUtf8(name);
}

} // namespace

struct FolderWatch::Impl {
    HANDLE ready = nullptr; // manual-reset; every folder's read sets it as it completes
    std::vector<std::unique_ptr<Watched>> folders;

    // Starts the next read; false when the folder cannot be read any more.
    bool read(Watched& watched)
    {
        watched.overlapped = OVERLAPPED{};
        watched.overlapped.hEvent = ready;
        watched.reading = ::ReadDirectoryChangesW(watched.directory, watched.buffer.get(), kBufferBytes, FALSE,
                                                  watched.newFolders ? kFolderChanges : kFileChanges, nullptr,
                                                  &watched.overlapped, nullptr) != FALSE;
        return watched.reading;
    }

    // Ends the read under way, if any, and lets the folder go.
    static void close(Watched& watched)
    {
        if (watched.reading) {
            ::CancelIoEx(watched.directory, &watched.overlapped);
            DWORD ignored = 0;
            // The buffer and the OVERLAPPED must outlive the read: wait until the cancel has arrived.
            ::GetOverlappedResult(watched.directory, &watched.overlapped, &ignored, TRUE);
            watched.reading = false;
        }
        ::CloseHandle(watched.directory);
        watched.directory = INVALID_HANDLE_VALUE;
    }

    // Takes the folder's completed read, if any, into events and starts the next one.
    enum class Step { Waiting, Taken, Gone };
    Step take(Watched& watched, std::vector<FolderEvent>& into);
    void events(const Watched& watched, DWORD bytes, std::vector<FolderEvent>& into) const;
    static void overflow(std::vector<FolderEvent>& into);
};

FolderWatch::FolderWatch(const std::vector<std::string>& folders) : impl_(std::make_unique<Impl>())
{
    impl_->ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!impl_->ready)
        throw Error("Cannot watch folders: " + wide::errorText(::GetLastError()));
    try {
        for (const std::string& folder : folders)
            add(folder);
    } catch (...) {
        for (const auto& watched : impl_->folders)
            Impl::close(*watched);
        ::CloseHandle(impl_->ready);
        throw;
    }
}

void FolderWatch::add(const std::string& folder, bool newFolders)
{
    // A folder watched already changes what it is watched for.
    for (auto it = impl_->folders.begin(); it != impl_->folders.end(); ++it) {
        if ((*it)->folder == folder) {
            Impl::close(**it);
            impl_->folders.erase(it);
            break;
        }
    }
    auto watched = std::make_unique<Watched>();
    watched->folder = folder;
    watched->path = wide::longPath(folder);
    watched->newFolders = newFolders;
    // Shared for everything, deleting included: watching never keeps the game or the program from
    // writing, renaming or deleting in the folder, nor the folder from being deleted.
    watched->directory = ::CreateFileW(watched->path.c_str(), FILE_LIST_DIRECTORY,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (watched->directory == INVALID_HANDLE_VALUE)
        throw Error("Cannot watch \"" + folder + "\": " + wide::errorText(::GetLastError()));
    // A file of the folder's name is refused like a missing folder.
    DWORD error = isDirectory(watched->path) ? ERROR_SUCCESS : ERROR_DIRECTORY;
    if (error == ERROR_SUCCESS && !impl_->read(*watched))
        error = ::GetLastError();
    if (error != ERROR_SUCCESS) {
        Impl::close(*watched);
        throw Error("Cannot watch \"" + folder + "\": " + wide::errorText(error));
    }
    impl_->folders.push_back(std::move(watched));
}

FolderWatch::~FolderWatch()
{
    for (const auto& watched : impl_->folders)
        Impl::close(*watched);
    ::CloseHandle(impl_->ready);
}

WaitHandle FolderWatch::handle() const
{
    return impl_->ready;
}

void FolderWatch::Impl::events(const Watched& watched, DWORD bytes, std::vector<FolderEvent>& into) const
{
    const auto* start = reinterpret_cast<const std::byte*>(watched.buffer.get());
    // A rename within the folder comes as the old name's record right before the new name's.
    std::optional<std::string> oldName;
    for (DWORD offset = 0; offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) <= bytes;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(start + offset);
        if (offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) + info->FileNameLength > bytes)
            break;
        const std::string name = longName(watched, {info->FileName, info->FileNameLength / sizeof(wchar_t)});
        std::optional<std::string> renamedFrom = std::move(oldName);
        oldName.reset();
        if (watched.newFolders) {
            if ((info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_RENAMED_NEW_NAME) &&
                isDirectory(entryPath(watched, wide::fromUtf8(name))))
                into.push_back({FolderEvent::Kind::FolderMade, watched.folder, name, std::nullopt});
        } else {
            switch (info->Action) {
            case FILE_ACTION_ADDED:
            case FILE_ACTION_MODIFIED: {
                // A write raises several changes at once (size, write time): one event says it.
                const FolderEvent written{FolderEvent::Kind::Written, watched.folder, name, std::nullopt};
                if (into.empty() || into.back().kind != written.kind || into.back().folder != written.folder ||
                    into.back().name != written.name)
                    into.push_back(written);
                break;
            }
            case FILE_ACTION_RENAMED_OLD_NAME: oldName = name; break;
            case FILE_ACTION_RENAMED_NEW_NAME:
                into.push_back({FolderEvent::Kind::MovedIn, watched.folder, name, std::move(renamedFrom)});
                break;
            default: break; // removed, or moved away
            }
        }
        if (info->NextEntryOffset == 0)
            break;
        offset += info->NextEntryOffset;
    }
}

FolderWatch::Impl::Step FolderWatch::Impl::take(Watched& watched, std::vector<FolderEvent>& into)
{
    DWORD bytes = 0;
    bool gone = false;
    if (::GetOverlappedResult(watched.directory, &watched.overlapped, &bytes, FALSE)) {
        watched.reading = false;
        events(watched, bytes, into);
        if (!stillThere(watched))
            gone = true;
        else if (bytes == 0)
            overflow(into); // more changes than the buffer holds: the system kept none of them
    } else {
        const DWORD error = ::GetLastError();
        if (error == ERROR_IO_INCOMPLETE)
            return Step::Waiting;
        watched.reading = false;
        if (error == ERROR_NOTIFY_ENUM_DIR && stillThere(watched))
            overflow(into);
        else
            gone = true; // deleted (the read fails with "access denied"), or the handle failed
    }
    if (!gone && !read(watched))
        gone = true;
    if (gone)
        into.push_back({FolderEvent::Kind::FolderGone, watched.folder, {}, std::nullopt});
    return gone ? Step::Gone : Step::Taken;
}

void FolderWatch::Impl::overflow(std::vector<FolderEvent>& into)
{
    // Reported once however many folders lost events; one look at the folders covers them all.
    for (const FolderEvent& event : into)
        if (event.kind == FolderEvent::Kind::Overflow)
            return;
    into.push_back({FolderEvent::Kind::Overflow, {}, {}, std::nullopt});
}

std::vector<FolderEvent> FolderWatch::takeEvents()
{
    // A busy folder's reads may go on completing as fast as they are started: the rest is left
    // for the next call, which the event, set again below, brings at once.
    constexpr int kReadsPerFolder = 16;
    std::vector<FolderEvent> events;
    // Before the reads are looked at: one that completes from here on sets the event again.
    ::ResetEvent(impl_->ready);
    for (auto it = impl_->folders.begin(); it != impl_->folders.end();) {
        // What the system kept while the last read was taken completes the next one at once, an
        // overflow among it: that is taken too.
        Impl::Step step = Impl::Step::Taken;
        for (int read = 0; read < kReadsPerFolder && step == Impl::Step::Taken; ++read)
            step = impl_->take(**it, events);
        if (step == Impl::Step::Gone) {
            Impl::close(**it);
            it = impl_->folders.erase(it);
        } else {
            ++it;
        }
    }
    // Starting a read may have reset the event after another folder's read had completed: the event
    // is set again so that the next wait returns at once.
    for (const auto& watched : impl_->folders) {
        if (watched->reading && HasOverlappedIoCompleted(&watched->overlapped)) {
            ::SetEvent(impl_->ready);
            break;
        }
    }
    return events;
}

} // namespace pelmorra
