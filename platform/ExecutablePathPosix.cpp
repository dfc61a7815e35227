/*
 * Finds the running executable through /proc/self/exe and decides whether argv[0] may stand for it
 * instead. A started-as path is taken only when it leads, from the current folder or the first
 * executable PATH entry, to the same regular file as the running one by device and inode, so a
 * symbolic link keeps its own name and folder.
 */
#include "platform/ExecutablePath.h"

#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace pelmorra {

namespace {

namespace stdfs = std::filesystem;

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    // stat follows links, so a link and its target share device and inode and compare equal. The
    // regular-file test on the first path rules out folders.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && S_ISREG(first.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string absoluteFromHere(const stdfs::path& path)
{
    std::error_code error;
    const stdfs::path current = stdfs::current_path(error);
    if (error)
        return {};
    // lexically_normal drops "." and ".." as text without resolving links, which keeps a link's
    // own path.
    return (path.is_absolute() ? path : current / path).lexically_normal().string();
}

} // namespace

std::string RunningExecutableFile()
{
    std::error_code error;
    const stdfs::path file = stdfs::canonical("/proc/self/exe", error);
    return error ? std::string() : file.string();
}

std::string StartedExecutablePath(const std::string& startedAs, const std::string& running)
{
    if (startedAs.empty())
        return running;
    if (startedAs.find('/') != std::string::npos) {
        const std::string candidate = absoluteFromHere(startedAs);
        return !candidate.empty() && sameFile(candidate, running) ? candidate : running;
    }
    // A bare name was found in PATH by the shell: the first entry that holds it, as the shell looks.
    const char* searchPath = std::getenv("PATH");
    // An unset PATH acts as a single empty entry, which is searched as the current folder.
    std::string_view folders = searchPath ? searchPath : "";
    while (true) {
        const std::size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        const std::string candidate =
            absoluteFromHere(stdfs::path(folder.empty() ? "." : std::string(folder)) / startedAs);
        // As in the shell, the first executable candidate wins. When it is some other file, the
        // answer is running.
        if (!candidate.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return sameFile(candidate, running) ? candidate : running;
        if (end == std::string_view::npos)
            return running;
        folders.remove_prefix(end + 1);
    }
}

std::string CommandName(const std::string& executablePath)
{
    return paths::namePart(executablePath);
}

} // namespace pelmorra
