#pragma once

#include "platform/Registry.h"

#include <optional>
#include <string>
#include <vector>

namespace pelmorra {

// The registry of the Windows the program runs on. The games' installers are 32-bit programs, so
// what they wrote below HKEY_LOCAL_MACHINE\Software a 64-bit program finds in the 32-bit view:
// every read looks at the native view first, then at the 32-bit one. Text is returned in UTF-8.
class WindowsRegistry : public ClassesRootRegistry {
public:
    enum class Hive { LocalMachine, CurrentUser };

    std::optional<std::string> readDefaultValue(const std::string& keyPath) override;

    // A named text value (plain or expandable, as stored) of a key, e.g. the "Folder" of
    // "Software\Unreal Technology\Installed Apps\UT2004"; names compare without regard to case.
    // Nothing when the key or the value is missing or the value is not text.
    std::optional<std::string> readText(Hive hive, const std::string& keyPath, const std::string& valueName);

    // The names of the keys directly below a key, from both views, in lower case and in name
    // order, each once; empty when the key is missing.
    std::vector<std::string> subkeys(Hive hive, const std::string& keyPath);
};

} // namespace pelmorra
