// The parts of the file-system layer that are the same on every system; the system calls are in
// FileSystemPosix.cpp and FileSystemWin.cpp.
#include "platform/FileSystem.h"

#include "platform/Error.h"
#include "platform/Text.h"

#include <algorithm>

namespace pelmorra::fs {

bool fileExists(std::string_view path)
{
    return fileExists(Resolved{resolve(path)});
}

bool deleteFile(std::string_view path)
{
    return deleteFile(Resolved{resolve(path)});
}

bool moveIfFree(std::string_view from, std::string_view to)
{
    return moveIfFree(from, Resolved{resolve(to)});
}

bool moveFile(std::string_view from, std::string_view to)
{
    try {
        moveFileOrThrow(from, to);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos; // position of the last "*" seen
    std::size_t starName = 0;                  // where the name stood when it was seen
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || text::foldCase(pattern[p]) == text::foldCase(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1; // let the last "*" take one more character
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void readWholeFile(std::string_view path, std::vector<std::uint8_t>& into)
{
    const InputFile file(path);
    file.readStart(into, file.size());
}

void InputFile::readStart(std::vector<std::uint8_t>& into, std::uint64_t limit) const
{
    into.resize(static_cast<std::size_t>(std::min(limit, size_)));
    int error = 0;
    const std::size_t got = readAt(0, into.data(), into.size(), error);
    if (error != 0)
        throw Error("Cannot read \"" + path_ + "\": " + systemErrorText(error));
    into.resize(got); // the file shrank meanwhile
}

OutputFile::OutputFile(std::string_view path) : path_(path)
{
    open(resolve(path));
}

OutputFile::OutputFile(Resolved path) : path_(path.path)
{
    open(path_);
}

bool NewFile::publish(std::string_view name)
{
    return publishAs(resolve(name), name);
}

bool NewFile::publish(Resolved name)
{
    return publishAs(std::string(name.path), name.path);
}

} // namespace pelmorra::fs
