// The Windows registry through the wide registry calls.
#include "platform/WindowsRegistry.h"

#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/WideText.h"

#include <algorithm>
#include <array>

#include <windows.h>

namespace pelmorra {

namespace {

// The native view first; the 32-bit one holds what 32-bit installers wrote on 64-bit Windows.
constexpr std::array<REGSAM, 2> kViews{0, KEY_WOW64_32KEY};

// An open key, closed when it goes.
class OpenKey {
public:
    OpenKey(HKEY root, const std::string& path, REGSAM access)
    {
        if (::RegOpenKeyExW(root, wide::fromUtf8(path).c_str(), 0, access, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~OpenKey()
    {
        if (key_)
            ::RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// "\UT2004.Map\Shell\open\command" as the registry calls take it: without outer backslashes.
std::string relativeKey(const std::string& keyPath)
{
    return std::string(text::trim(keyPath, "\\"));
}

HKEY rootOf(WindowsRegistry::Hive hive)
{
    return hive == WindowsRegistry::Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

bool isText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

struct Value {
    DWORD type = REG_NONE;
    std::string text; // only for text types
};

// A value of an open key; nothing when the key has no value of that name.
std::optional<Value> queryValue(HKEY key, const std::string& name)
{
    const std::wstring wideName = wide::fromUtf8(name);
    std::wstring buffer(64, L'\0');
    Value value;
    while (true) {
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        const LSTATUS status = ::RegQueryValueExW(key, wideName.c_str(), nullptr, &value.type,
                                                  reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        if (status == ERROR_MORE_DATA) {
            // Room for the data and a terminating zero the data may lack.
            buffer.assign(bytes / sizeof(wchar_t) + 2, L'\0');
            continue;
        }
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        if (isText(value.type)) {
            std::wstring_view units(buffer.data(), bytes / sizeof(wchar_t));
            // Stored text reads as a C string does: up to its first zero.
            units = units.substr(0, units.find(L'\0'));
            value.text = wide::toUtf8(units);
        }
        return value;
    }
}

} // namespace

std::optional<std::string> WindowsRegistry::readDefaultValue(const std::string& keyPath)
{
    const std::string path = relativeKey(keyPath);
    for (const REGSAM view : kViews) {
        const OpenKey key(HKEY_CLASSES_ROOT, path, KEY_QUERY_VALUE | view);
        if (!key)
            continue;
        const auto value = queryValue(key.get(), "");
        if (!value)
            return std::string();
        if (!isText(value->type))
            throw Error("Invalid data type for ''");
        return value->text;
    }
    return std::nullopt;
}

std::optional<std::string> WindowsRegistry::readText(Hive hive, const std::string& keyPath,
                                                     const std::string& valueName)
{
    const std::string path = relativeKey(keyPath);
    for (const REGSAM view : kViews) {
        const OpenKey key(rootOf(hive), path, KEY_QUERY_VALUE | view);
        if (!key)
            continue;
        if (const auto value = queryValue(key.get(), valueName); value && isText(value->type))
            return value->text;
    }
    return std::nullopt;
}

std::vector<std::string> WindowsRegistry::subkeys(Hive hive, const std::string& keyPath)
{
    const std::string path = relativeKey(keyPath);
    std::vector<std::string> names;
    for (const REGSAM view : kViews) {
        const OpenKey key(rootOf(hive), path, KEY_ENUMERATE_SUB_KEYS | view);
        if (!key)
            continue;
        // A key name has at most 255 characters.
        std::array<wchar_t, 256> name{};
        for (DWORD index = 0;; ++index) {
            DWORD length = static_cast<DWORD>(name.size());
            const LSTATUS status =
                ::RegEnumKeyExW(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_MORE_DATA)
                continue;
            if (status != ERROR_SUCCESS)
                break;
            names.push_back(text::foldCase(wide::toUtf8(std::wstring_view(name.data(), length))));
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace pelmorra
