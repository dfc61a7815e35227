/*
 * Reads the configuration texts of Lutris (YAML through yaml-cpp), Heroic (JSON through Qt),
 * Steam's libraryfolders.vdf (a small tokenizer of its own) and desktop entries (line by line)
 * into plain structs. Each reader takes the whole text and gives an optional or a possibly empty
 * vector: malformed text, wrong node types and relative paths lead to nothing, and the one library
 * exception that can arise is caught. The desktop entry reader splits lines with forEachLine,
 * unescapes each value with desktopValue, and only then lets execArguments split the Exec value
 * into arguments.
 */
#include "installation/ConfigFiles.h"

#include "platform/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <yaml-cpp/yaml.h>

namespace pelmorra {

namespace {

// Blanks around keys and values; a carriage return ends a line written on Windows.
std::string_view trim(std::string_view text)
{
    return text::trim(text, " \t\r");
}

// Calls `take` for each line of the text, without its line end.
template <typename Take>
void forEachLine(std::string_view text, Take&& take)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Returning false from `take` stops the walk early; the caller in this file always returns
        // true.
        if (!take(line))
            return;
        // A last line without a line end ends the walk; for "a\n" the text is empty after "a", so
        // no empty line follows.
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

} // namespace

namespace {

// A scalar of a YAML mapping, or nothing.
std::optional<std::string> yamlText(const YAML::Node& map, const char* key)
{
    const YAML::Node value = map[key];
    // A missing key gives an invalid node, and a list or mapping under the key counts as absent.
    if (!value || !value.IsScalar())
        return std::nullopt;
    return value.Scalar();
}

std::string expandHome(std::string path, const std::string& home)
{
    // Only "~/" is expanded: "~/Games" with home "/home/p" gives "/home/p/Games"; a bare "~" or
    // "~user" is kept as written, and with an empty home a "~/" prefix then fails the
    // absolute-path test.
    if (path.starts_with("~/") && !home.empty())
        path = home + path.substr(1);
    return path;
}

QJsonDocument jsonDocument(std::string_view json)
{
    return QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())));
}

} // namespace

std::optional<LutrisGame> LutrisGameFile(std::string_view yaml, const std::string& home)
{
    try {
        const YAML::Node root = YAML::Load(std::string(yaml));
        if (!root.IsMap())
            return std::nullopt;
        const YAML::Node game = root["game"];
        if (!game || !game.IsMap())
            return std::nullopt;
        const auto prefix = yamlText(game, "prefix");
        if (!prefix)
            return std::nullopt;
        LutrisGame found{expandHome(*prefix, home), expandHome(yamlText(game, "exe").value_or(""), home)};
        // Tested after expansion, so a "~/" prefix counts as absolute when home is.
        if (!found.prefix.starts_with('/'))
            return std::nullopt;
        return found;
    } catch (const YAML::Exception&) {
        return std::nullopt;
    }
}

std::vector<HeroicGame> HeroicInstalledGames(std::string_view json)
{
    std::vector<HeroicGame> games;
    // Invalid JSON, a missing "installed" key or a value that is no array all give an empty array;
    // an entry that is no object reads as empty and fails the test below.
    for (const QJsonValue& entry : jsonDocument(json).object().value(QStringLiteral("installed")).toArray()) {
        const QJsonObject game = entry.toObject();
        HeroicGame found{game.value(QStringLiteral("appName")).toString().toStdString(),
                         game.value(QStringLiteral("platform")).toString().toStdString(),
                         game.value(QStringLiteral("install_path")).toString().toStdString()};
        if (!found.appName.empty() && found.installPath.starts_with('/'))
            games.push_back(std::move(found));
    }
    return games;
}

std::optional<std::string> HeroicWinePrefix(std::string_view json, const std::string& appName)
{
    const QJsonObject config = jsonDocument(json).object().value(QString::fromStdString(appName)).toObject();
    std::string prefix = config.value(QStringLiteral("winePrefix")).toString().toStdString();
    if (!prefix.starts_with('/'))
        return std::nullopt;
    return prefix;
}

