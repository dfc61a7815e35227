// Folder watching on Linux: inotify, close-after-write and moved-into events.
#include "platform/FolderWatch.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include <sys/inotify.h>
#include <unistd.h>

namespace pelmorra {

// Holds the one inotify descriptor that every watch shares; folders maps each watch descriptor
// back to the folder string exactly as the caller gave it, so events report it unchanged.
struct FolderWatch::Impl {
    int handle = -1;
    std::map<int, std::string> folders; // watch descriptor -> folder
    std::set<int> forNewFolders;        // the watches that report folders made in them only
};

FolderWatch::FolderWatch(const std::vector<std::string>& folders) : impl_(std::make_unique<Impl>())
{
    // Non-blocking, so that takeEvents can read until EAGAIN without stalling once the queue is
    // drained.
    impl_->handle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (impl_->handle < 0)
        throw Error(std::string("Cannot watch folders: ") + fs::systemErrorText(errno));
    // A constructor that throws never runs the destructor, so the descriptor must be closed here
    // before rethrowing.
    try {
        for (const std::string& folder : folders)
            add(folder);
    } catch (...) {
        ::close(impl_->handle);
        throw;
    }
}

void FolderWatch::add(const std::string& folder, bool newFolders)
{
    // IN_ONLYDIR: a file of the folder's name is refused like a missing folder.
    const std::uint32_t mask =
        newFolders ? IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR
                   : IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    // Watching a folder that is already watched returns the same descriptor and replaces its mask,
    // so the lines below overwrite its name and its mode.
    const int watch = ::inotify_add_watch(impl_->handle, fs::resolve(folder).c_str(), mask);
    if (watch < 0)
        throw Error("Cannot watch \"" + folder + "\": " + fs::systemErrorText(errno));
    impl_->folders[watch] = folder;
    if (newFolders)
        impl_->forNewFolders.insert(watch);
    else
        impl_->forNewFolders.erase(watch);
}

FolderWatch::~FolderWatch()
{
    ::close(impl_->handle);
}

WaitHandle FolderWatch::handle() const
{
    // Returns the inotify descriptor itself, which polls readable while events are queued.
    return impl_->handle;
}

std::vector<FolderEvent> FolderWatch::takeEvents()
{
    std::vector<FolderEvent> events;
    // A rename inside a watched folder comes as a moved-from and a moved-to with the same cookie,
    // next to each other in one read.
    std::map<std::uint32_t, std::pair<int, std::string>> movedFrom;
    // The buffer is aligned for inotify_event records, and the loop keeps reading until read
    // reports nothing more.
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t got = ::read(impl_->handle, buffer.data(), buffer.size());
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            break; // EAGAIN: nothing more waiting
        }
        for (ssize_t offset = 0; offset < got;) {
            inotify_event event;
            // Each record is a fixed header followed by len bytes of name, padded with nulls; the
            // header is copied out rather than cast in place.
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            const char* namePtr = buffer.data() + offset + sizeof event;
            // Because of the null padding, the string stops at the real end of the name; events
            // about the folder itself have len 0 and no name.
            const std::string name = event.len > 0 ? std::string(namePtr) : std::string();
            offset += static_cast<ssize_t>(sizeof event + event.len);

            // An overflow carries no folder's watch descriptor, so it is handled before the
            // lookup.
            if (event.mask & IN_Q_OVERFLOW) {
                // Reported once however many events were lost; one look at the folders covers them all.
                if (events.empty() || events.back().kind != FolderEvent::Kind::Overflow)
                    events.push_back({FolderEvent::Kind::Overflow, {}, {}, std::nullopt});
                continue;
            }
            const auto folder = impl_->folders.find(event.wd);
            if (folder == impl_->folders.end())
                continue;
            // Deleting a folder brings IN_DELETE_SELF and then IN_IGNORED; the first erases the
            // watch, so the second finds no folder above and only one FolderGone is reported.
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
                events.push_back({FolderEvent::Kind::FolderGone, folder->second, {}, std::nullopt});
                impl_->folders.erase(folder);
                continue;
            }
            // These watches report only directories made or moved in; files in them are ignored.
            if (impl_->forNewFolders.contains(event.wd)) {
                if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)))
                    events.push_back({FolderEvent::Kind::FolderMade, folder->second, name, std::nullopt});
                continue;
            }
            if (event.mask & IN_ISDIR)
                continue;
            // A move out is only remembered, so a file leaving the folder produces no event of its
            // own.
            if (event.mask & IN_MOVED_FROM) {
                movedFrom[event.cookie] = {event.wd, name};
            } else if (event.mask & IN_MOVED_TO) {
                FolderEvent moved{FolderEvent::Kind::MovedIn, folder->second, name, std::nullopt};
                const auto from = movedFrom.find(event.cookie);
                // The old name is kept only when both halves belong to the same watch: renaming
                // a.tmp to a.txt gives MovedIn a.txt renamedFrom a.tmp, while a move between two
                // watched folders gives a plain MovedIn.
                if (from != movedFrom.end() && from->second.first == event.wd)
                    moved.renamedFrom = from->second.second;
                events.push_back(std::move(moved));
            } else if (event.mask & IN_CLOSE_WRITE) {
                events.push_back({FolderEvent::Kind::Written, folder->second, name, std::nullopt});
            }
        }
    }
    return events;
}

} // namespace pelmorra
