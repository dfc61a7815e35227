// HKEY_CLASSES_ROOT read from the text registry files of a Wine prefix. Those files hold lines like
//   [Software\\Classes\\UT2004.Map\\Shell\\open\\command] 1700000000
//   @="\"C:\\UT2004\\System\\UT2004.exe\" \"%1\""
// with key names and strings escaped (\\, \", \n, \xNNNN, octal), typed values as str(2):"...",
// hex(2):22,00,..., dword:00000001, hex:..., and long hex data continued on lines ending in "\".
#include "platform/Registry.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace pelmorra {

namespace {

constexpr std::uint32_t kTextType = 1;           // REG_SZ
constexpr std::uint32_t kExpandableTextType = 2; // REG_EXPAND_SZ
// Lines of the file may be indented, and end in blanks or a carriage return.
constexpr std::string_view kLeadingBlanks = " \t";
constexpr std::string_view kTrailingBlanks = " \t\r";

// Undoes the registry file's escapes up to the unescaped endChar. The text's bytes stand for the
// code units of the same value, as Wine reads them. Returns the position after endChar, or npos
// when the text ends first.
std::size_t unescape(std::string_view text, std::size_t pos, char endChar, std::u16string& out)
{
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == endChar)
            return pos + 1;
        if (c != '\\' || pos + 1 >= text.size()) {
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
            ++pos;
            continue;
        }
        const char e = text[++pos];
        ++pos;
        switch (e) {
        case 'a': out += u'\a'; break;
        case 'b': out += u'\b'; break;
        case 'e': out += char16_t{0x1b}; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'v': out += u'\v'; break;
        case 'x': {
            unsigned value = 0;
            int digits = 0;
            while (digits < 4 && pos < text.size() && text::digitValue(text[pos], 16)) {
                value = value * 16 + *text::digitValue(text[pos++], 16);
                ++digits;
            }
            out += digits ? static_cast<char16_t>(value) : u'x';
            break;
        }
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
            unsigned value = static_cast<unsigned>(e - '0');
            for (int digits = 1; digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++digits)
                value = value * 8 + static_cast<unsigned>(text[pos++] - '0');
            out += static_cast<char16_t>(value);
            break;
        }
        default: out += static_cast<char16_t>(static_cast<unsigned char>(e)); break;
        }
    }
    return std::string_view::npos;
}

struct Lines {
    std::string_view text;
    std::size_t pos = 0;

    bool next(std::string_view& line)
    {
        if (pos >= text.size())
            return false;
        const std::size_t end = text.find('\n', pos);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        line = text::trimRight(text.substr(pos, stop - pos), kTrailingBlanks);
        pos = stop + 1;
        return true;
    }
};

// The bytes of hex data "22,00,43,00", continued on following lines while a line ends in "\".
std::vector<std::uint8_t> hexBytes(std::string_view data, Lines& lines)
{
    std::vector<std::uint8_t> bytes;
    for (;;) {
        bool continued = false;
        std::size_t i = 0;
        while (i < data.size()) {
            const char c = data[i];
            const auto high = text::digitValue(c, 16);
            const auto low = i + 1 < data.size() ? text::digitValue(data[i + 1], 16) : std::nullopt;
            if (high && low) {
                bytes.push_back(static_cast<std::uint8_t>(*high * 16 + *low));
                i += 2;
            } else if (c == '\\' && text::trimRight(data.substr(i + 1), kTrailingBlanks).empty()) {
                continued = true;
                break;
            } else {
                ++i; // commas and blanks
            }
        }
        std::string_view nextLine;
        if (!continued || !lines.next(nextLine))
            return bytes;
        data = text::trimLeft(nextLine, kLeadingBlanks);
    }
}

struct DefaultValue {
    bool isText = false;
    std::string text;
};

