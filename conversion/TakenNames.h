#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pelmorra {

// The names taken in the folders a run (or one batch of the folder watch) works in, compared
// without regard to ASCII case as everywhere in the program. A folder is read the first time the
// run asks about it, and only then: the run's clean-up, its listing and its names share that one
// read, and from there on the run tells the index what it does (a JPEG published, a file renamed,
// moved or deleted). Choosing a free name so costs as much in a folder of fifty thousand files as
// in an empty one.
//
// A name the index holds free is looked for on the disk in its own spelling before it is given
// out, which finds a file that another program has made under it since the read. Taking a name
// never replaces a file (TakeFreeName): a file made under it after it was given out makes the run
// take the next free name. Only a file that another program makes meanwhile under another
// spelling of a free name goes unseen; the run's file then stands beside it, and neither replaces
// the other.
//
// Safe to use from several threads: a run names its files on its own thread while its workers
// publish, rename and delete on theirs.
class TakenNames {
public:
    TakenNames();
    // The other indexes of the process forget what they read: a run started from the events of
    // another run has changed the folders behind the other's back.
    ~TakenNames();
    TakenNames(const TakenNames&) = delete;
    TakenNames& operator=(const TakenNames&) = delete;

    // Whether an entry of the path's folder (a file, a folder, a link) has its name in any letter
    // case. Nothing is taken in a folder that does not exist.
    bool taken(const std::string& path);

    // Called with a name that the index gave out before, before that name is looked up again
    // (outside the index's lock): the overlapped run lets a file in flight under that name finish
    // first, as its later steps may still change the name.
    using Settle = std::function<void(const std::string&)>;

    // The path itself when its name is free, else the first of its "_1", "_2", ... names that is,
    // formed as UniqueFileName forms them. The numbers found taken are remembered: the next search
    // for the same name starts where this one ended.
    std::string freeName(const std::string& path, const Settle& settle = {});

    // A file of this name exists now: published, or renamed or moved there.
    void add(const std::string& path);
    // The name is free now: its file was renamed, moved away or deleted.
    void remove(const std::string& path);

    // ListFiles from the folder's read: the entries fs::listMatching gives for the mask, in the
    // same order. A folder this index has changed since it read it is read again.
    std::vector<std::string> list(const std::string& mask);
    // Removes the temporary files that an abandoned run left in the folder (fs::removeAbandonedFiles)
    // among the names of the folder's read.
    void removeAbandonedFiles(const std::string& folder);

    // How many times a folder was read by the indexes of the process.
    static std::size_t foldersRead();

private:
    // The names of a folder that share the name their "_n" names come from (folded): number 0
    // stands for that name itself, n for its "_n" name. Each number is held once for every
    // spelling of its name in the folder, so that a file removed in one spelling leaves the name
    // taken while another spelling is there.
    class Numbers {
    public:
        bool contains(unsigned long long number) const;
        void add(unsigned long long number);
        void remove(unsigned long long number);
        // The first number from `from` on that is not held.
        unsigned long long firstFree(unsigned long long from) const;

        std::vector<unsigned long long> given; // by freeName, ascending
        unsigned long long searchFrom = 1;     // every "_n" name below it is taken

    private:
        std::vector<unsigned char> counts_;     // by number, for the small numbers
        std::vector<unsigned long long> large_; // the larger ones, ascending
    };
    struct Folder {
        std::string realFolder; // as resolve spells it
        std::string entries;    // the names as read (fs::entryNames)
        bool changed = false;   // since the read
        // Built from the entries when a name is first asked about: a folder read only for the
        // clean-up and the listing (the destination while the run converts beside the bitmaps)
        // needs none.
        bool indexed = false;
        std::unordered_map<std::string, Numbers> byName;
    };
    // The folder of the path, read now when it was not yet; nothing when it does not exist.
    Folder* readFolderOf(const std::string& path);
    // The same with its names indexed.
    Folder* folderOf(const std::string& path);
    // The folder when it was read, its names indexed; nothing when it was not.
    Folder* knownFolderOf(const std::string& path);
    static void index(Folder& folder);
    // Whether the name (of the folder) is taken; `numbers` and `number` are where it is kept.
    static bool takenIn(Folder& folder, const std::string& name, Numbers& numbers, unsigned long long number);
    void forget();

    std::mutex mutex_;
    std::unordered_map<std::string, Folder> folders_; // by the folded real spelling of the folder
};

} // namespace pelmorra
