// HKEY_CLASSES_ROOT read from the text registry files of a Wine prefix. Those files hold lines like
//   [Software\\Classes\\UT2004.Map\\Shell\\open\\command] 1700000000
//   @="\"C:\\UT2004\\System\\UT2004.exe\" \"%1\""
// with key names and strings escaped (\\, \", \n, \xNNNN, octal), typed values as str(2):"...",
// hex(2):22,00,..., dword:00000001, hex:..., and long hex data continued on lines ending in "\".
#include "platform/Registry.h"

#include <cstdint>
#include <vector>

#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace pelmorra {

namespace {

constexpr std::uint32_t kTextType = 1;           // REG_SZ
constexpr std::uint32_t kExpandableTextType = 2; // REG_EXPAND_SZ

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = lowerAscii(c);
    return result;
}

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
            while (digits < 4 && pos < text.size() && isHexDigit(text[pos])) {
                value = value * 16 + hexValue(text[pos++]);
                ++digits;
            }
            out += digits ? static_cast<char16_t>(value) : u'x';
            break;
        }
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
            unsigned value = static_cast<unsigned>(e - '0');
            for (int digits = 1; digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++digits)
                value = value * 8 + static_cast<unsigned>(text[pos++] - '0');
            out += static_cast<char16_t>(value);
            break;
        }
        default:
            out += static_cast<char16_t>(static_cast<unsigned char>(e));
            break;
        }
    }
    return std::string_view::npos;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A registry string ends at its first zero, as a C string read back from the registry does.
std::string toUtf8(const std::u16string& units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == 0)
            break;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string_view trimLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

std::string_view trimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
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
        line = trimRight(text.substr(pos, stop - pos));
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
            if (i + 1 < data.size() && isHexDigit(c) && isHexDigit(data[i + 1])) {
                bytes.push_back(static_cast<std::uint8_t>(hexValue(c) * 16 + hexValue(data[i + 1])));
                i += 2;
            } else if (c == '\\' && trimRight(data.substr(i + 1)).empty()) {
                continued = true;
                break;
            } else {
                ++i; // commas and blanks
            }
        }
        std::string_view nextLine;
        if (!continued || !lines.next(nextLine))
            return bytes;
        data = trimLeft(nextLine);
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
            if (!isHexDigit(c))
                return value;
            number = number * 16 + hexValue(c);
        }
        if (number != kTextType && number != kExpandableTextType)
            return value;
        const std::vector<std::uint8_t> bytes = hexBytes(data.substr(close + 2), lines);
        std::u16string units;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        value.isText = true;
        value.text = toUtf8(units);
        return value;
    }
    if (type != kTextType && type != kExpandableTextType)
        return value; // dword:, hex:, str(7): and anything unknown
    std::u16string units;
    unescape(data, quote + 1, '"', units);
    value.isText = true;
    value.text = toUtf8(units);
    return value;
}

struct KeyLookup {
    bool keyExists = false;
    std::optional<DefaultValue> value;
};

// Looks for a key (lower-case path without escapes, from the file's root) in one registry file.
KeyLookup lookUp(const std::string& file, const std::string& wantedKey)
{
    KeyLookup result;
    std::vector<std::uint8_t> bytes;
    try {
        if (!fs::fileExists(file))
            return result;
        fs::readWholeFile(file, bytes);
    } catch (const Error&) {
        return result; // an unreadable registry holds no keys for us
    }
    const std::string text(bytes.begin(), bytes.end());
    Lines lines{text};
    std::string_view line;
    bool inKey = false;
    while (lines.next(line)) {
        line = trimLeft(line);
        if (line.starts_with("[")) {
            std::u16string name;
            unescape(line, 1, ']', name);
            const std::string key = lowerAscii(toUtf8(name));
            inKey = key == wantedKey;
            if (inKey || key.starts_with(wantedKey + "\\"))
                result.keyExists = true;
        } else if (inKey && !result.value && line.starts_with("@=")) {
            result.value = decodeValue(line.substr(2), lines);
        }
    }
    return result;
}

} // namespace

WineRegistry::WineRegistry(std::string prefix) : prefix_(std::move(prefix)) {}

std::optional<std::string> WineRegistry::readDefaultValue(const std::string& keyPath)
{
    std::string_view relative = keyPath;
    while (relative.starts_with("\\"))
        relative.remove_prefix(1);
    while (relative.ends_with("\\"))
        relative.remove_suffix(1);
    std::string wanted = "software\\classes";
    if (!relative.empty())
        wanted += "\\" + lowerAscii(relative);

    bool keyExists = false;
    for (const char* file : {"/user.reg", "/system.reg"}) {
        const KeyLookup found = lookUp(prefix_ + file, wanted);
        if (found.value) {
            if (!found.value->isText)
                throw Error("Invalid data type for ''");
            return found.value->text;
        }
        keyExists = keyExists || found.keyExists;
    }
    if (keyExists)
        return std::string();
    return std::nullopt;
}

} // namespace pelmorra
