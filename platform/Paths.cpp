#include "platform/Paths.h"

#include <vector>

namespace pelmorra::paths {

namespace {
std::string_view::size_type lastSeparator(std::string_view path)
{
    return path.rfind(kSeparator);
}
} // namespace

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
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string replaceExtension(std::string_view path, std::string_view newExtension)
{
    const std::string ext = extension(path);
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
    return !text.empty() && text.back() == kSeparator;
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
    if (home.empty() || !path.starts_with('~') || (path.size() > 1 && path[1] != kSeparator))
        return std::string(path);
    if (path.size() == 1)
        return std::string(home);
    // The separator after "~" joins the rest to the home folder's text without its own.
    while (endsWithSeparator(home))
        home.remove_suffix(1);
    return std::string(home) + std::string(path.substr(1));
}

std::string cleanPath(std::string_view path)
{
    if (path.empty())
        return {};
    const bool absolute = path.front() == kSeparator;
    std::vector<std::string_view> kept;
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto end = rest.find(kSeparator);
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == ".." && !kept.empty() && kept.back() != "..")
            kept.pop_back();
        else if (part != ".." || !absolute)
            kept.push_back(part);
    }
    std::string result = absolute ? std::string(1, kSeparator) : std::string();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += kSeparator;
        result += kept[i];
    }
    if (result.empty())
        return ".";
    if (endsWithSeparator(path) && !endsWithSeparator(result))
        result += kSeparator;
    return result;
}

} // namespace pelmorra::paths
