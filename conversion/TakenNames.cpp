#include "conversion/TakenNames.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <charconv>

namespace pelmorra {

namespace {

// Every index alive in the process, so that one that ends can tell the others.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<TakenNames*>& registry()
{
    static std::vector<TakenNames*> indexes;
    return indexes;
}

std::atomic<std::size_t> folderReads{0};

// Where a name is kept: sets `base` to the folded name whose "_n" names it is one of and gives n
// ("shot_2.jpg": "shot.jpg", 2), or sets `base` to the folded name itself and gives 0 when it is
// no such name ("shot_01.jpg" is not: UniqueFileName writes no leading zero). The buffer is kept.
unsigned long long splitNumber(std::string_view name, std::string& base)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t stemEnd = dot == std::string_view::npos ? name.size() : dot;
    const std::size_t underscore = name.substr(0, stemEnd).rfind('_');
    unsigned long long number = 0;
    if (underscore != std::string_view::npos && underscore + 1 < stemEnd && name[underscore + 1] != '0') {
        const char* first = name.data() + underscore + 1;
        const char* last = name.data() + stemEnd;
        const auto [stop, error] = std::from_chars(first, last, number);
        if (error != std::errc() || stop != last)
            number = 0;
    }
    if (number == 0)
        base.assign(name);
    else
        base.assign(name.substr(0, underscore)).append(name.substr(stemEnd));
    for (char& c : base)
        c = text::foldCase(c);
    return number;
}

bool contains(const std::vector<unsigned long long>& numbers, unsigned long long number)
{
    return std::binary_search(numbers.begin(), numbers.end(), number);
}

void insertOnce(std::vector<unsigned long long>& numbers, unsigned long long number)
{
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), number);
    if (at == numbers.end() || *at != number)
        numbers.insert(at, number);
}

// Calls `visit` with each name of a folder's entries as read (fs::entryNames).
template <typename Visit>
void forEachName(const std::string& entries, Visit&& visit)
{
    for (std::size_t start = 0; start < entries.size();) {
        const std::size_t end = entries.find('\0', start);
        visit(std::string_view(entries).substr(start, end - start));
        start = end + 1;
    }
}

// Numbers below this are counted in place: a name with a thousand earlier conversions is read
// and searched without sorting; the rare larger ones are kept in order.
constexpr unsigned long long kCounted = 4096;
// A count that reaches it stays: that many spellings of one name do not go away one by one.
constexpr unsigned char kMostCounted = 255;

} // namespace

bool TakenNames::Numbers::contains(unsigned long long number) const
{
    if (number < kCounted)
        return number < counts_.size() && counts_[number] > 0;
    return std::binary_search(large_.begin(), large_.end(), number);
}

void TakenNames::Numbers::add(unsigned long long number)
{
    if (number >= kCounted) {
        large_.insert(std::upper_bound(large_.begin(), large_.end(), number), number);
        return;
    }
    if (number >= counts_.size())
        counts_.resize(number + 1);
    if (counts_[number] < kMostCounted)
        ++counts_[number];
}

void TakenNames::Numbers::remove(unsigned long long number)
{
    if (number >= kCounted) {
        const auto at = std::lower_bound(large_.begin(), large_.end(), number);
        if (at != large_.end() && *at == number)
            large_.erase(at);
    } else if (number < counts_.size() && counts_[number] > 0 && counts_[number] < kMostCounted) {
        --counts_[number];
    }
}

unsigned long long TakenNames::Numbers::firstFree(unsigned long long from) const
{
    while (from < kCounted) {
        if (from >= counts_.size() || counts_[from] == 0)
            return from;
        ++from;
    }
    for (auto at = std::lower_bound(large_.begin(), large_.end(), from); at != large_.end() && *at <= from; ++at)
        if (*at == from)
            ++from;
    return from;
}