// Decodes the data after "@=". Text types come back as text; every other type as not text.
DefaultValue decodeValue(std::string_view data, Lines& lines)
{
    DefaultValue value;
    std::uint32_t type = 0;
    std::size_t quote = std::string_view::npos;
    if (data.starts_with("\"")) {
        type = kTextType;
        quote = 0;
    } else if (data.starts_with("str:\"")) {
        type = kTextType;
        quote = 4;
    } else if (data.starts_with("str(") && data.find("):\"") != std::string_view::npos) {
        const std::size_t close = data.find("):\"");
        type = data.substr(4, close - 4) == "2" ? kExpandableTextType : 0;
        quote = close + 2;
    } else if (data.starts_with("hex(")) {
        const std::size_t close = data.find("):");
        if (close == std::string_view::npos)
            return value;
        std::uint32_t number = 0;
        for (char c : data.substr(4, close - 4)) {
            const auto digit = text::digitValue(c, 16);
            if (!digit)
                return value;
            number = number * 16 + *digit;
        }
        if (number != kTextType && number != kExpandableTextType)
            return value;
        const std::vector<std::uint8_t> bytes = hexBytes(data.substr(close + 2), lines);
        std::u16string units;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(text::readU16LE(&bytes[i]));
        value.isText = true;
        value.text = text::utf16ToUtf8(units);
        return value;
    }
    if (type != kTextType && type != kExpandableTextType)
        return value; // dword:, hex:, str(7): and anything unknown
    std::u16string units;
    unescape(data, quote + 1, '"', units);
    value.isText = true;
    value.text = text::utf16ToUtf8(units);
    return value;
}

// The data of the value named `valueName` (lower case; empty for the default value "@") when the
// line holds that value.
std::optional<std::string_view> valueData(std::string_view line, const std::string& valueName)
{
    if (valueName.empty()) {
        if (line.starts_with("@="))
            return line.substr(2);
        return std::nullopt;
    }
    if (!line.starts_with("\""))
        return std::nullopt;
    std::u16string name;
    const std::size_t end = unescape(line, 1, '"', name);
    if (end == std::string_view::npos || end >= line.size() || line[end] != '=' ||
        text::foldCase(text::utf16ToUtf8(name)) != valueName)
        return std::nullopt;
    return line.substr(end + 1);
}

// The first value named `valueName` among a key's value lines.
std::optional<DefaultValue> findValue(std::string_view body, const std::string& valueName)
{
    Lines lines{body};
    std::string_view line;
    while (lines.next(line))
        if (const auto data = valueData(text::trimLeft(line, kLeadingBlanks), valueName))
            return decodeValue(*data, lines);
    return std::nullopt;
}

// The name of a key line's key ("[Software\\Classes] 1700000000"), unescaped and in lower case.
// Names of plain ASCII with doubled backslashes, nearly all of them, take the short way.
void keyName(std::string_view line, std::string& name)
{
    name.clear();
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ']')
            return;
        if (static_cast<unsigned char>(c) >= 0x80 || (c == '\\' && (i + 1 >= line.size() || line[i + 1] != '\\')))
            break;
        name += text::foldCase(c);
        if (c == '\\')
            ++i;
    }
    std::u16string units;
    unescape(line, 1, ']', units);
    name = text::foldCase(text::utf16ToUtf8(units));
}

bool atOrBelow(std::string_view key, std::string_view root)
{
    return key.starts_with(root) && (key.size() == root.size() || key[root.size()] == '\\');
}

// Reads one registry file and keeps the value lines of the keys that `keep` accepts. A key
// written twice keeps the lines of both, in file order.
template <typename Keep>
RegistryFiles::Keys readKeys(const std::string& file, Keep&& keep)
{
    RegistryFiles::Keys keys;
    std::vector<std::uint8_t> bytes;
    try {
        if (!fs::fileExists(file))
            return keys;
        fs::readWholeFile(file, bytes);
    } catch (const Error&) {
        return keys; // an unreadable registry holds no keys for us
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string name;
    std::string* body = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = text::trimLeft(text.substr(pos, end - pos), kLeadingBlanks);
        if (line.starts_with("[")) {
            keyName(line, name);
            body = keep(name) ? &keys[name] : nullptr;
        } else if (body) {
            body->append(line);
            body->push_back('\n');
        }
        pos = end + 1;
    }
    return keys;
}