std::vector<std::string> SteamLibraryFolders(std::string_view vdf)
{
    std::vector<std::string> folders;
    int depth = 0;
    std::optional<std::string> key;
    // `depth` counts the open braces and `key` holds the first token of a pair until its value
    // arrives.
    std::size_t i = 0;
    while (i < vdf.size()) {
        const char c = vdf[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '/' && i + 1 < vdf.size() && vdf[i + 1] == '/') {
            // With no line end after the comment, find gives npos, which ends the loop.
            i = vdf.find('\n', i);
        } else if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
            // A brace after a key means that key named a section rather than a value, so it is
            // dropped.
            key.reset();
            ++i;
            if (depth < 0)
                break;
        } else {
            std::string token;
            if (c == '"') {
                // Inside quotes a backslash takes the next character literally, so "C:\\Games"
                // becomes C:\Games; an unterminated string runs to the end of the text.
                for (++i; i < vdf.size() && vdf[i] != '"'; ++i) {
                    if (vdf[i] == '\\' && i + 1 < vdf.size())
                        ++i;
                    token += vdf[i];
                }
                ++i;
            } else {
                // A bare token runs up to a blank, a brace or a quote.
                for (; i < vdf.size() && std::string_view(" \t\r\n{}\"").find(vdf[i]) == std::string_view::npos; ++i)
                    token += vdf[i];
            }
            if (!key) {
                key = std::move(token);
                continue;
            }
            // The older form lists folders as "1" "/mnt/games" directly in the top section; in the
            // newer form a numbered key opens a section, so the brace that follows has already
            // dropped it.
            const bool numbered =
                depth == 1 && !key->empty() && key->find_first_not_of("0123456789") == std::string::npos;
            // "path" is matched in any case and at any depth.
            if ((text::equalIgnoringCase(*key, "path") || numbered) && token.starts_with('/'))
                folders.push_back(token);
            key.reset();
        }
    }
    return folders;
}

namespace {

// The string escapes of desktop entry values.
std::string desktopValue(std::string_view value)
{
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end of the value is kept as it is.
        if (value[i] != '\\' || i + 1 >= value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': result += ' '; break;
        case 'n': result += '\n'; break;
        case 't': result += '\t'; break;
        case 'r': result += '\r'; break;
        // Any other escaped character stands for itself, so "\\" gives one backslash.
        default: result += value[i]; break;
        }
    }
    return result;
}

// The Exec line's arguments: blanks separate them, double quotes group them, and inside quotes a
// backslash takes the next character literally.
std::vector<std::string> execArguments(std::string_view command)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < command.size())
                current += command[++i];
            else
                current += c;
        } else if (c == '"') {
            // A quote always begins an argument, so "" on its own gives an empty argument, and a"b
            // c" gives the single argument ab c.
            quoted = true;
            inArgument = true;
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    // Only a standalone two-character field code such as %U or %f is dropped; "%%" stays as
    // written, and a code inside a longer argument such as --file=%f is kept.
    std::erase_if(arguments, [](const std::string& a) { return a.size() == 2 && a[0] == '%' && a[1] != '%'; });
    return arguments;
}

} // namespace

std::optional<DesktopLaunch> DesktopEntryLaunch(std::string_view entry)
{
    bool inEntry = false;
    std::optional<std::string> exec;
    std::string path;
    forEachLine(entry, [&](std::string_view line) {
        const std::string_view content = trim(line);
        if (content.starts_with('[')) {
            // Any later group header, such as a desktop action, ends the entry's group, so its
            // Exec and Path lines are ignored.
            inEntry = content == "[Desktop Entry]";
            return true;
        }
        const std::size_t equals = content.find('=');
        if (!inEntry || equals == std::string_view::npos)
            return true;
        const std::string_view key = trim(content.substr(0, equals));
        const std::string value = desktopValue(trim(content.substr(equals + 1)));
        // The first Exec wins; a Path is replaced by a later one only while it is still empty.
        if (key == "Exec" && !exec)
            exec = value;
        else if (key == "Path" && path.empty())
            path = value;
        return true;
    });
    // Without an Exec line there is nothing to launch; a missing Path gives an empty working
    // folder.
    if (!exec)
        return std::nullopt;
    return DesktopLaunch{execArguments(*exec), path};
}

} // namespace pelmorra
