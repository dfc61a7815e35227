#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The text registry files of Wine prefixes, each read at most once as long as it stays unchanged
// (same size and modification time): a start-up that looks at many prefixes for every edition
// reads every file once. Of each file only the kept keys are held: those given at construction
// (lower case, from the file's root, e.g. "software\\classes\\ut2004.map") with every key below
// them; no list keeps every key. A question about a key outside the list reads the file for it.
class RegistryFiles {
public:
    explicit RegistryFiles(std::vector<std::string> keptKeys = {});

    // A kept key's value lines, as the file writes them, by key name (lower case, unescaped).
    using Keys = std::map<std::string, std::string, std::less<>>;

    // The keys of one file that lie at or below `key` (lower case): the kept ones when `key` is kept,
    // otherwise read from the file for this question. A missing or unreadable file has no keys.
    Keys keysAt(const std::string& file, const std::string& key);

    // How many times a registry file has been read since construction.
    int reads() const { return reads_; }

private:
    struct File {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        Keys keys;
    };
    bool kept(std::string_view key) const;

    std::vector<std::string> keptKeys_;
    std::map<std::string, File> files_;
    int reads_ = 0;
};

// HKEY_CLASSES_ROOT of a Wine prefix: the keys below Software\Classes in user.reg, then in
// system.reg, as the Windows merged view gives the user's classes precedence. A missing or
// unreadable registry file holds no keys. Text is returned in UTF-8.
class WineRegistry : public ClassesRootRegistry {
public:
    // Reads through `files` when given (shared with other prefixes' registries), else through its
    // own reader that keeps every key.
    explicit WineRegistry(std::string prefix, std::shared_ptr<RegistryFiles> files = nullptr);

    std::optional<std::string> readDefaultValue(const std::string& keyPath) override;

    // A named text value of a key under HKEY_LOCAL_MACHINE (system.reg), e.g. the "Folder" of
    // "Software\Unreal Technology\Installed Apps\UT2004"; names compare without regard to case.
    // Nothing when the key, the value or the file is missing, or the value is not text.
    std::optional<std::string> readMachineText(const std::string& keyPath, const std::string& valueName);

    // The names of the keys directly below a key under HKEY_LOCAL_MACHINE, in lower case and in
    // name order; empty when the key or the file is missing.
    std::vector<std::string> machineSubkeys(const std::string& keyPath);

private:
    std::string prefix_;
    std::shared_ptr<RegistryFiles> files_;
};

} // namespace pelmorra
