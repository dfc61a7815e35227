// The run's file-name routines: the listing, the timestamp name and the next free "_n" name.
#include "conversion/ConversionRun.h"
#include "conversion/TakenNames.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <set>
#include <utility>

namespace pelmorra {

namespace {
// Pads with zeros on the left to at least width digits, and keeps a longer number whole: 7 with
// width 2 gives "07", 12345 with width 4 gives "12345".
void appendPadded(std::string& text, int value, std::size_t width)
{
    const std::string digits = std::to_string(value);
    if (digits.size() < width)
        text.append(width - digits.size(), '0');
    text += digits;
}
} // namespace

std::vector<std::string> ListFiles(const std::string& mask, TakenNames* names)
{
    return names != nullptr ? names->list(mask) : fs::listMatching(mask);
}

std::string FileTimestampName(const std::string& path, StampPattern pattern)
{
    const bool sortable = pattern == StampPattern::Sortable;
    // Only the sortable layout asks for the exact second.
    const auto stamp = fs::modificationStamp(path, /*exactSecond=*/sortable);
    // An empty string is how a missing stamp reaches the caller.
    if (!stamp)
        return {};
    std::string name;
    if (sortable) {
        appendPadded(name, stamp->year, 4);
        // Four-digit year, then month, day, hour, minute and second at two digits each, giving
        // YYYY-MM-DD_hh-mm-ss, which sorts by time as plain text.
        for (const auto& [separator, value] : {std::pair{'-', stamp->month},
                                               {'-', stamp->day},
                                               {'_', stamp->hour},
                                               {'-', stamp->minute},
                                               {'-', stamp->second}}) {
            name += separator;
            appendPadded(name, value, 2);
        }
        return name;
    }
    // Month first, MM-DD-YYYY_hhmmss: the time digits run together with no separators.
    appendPadded(name, stamp->month, 2);
    name += '-';
    appendPadded(name, stamp->day, 2);
    name += '-';
    appendPadded(name, stamp->year, 4);
    name += '_';
    appendPadded(name, stamp->hour, 2);
    appendPadded(name, stamp->minute, 2);
    appendPadded(name, stamp->second, 2);
    return name;
}

std::string UniqueFileName(const std::string& path)
{
    return UniqueFileName(path, [](const std::string& candidate) { return fs::fileExists(candidate); });
}

std::string UniqueFileName(const std::string& path, const std::function<bool(const std::string&)>& taken)
{
    // Every candidate comes from the given path: Shot_2.jpg follows Shot_1.jpg, never Shot_1_1.jpg.
    const std::string front = paths::folderPart(path) + paths::stem(path) + "_";
    const std::string extension = paths::extension(path);
    // Counts up from 1 and returns the first candidate the test does not call taken; the loop has
    // no other exit.
    for (unsigned long long n = 1;; ++n) {
        // Folder part, stem, underscore, number, extension, so Shot.jpg gives Shot_1.jpg, then
        // Shot_2.jpg.
        std::string candidate = front + std::to_string(n) + extension;
        if (!taken(candidate))
            return candidate;
    }
}

std::string TakeFreeName(const std::string& chosen, const std::string& base,
                         const std::function<bool(const std::string&)>& take)
{
    // Lives for this call only, so names refused in earlier calls are not remembered.
    std::set<std::string> refused;
    std::string name = chosen;
    while (!take(name)) {
        refused.insert(name);
        // What refused a name may be no regular file (a folder): it is passed over all the same.
        name = UniqueFileName(base, [&refused](const std::string& candidate) {
            return refused.contains(candidate) || fs::fileExists(candidate);
        });
    }
    return name;
}

} // namespace pelmorra
