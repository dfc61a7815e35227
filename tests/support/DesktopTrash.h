#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The desktop's trash as a test sees it: where the file system layer's moveToTrashOrThrow puts a
// file, and what it keeps of it. Linux: the freedesktop.org home trash, made the test's own below a
// folder it gives. Windows: the Recycle Bin, read through the shell; under Wine, whose bin is the
// freedesktop.org trash of a Linux folder, one of this process's own (Wine picks it once a process).
namespace pelmorra::test {

class DesktopTrash {
public:
    // Linux: HOME and XDG_DATA_HOME name folders below `folder` while the object lives.
    explicit DesktopTrash(const std::string& folder);
    ~DesktopTrash();
    DesktopTrash(const DesktopTrash&) = delete;
    DesktopTrash& operator=(const DesktopTrash&) = delete;

    // The bytes the trash keeps of the file that was moved into it from `path`; nothing when it
    // holds no file from there.
    std::optional<std::vector<std::uint8_t>> bytesTrashedFrom(const std::string& path) const;

private:
    std::string dataHome_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace pelmorra::test
