#include "installation/ProfileFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace pelmorra {

namespace {

// Blanks around names and values; a line's end is cut off before.
constexpr std::string_view kBlanks = " \t\r\v\f";

enum class LineKind { Other, Section, Key };

// One line of the file: content runs from start to contentEnd (without its line end), the line
// end from contentEnd to end.
struct Line {
    std::size_t start = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;
    LineKind kind = LineKind::Other;
    std::string_view name;      // section or key name, trimmed
    std::string_view value;     // key value, trimmed
    std::size_t valueStart = 0; // offset in the file just after the key's "="
};

std::vector<Line> parse(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t newline = text.find('\n', pos);
        Line line;
        line.start = pos;
        line.contentEnd = newline == std::string_view::npos ? text.size() : newline;
        line.end = newline == std::string_view::npos ? text.size() : newline + 1;
        if (line.contentEnd > pos && text[line.contentEnd - 1] == '\r' && newline != std::string_view::npos)
            --line.contentEnd;
        const std::string_view content = text::trim(text.substr(pos, line.contentEnd - pos), kBlanks);
        if (content.starts_with('[')) {
            const std::size_t close = content.rfind(']');
            line.kind = LineKind::Section;
            line.name = text::trim(
                content.substr(1, close == std::string_view::npos || close == 0 ? content.npos : close - 1), kBlanks);
        } else if (!content.empty() && !content.starts_with(';')) {
            const std::size_t equals = content.find('=');
            if (equals != std::string_view::npos) {
                line.kind = LineKind::Key;
                line.name = text::trim(content.substr(0, equals), kBlanks);
                line.value = text::trim(content.substr(equals + 1), kBlanks);
                line.valueStart = static_cast<std::size_t>(content.data() - text.data()) + equals + 1;
            }
        }
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

// Index of the first section of that name, and the end of its lines (the next section or the end).
struct SectionSpan {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !text::equalIgnoringCase(lines[i].name, section))
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != LineKind::Section)
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (std::size_t i = span.header + 1; i < span.end; ++i)
        if (lines[i].kind == LineKind::Key && text::equalIgnoringCase(lines[i].name, key))
            return i;
    return std::nullopt;
}

std::string lineEndOf(std::string_view text)
{
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos || (newline > 0 && text[newline - 1] == '\r'))
        return "\r\n";
    return "\n";
}

// Cuts to at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view cutTo(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

} // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path))
{
    try {
        if (!fs::fileExists(path_))
            return;
        std::vector<std::uint8_t> bytes;
        fs::readWholeFile(path_, bytes);
        text_.assign(bytes.begin(), bytes.end());
    } catch (const Error&) {
        unreadable_ = true; // reads give their defaults; writes refuse to replace what we could not read
        text_.clear();
    }
}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const std::vector<Line> lines = parse(text_);
    const auto span = findSection(lines, section);
    const auto index = span ? findKey(lines, *span, key) : std::nullopt;
    if (!index)
        return std::string(cutTo(defaultValue, kProfileValueLimit));
    std::string_view value = lines[*index].value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(cutTo(value, kProfileValueLimit));
}

void ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    if (unreadable_)
        throw Error("Unable to write to " + path_);
    // A line break in a value would start new lines of the file and could plant other keys.
    value = value.substr(0, value.find_first_of("\r\n"));

    const std::vector<Line> lines = parse(text_);
    const std::string eol = lineEndOf(text_);
    const std::string entry = std::string(key) + "=" + std::string(value);
    std::string updated;

    const auto span = findSection(lines, section);
    if (!span) {
        updated = text_;
        if (!updated.empty() && updated.back() != '\n')
            updated += eol;
        // Appended: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string when optimising.
        updated.append("[").append(section).append("]").append(eol).append(entry).append(eol);
    } else if (const auto index = findKey(lines, *span, key)) {
        const Line& line = lines[*index];
        updated = text_.substr(0, line.valueStart) + std::string(value) + text_.substr(line.contentEnd);
    } else {
        std::size_t after = span->header;
        for (std::size_t i = span->header + 1; i < span->end; ++i)
            if (lines[i].kind == LineKind::Key)
                after = i;
        const Line& line = lines[after];
        const bool hasLineEnd = line.end > line.contentEnd;
        updated = text_.substr(0, line.end) + (hasLineEnd ? entry + eol : eol + entry) + text_.substr(line.end);
    }
    if (updated != text_)
        store(updated);
}

namespace {

// The program's paths are UTF-8 text; a path made from char text would take the system's code
// page on Windows, which cannot spell every name.
std::filesystem::path pathOf(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string textOf(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

void ProfileFile::store(const std::string& newText)
{
    namespace stdfs = std::filesystem;
    const std::string failure = "Unable to write to " + path_;
    std::error_code error;

    // Replace the file a symbolic link points to, not the link.
    stdfs::path target = pathOf(fs::resolve(path_));
    if (stdfs::is_symlink(target, error)) {
        target = stdfs::weakly_canonical(target, error);
        if (error)
            throw Error(failure);
    }
    const stdfs::file_status status = stdfs::status(target, error);
    const bool exists = stdfs::exists(status);
    // A file without write permission for its owner is read-only, as on Windows.
    if (exists && stdfs::is_regular_file(status) &&
        (status.permissions() & stdfs::perms::owner_write) == stdfs::perms::none)
        throw Error(failure);

    std::random_device random;
    const std::string folder = paths::folderPart(textOf(target));
    const std::string temporary =
        folder + "." + paths::namePart(textOf(target)) + "." + std::to_string(random()) + ".tmp";
    std::optional<fs::OutputFile> out;
    try {
        out.emplace(temporary);
    } catch (const Error&) {
        if (!exists)
            throw Error(failure);
        // No new file can be made in the folder, but the file itself may be writable: write it
        // in place. The new text is complete in memory before the file is touched.
        try {
            fs::rewriteFile(textOf(target), reinterpret_cast<const std::uint8_t*>(newText.data()), newText.size());
        } catch (const Error&) {
            throw Error(failure);
        }
        text_ = newText;
        return;
    }
    try {
        out->write(reinterpret_cast<const std::uint8_t*>(newText.data()), newText.size());
        out->sync();
        out->close();
        if (exists)
            stdfs::permissions(pathOf(temporary), status.permissions(), error);
        stdfs::rename(pathOf(temporary), target, error);
        if (error)
            throw Error(failure);
    } catch (const std::exception&) {
        fs::removeOwnFile(temporary);
        throw Error(failure);
    }
    text_ = newText;
}

} // namespace pelmorra
