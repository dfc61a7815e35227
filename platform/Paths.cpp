/*
 * Splits, joins and normalises path texts as strings alone, without asking the file system.
 * rootLength underlies the rest: lastSeparator falls back on it for a drive-relative path, and
 * cleanPath keeps the root it measures, with native separators, while it folds the components
 * after it. The name helpers build on one another: extension on namePart, and stem and
 * replaceExtension on extension.
 */
#include "platform/Paths.h"

#include <vector>

namespace pelmorra::paths {

namespace {

// Where the folder part ends: the last separator, or on Windows the ":" of a drive-relative
// "C:Shot.bmp"; npos when there is neither.
std::string_view::size_type lastSeparator(std::string_view path)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1]))
            return i - 1;
    }
#ifdef _WIN32
    // Reached only when there is no separator. A bare drive root gives 2, so "C:Shot.bmp" splits
    // after index 1 into folder "C:" and name "Shot.bmp".
    if (rootLength(path) == 2)
        return 1;
#endif
    return std::string_view::npos;
}

std::string_view::size_type nextSeparator(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isSeparator(text[i]))
            return i;
    }
    return std::string_view::npos;
}

#ifdef _WIN32
bool isDriveLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
#endif

} // namespace

std::size_t rootLength(std::string_view path)
{
#ifdef _WIN32
    const auto separatorAt = [&](std::size_t i) { return i < path.size() && isSeparator(path[i]); };
    const auto driveAt = [&](std::size_t i) {
        return i + 1 < path.size() && isDriveLetter(path[i]) && path[i + 1] == ':';
    };
    // The end of `count` more components from `at`, with the separator after the last one.
    const auto afterComponents = [&](std::size_t at, int count) {
        for (; count > 0 && at < path.size(); --count) {
            while (at < path.size() && !isSeparator(path[at]))
                ++at;
            if (at < path.size())
                ++at;
        }
        return at;
    };
    // This takes two components from index 2. For "\\server\share\dir" the count stops after
    // "server\" at 9 and after "share\" at 15, so the root is "\\server\share\". Without that last
    // separator the root runs to the text's end.
    if (separatorAt(0) && separatorAt(1)) {
        // "\\?\" and "\\.\" lead to a drive, "UNC\server\share\" or a volume or device name.
        if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && separatorAt(3)) {
            if (driveAt(4))
                return separatorAt(6) ? 7 : 6;
            const std::string_view unc = path.substr(4, 3);
            // Or-ing 0x20 lower-cases an ASCII letter, so "UNC", "unc" and "Unc" all match.
            if (unc.size() == 3 && (unc[0] | 0x20) == 'u' && (unc[1] | 0x20) == 'n' && (unc[2] | 0x20) == 'c' &&
                separatorAt(7))
                return afterComponents(8, 2);
            // Any other prefixed form, such as "\\.\" followed by a device name, takes one
            // component as its root.
            return afterComponents(4, 1);
        }
        return afterComponents(2, 2); // "\\server\share\"
    }
    if (driveAt(0))
        return separatorAt(2) ? 3 : 2;
    return separatorAt(0) ? 1 : 0;
#else
    // Only the first "/" counts, so "//x" has a root of 1.
    return !path.empty() && path.front() == kSeparator ? 1 : 0;
#endif
}

std::string folderPart(std::string_view path)
{
    const auto pos = lastSeparator(path);
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string namePart(std::string_view path)
{
    const auto pos = lastSeparator(path);
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string extension(std::string_view path)
{
    const std::string name = namePart(path);
    // The last dot wins: "shot.tar.gz" gives ".gz". A name like ".bashrc" is all extension, which
    // leaves an empty stem.
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string replaceExtension(std::string_view path, std::string_view newExtension)
{
    const std::string ext = extension(path);
    // The extension comes from the name part, so it is always a suffix of path, and cutting its
    // length leaves the rest of the path intact.
    std::string result(path.substr(0, path.size() - ext.size()));
    result += newExtension;
    return result;
}

std::string stem(std::string_view path)
{
    const std::string name = namePart(path);
    return name.substr(0, name.size() - extension(name).size());
}

bool endsWithSeparator(std::string_view text)
{
    return !text.empty() && isSeparator(text.back());
}

std::string withTrailingSeparator(std::string_view folder)
{
    std::string result(folder);
    if (!endsWithSeparator(result))
        result += kSeparator;
    return result;
}

std::string join(std::initializer_list<std::string_view> parts)
{
    std::string result;
    bool first = true;
    for (std::string_view part : parts) {
        if (!first)
            result += kSeparator;
        result += part;
        first = false;
    }
    return result;
}

std::string withHomeExpanded(std::string_view path, std::string_view home)
{
    if (home.empty() || !path.starts_with('~') || (path.size() > 1 && !isSeparator(path[1])))
        return std::string(path);
    if (path.size() == 1)
        return std::string(home);
    // The separator after "~" joins the rest to the home folder's text without its own.
    while (endsWithSeparator(home))
        home.remove_suffix(1);
    return std::string(home) + std::string(path.substr(1));
}

std::string withNativeSeparators(std::string_view path)
{
    std::string result(path);
    for (char& c : result) {
        if (isSeparator(c))
            c = kSeparator;
    }
    return result;
}

std::string cleanPath(std::string_view path)
{
    if (path.empty())
        return {};
    const std::size_t rootSize = rootLength(path);
    std::string result(path.substr(0, rootSize));
    for (char& c : result) {
        if (isSeparator(c))
            c = kSeparator;
    }
    // Above a root that ends in a separator there is nothing: ".." stays there. A drive's current
    // folder ("C:") may lie deep, so ".." above it is kept as for a relative path.
    const bool anchored = endsWithSeparator(result);
    std::vector<std::string_view> kept;
    std::string_view rest = path.substr(rootSize);
    while (!rest.empty()) {
        const auto end = nextSeparator(rest);
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (part.empty() || part == ".")
            continue;
        // A ".." cancels only a real name. The relative "a/../../b" keeps ["..", "b"] and gives
        // "../b", while the anchored "/../x" drops the ".." and gives "/x".
        if (part == ".." && !kept.empty() && kept.back() != "..")
            kept.pop_back();
        else if (part != ".." || !anchored)
            kept.push_back(part);
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += kSeparator;
        result += kept[i];
    }
    // When everything on a relative path cancels, as in "a/..", the result is ".". A kept root is
    // never empty at this point.
    if (result.empty())
        return ".";
    // A trailing separator of the input comes back after the last kept component, so "a/./" gives
    // "a/".
    if (endsWithSeparator(path) && !endsWithSeparator(result))
        result += kSeparator;
    return result;
}

} // namespace pelmorra::paths
