#pragma once

#include <optional>
#include <string>

namespace pelmorra {

// Read-only access to HKEY_CLASSES_ROOT, enough to read a file-association command.
class ClassesRootRegistry {
public:
    virtual ~ClassesRootRegistry() = default;

    // The default (unnamed) value of a key given from the root, e.g. "\UT2004.Map\Shell\open\command",
    // as raw Windows text. Nothing when the key does not exist; empty text when the key exists without
    // a default value. Plain and expandable text values are returned as stored (variables are not
    // expanded); any other type throws pelmorra::Error("Invalid data type for ''").
    virtual std::optional<std::string> readDefaultValue(const std::string& keyPath) = 0;
};

// HKEY_CLASSES_ROOT of a Wine prefix: the keys below Software\Classes in user.reg, then in
// system.reg, as the Windows merged view gives the user's classes precedence. A missing or
// unreadable registry file holds no keys. Text is returned in UTF-8.
class WineRegistry : public ClassesRootRegistry {
public:
    explicit WineRegistry(std::string prefix);

    std::optional<std::string> readDefaultValue(const std::string& keyPath) override;

    // A named text value of a key under HKEY_LOCAL_MACHINE (system.reg), e.g. the "Folder" of
    // "Software\Unreal Technology\Installed Apps\UT2004"; names compare without regard to case.
    // Nothing when the key, the value or the file is missing, or the value is not text.
    std::optional<std::string> readMachineText(const std::string& keyPath, const std::string& valueName);

private:
    std::string prefix_;
};

} // namespace pelmorra