TakenNames::TakenNames()
{
    const std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

TakenNames::~TakenNames()
{
    const std::lock_guard lock(registryMutex());
    std::erase(registry(), this);
    for (TakenNames* other : registry())
        other->forget();
}

void TakenNames::forget()
{
    const std::lock_guard lock(mutex_);
    folders_.clear();
}

std::size_t TakenNames::foldersRead()
{
    return folderReads;
}

void TakenNames::index(Folder& folder)
{
    if (folder.indexed)
        return;
    folder.indexed = true;
    std::string base;
    forEachName(folder.entries, [&](std::string_view name) {
        const unsigned long long number = splitNumber(name, base);
        auto numbers = folder.byName.find(base);
        if (numbers == folder.byName.end())
            numbers = folder.byName.emplace(base, Numbers{}).first;
        numbers->second.add(number);
    });
}

TakenNames::Folder* TakenNames::knownFolderOf(const std::string& path)
{
    const auto known = folders_.find(text::foldCase(fs::resolve(paths::folderPart(path))));
    if (known == folders_.end())
        return nullptr;
    index(known->second);
    return &known->second;
}

TakenNames::Folder* TakenNames::folderOf(const std::string& path)
{
    Folder* folder = readFolderOf(path);
    if (folder != nullptr)
        index(*folder);
    return folder;
}

TakenNames::Folder* TakenNames::readFolderOf(const std::string& path)
{
    std::string realFolder = fs::resolve(paths::folderPart(path));
    std::string key = text::foldCase(realFolder);
    if (const auto known = folders_.find(key); known != folders_.end())
        return &known->second;
    if (!fs::directoryExists(realFolder.empty() ? "." : realFolder))
        return nullptr;
    Folder& folder = folders_[std::move(key)];
    ++folderReads;
    folder.realFolder = std::move(realFolder);
    folder.entries = fs::entryNames(folder.realFolder);
    return &folder;
}

bool TakenNames::takenIn(Folder& folder, const std::string& name, Numbers& numbers, unsigned long long number)
{
    if (numbers.contains(number))
        return true;
    // Made since the folder was read, by another program: in this spelling it costs one look.
    if (!fs::fileExists(fs::Resolved{folder.realFolder + name}))
        return false;
    numbers.add(number);
    folder.changed = true;
    return true;
}

bool TakenNames::taken(const std::string& path)
{
    const std::lock_guard lock(mutex_);
    Folder* folder = folderOf(path);
    if (folder == nullptr)
        return false;
    const std::string name = paths::namePart(path);
    std::string base;
    const unsigned long long number = splitNumber(name, base);
    return takenIn(*folder, name, folder->byName[base], number);
}

std::string TakenNames::freeName(const std::string& path, const Settle& settle)
{
    const std::string folderText = paths::folderPart(path);
    const std::string name = paths::namePart(path);
    std::unique_lock lock(mutex_);
    Folder* folder = folderOf(path);
    if (folder == nullptr)
        return path; // nothing is taken in a folder that does not exist
    // Lets a file in flight under a name given out before settle, and finds the folder again (it
    // is read again when a run started from this one's events made the index forget it); false
    // when the folder is gone meanwhile.
    const auto settled = [&](const std::string& candidate) {
        lock.unlock();
        settle(folderText + candidate);
        lock.lock();
        folder = folderOf(path);
        return folder != nullptr;
    };

    std::string base;
    const unsigned long long number = splitNumber(name, base);
    if (settle && contains(folder->byName[base].given, number) && !settled(name))
        return path;
    if (Numbers& numbers = folder->byName[base]; !takenIn(*folder, name, numbers, number)) {
        insertOnce(numbers.given, number);
        return path;
    }

    // Every candidate comes from the given path, as UniqueFileName forms them.
    base = text::foldCase(name);
    const std::string front = paths::stem(name) + "_";
    const std::string extension = paths::extension(name);
    std::vector<unsigned long long> settledNumbers;
    for (;;) {
        Numbers& numbers = folder->byName[base];
        const unsigned long long from = std::max(numbers.searchFrom, 1ull);
        const unsigned long long free = numbers.firstFree(from);
        const std::string candidate = front + std::to_string(free) + extension;
        // A name given out before, up to the free one, may still be taken or freed by its file.
        if (settle) {
            const auto inFlight = std::find_if(numbers.given.begin(), numbers.given.end(), [&](auto given) {
                return given >= from && given <= free && !contains(settledNumbers, given);
            });
            if (inFlight != numbers.given.end()) {
                const unsigned long long given = *inFlight;
                insertOnce(settledNumbers, given);
                if (!settled(front + std::to_string(given) + extension))
                    return path;
                continue;
            }
        }
        if (takenIn(*folder, candidate, numbers, free))
            continue;
        numbers.searchFrom = free;
        insertOnce(numbers.given, free);
        return folderText + candidate;
    }
}

void TakenNames::add(const std::string& path)
{
    const std::lock_guard lock(mutex_);
    // A folder not read yet has the name when it is read.
    Folder* folder = knownFolderOf(path);
    if (folder == nullptr)
        return;
    std::string base;
    const unsigned long long number = splitNumber(paths::namePart(path), base);
    if (Numbers& numbers = folder->byName[base]; !numbers.contains(number))
        numbers.add(number); // the run takes only names that no spelling has
    folder->changed = true;
}

void TakenNames::remove(const std::string& path)
{
    const std::lock_guard lock(mutex_);
    Folder* folder = knownFolderOf(path);
    if (folder == nullptr)
        return;
    std::string base;
    const unsigned long long number = splitNumber(paths::namePart(path), base);
    const auto numbers = folder->byName.find(base);
    if (numbers == folder->byName.end())
        return;
    numbers->second.remove(number);
    // A "_n" name that is free again is where the next search for its name starts.
    if (number > 0)
        numbers->second.searchFrom = std::min(numbers->second.searchFrom, number);
    folder->changed = true;
}

std::vector<std::string> TakenNames::list(const std::string& mask)
{
    std::unique_lock lock(mutex_);
    const Folder* folder = readFolderOf(mask);
    if (folder == nullptr)
        return {};
    if (folder->changed) {
        lock.unlock();
        return fs::listMatching(mask);
    }
    const std::string folderText = paths::folderPart(mask);
    const std::string pattern = paths::namePart(mask);
    // What follows the last wildcard ends every name that matches: most names of a crowded folder
    // fail on it (".bmp"), which is quicker to see than a match.
    const std::size_t lastWildcard = pattern.find_last_of("*?");
    const std::string_view end =
        std::string_view(pattern).substr(lastWildcard == std::string::npos ? 0 : lastWildcard + 1);
    std::vector<std::string> files;
    forEachName(folder->entries, [&](std::string_view name) {
        if (name.size() >= end.size() && text::equalIgnoringCase(name.substr(name.size() - end.size()), end) &&
            fs::wildcardMatch(pattern, name))
            files.push_back(folderText + std::string(name));
    });
    return files;
}

void TakenNames::removeAbandonedFiles(const std::string& folder)
{
    const std::lock_guard lock(mutex_);
    Folder* read = readFolderOf(folder.empty() ? folder : paths::withTrailingSeparator(folder));
    if (read == nullptr)
        return;
    std::vector<std::string> removed;
    forEachName(read->entries, [&](std::string_view name) {
        if (fs::removeIfAbandoned(read->realFolder, name))
            removed.emplace_back(name);
    });
    if (removed.empty())
        return;
    std::string kept;
    std::string base;
    forEachName(read->entries, [&](std::string_view name) {
        if (std::find(removed.begin(), removed.end(), name) == removed.end()) {
            kept.append(name).push_back('\0');
            return;
        }
        if (read->indexed) {
            const unsigned long long number = splitNumber(name, base);
            read->byName[base].remove(number);
        }
    });
    read->entries = std::move(kept);
}

} // namespace pelmorra