std::string withoutOuterSeparators(std::string_view keyPath, bool trailing)
{
    while (keyPath.starts_with("\\"))
        keyPath.remove_prefix(1);
    while (trailing && keyPath.ends_with("\\"))
        keyPath.remove_suffix(1);
    return text::foldCase(keyPath);
}

} // namespace

RegistryFiles::RegistryFiles(std::vector<std::string> keptKeys) : keptKeys_(std::move(keptKeys)) {}

bool RegistryFiles::kept(std::string_view key) const
{
    if (keptKeys_.empty())
        return true;
    return std::any_of(keptKeys_.begin(), keptKeys_.end(),
                       [&](const std::string& root) { return atOrBelow(key, root); });
}

RegistryFiles::Keys RegistryFiles::keysAt(const std::string& file, const std::string& key)
{
    const auto below = [&](const std::string& name) { return atOrBelow(name, key); };
    if (!kept(key)) {
        ++reads_;
        return readKeys(file, below);
    }
    // A file is read again only when it has changed since.
    namespace stdfs = std::filesystem;
    std::error_code error;
    const stdfs::path resolved(fs::resolve(file));
    const std::uintmax_t size = stdfs::file_size(resolved, error);
    const auto modified = error ? 0 : stdfs::last_write_time(resolved, error).time_since_epoch().count();
    if (error)
        return {};
    const auto cached = files_.find(file);
    if (cached == files_.end() || cached->second.size != size || cached->second.modified != modified) {
        ++reads_;
        files_[file] = File{size, modified, readKeys(file, [&](const std::string& name) { return kept(name); })};
    }
    Keys result;
    const Keys& keys = files_[file].keys;
    for (auto at = keys.lower_bound(key); at != keys.end() && at->first.starts_with(key); ++at)
        if (below(at->first))
            result.insert(*at);
    return result;
}

WineRegistry::WineRegistry(std::string prefix, std::shared_ptr<RegistryFiles> files)
    : prefix_(std::move(prefix)), files_(files ? std::move(files) : std::make_shared<RegistryFiles>())
{}

std::optional<std::string> WineRegistry::readDefaultValue(const std::string& keyPath)
{
    const std::string relative = withoutOuterSeparators(keyPath, true);
    std::string wanted = "software\\classes";
    // Appended: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string when optimising.
    if (!relative.empty())
        wanted.append("\\").append(relative);

    bool keyExists = false;
    for (const char* file : {"/user.reg", "/system.reg"}) {
        const RegistryFiles::Keys keys = files_->keysAt(prefix_ + file, wanted);
        if (const auto key = keys.find(wanted); key != keys.end()) {
            if (const auto value = findValue(key->second, {})) {
                if (!value->isText)
                    throw Error("Invalid data type for ''");
                return value->text;
            }
        }
        keyExists = keyExists || !keys.empty();
    }
    if (keyExists)
        return std::string();
    return std::nullopt;
}

std::optional<std::string> WineRegistry::readMachineText(const std::string& keyPath, const std::string& valueName)
{
    const std::string wanted = withoutOuterSeparators(keyPath, false);
    const RegistryFiles::Keys keys = files_->keysAt(prefix_ + "/system.reg", wanted);
    const auto key = keys.find(wanted);
    if (key == keys.end())
        return std::nullopt;
    const auto value = findValue(key->second, text::foldCase(valueName));
    if (value && value->isText)
        return value->text;
    return std::nullopt;
}

std::vector<std::string> WineRegistry::machineSubkeys(const std::string& keyPath)
{
    const std::string wanted = withoutOuterSeparators(keyPath, true);
    std::vector<std::string> names;
    for (const auto& [name, body] : files_->keysAt(prefix_ + "/system.reg", wanted)) {
        if (name.size() <= wanted.size() + 1)
            continue;
        std::string child = name.substr(wanted.size() + 1);
        child = child.substr(0, child.find('\\'));
        if (std::find(names.begin(), names.end(), child) == names.end())
            names.push_back(std::move(child));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace pelmorra
