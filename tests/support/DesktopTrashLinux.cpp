// The freedesktop.org home trash: files/<name> holds the file, info/<name>.trashinfo the path it
// came from (percent-encoded).
#include "DesktopTrash.h"

#include "TestFiles.h"

#include <cstdlib>
#include <sstream>

namespace pelmorra::test {

// For folder "/tmp/x", HOME becomes "/tmp/x/home" and XDG_DATA_HOME becomes "/tmp/x/home/.local".
// The earlier values are saved for the destructor.
DesktopTrash::DesktopTrash(const std::string& folder)
{
    const std::string home = folder + (folder.ends_with('/') ? "" : "/") + "home";
    dataHome_ = home + "/.local";
    makeFolder(home);
    makeFolder(dataHome_);
    for (const auto& [name, value] : {std::pair{"HOME", home}, std::pair{"XDG_DATA_HOME", dataHome_}}) {
        const char* before = std::getenv(name);
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        setEnvironment(name, value);
    }
}

DesktopTrash::~DesktopTrash()
{
    // Variables that were unset before construction are unset again rather than set to an empty
    // value.
    for (const auto& [name, value] : saved_) {
        if (value)
            setEnvironment(name, *value);
        else
            unsetEnvironment(name);
    }
}

std::optional<std::vector<std::uint8_t>> DesktopTrash::bytesTrashedFrom(const std::string& path) const
{
    // Without a '/', npos + 1 wraps to 0 and the whole path is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string kept = dataHome_ + "/Trash/files/" + name;
    const std::string info = dataHome_ + "/Trash/info/" + name + ".trashinfo";
    if (!entryExists(kept) || !entryExists(info))
        return std::nullopt;
    std::istringstream lines(readFile(info));
    // Both the kept file and its info file must exist, and the decoded Path= must equal path
    // exactly.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("Path=") && percentDecoded(line.substr(5)) == path)
            return readBytes(kept);
    return std::nullopt;
}

} // namespace pelmorra::test
