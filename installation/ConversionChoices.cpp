/*
 * Converts the three choice enums to the words of the settings file and the command line and back,
 * through one constexpr table per enum that both directions scan in order. It also checks a JPEG
 * quality written as text and gives the file extension of each output format.
 */
#include "installation/ConversionChoices.h"

#include "platform/Text.h"

#include <array>
#include <utility>

namespace pelmorra {

namespace {

template <typename Choice, std::size_t N>
std::optional<Choice> parseWord(std::string_view word, const std::array<std::pair<Choice, std::string_view>, N>& words)
{
    // The first entry whose word matches in any case is returned; an empty word matches none.
    for (const auto& [choice, name] : words)
        if (text::equalIgnoringCase(word, name))
            return choice;
    return std::nullopt;
}

template <typename Choice, std::size_t N>
std::string_view wordOf(Choice choice, const std::array<std::pair<Choice, std::string_view>, N>& words)
{
    for (const auto& [listed, name] : words)
        if (listed == choice)
            return name;
    // A value outside the table, such as an out-of-range cast, gives the table's first word:
    // "delete", "classic" or "jpeg".
    return words.front().second;
}

constexpr std::array<std::pair<Originals, std::string_view>, 3> kOriginalsWords{
    {{Originals::Delete, "delete"}, {Originals::Trash, "trash"}, {Originals::Keep, "keep"}}};
constexpr std::array<std::pair<StampPattern, std::string_view>, 2> kStampWords{
    {{StampPattern::Classic, "classic"}, {StampPattern::Sortable, "sortable"}}};
constexpr std::array<std::pair<OutputFormat, std::string_view>, 3> kFormatWords{
    {{OutputFormat::Jpeg, "jpeg"}, {OutputFormat::WebP, "webp"}, {OutputFormat::Png, "png"}}};

} // namespace

std::string_view ChoiceWord(Originals originals)
{
    return wordOf(originals, kOriginalsWords);
}

std::string_view ChoiceWord(StampPattern stamp)
{
    return wordOf(stamp, kStampWords);
}

std::string_view ChoiceWord(OutputFormat format)
{
    return wordOf(format, kFormatWords);
}

std::optional<Originals> ParseOriginals(std::string_view word)
{
    return parseWord(word, kOriginalsWords);
}

std::optional<StampPattern> ParseStampPattern(std::string_view word)
{
    return parseWord(word, kStampWords);
}

std::optional<OutputFormat> ParseOutputFormat(std::string_view word)
{
    return parseWord(word, kFormatWords);
}

std::optional<int> ParseJpegQuality(std::string_view text)
{
    // Three digits at most keep `value` far from overflow, and they also reject "0090" although it
    // means 90; signs and blanks fail the digit test below.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // "0" fails the lower bound; "100" passes and "101" does not.
    if (value < kLowestJpegQuality || value > kHighestJpegQuality)
        return std::nullopt;
    return value;
}

std::string OutputExtension(OutputFormat format)
{
    switch (format) {
    case OutputFormat::WebP: return ".webp";
    case OutputFormat::Png: return ".png";
    case OutputFormat::Jpeg: break;
    }
    // Jpeg, and any value outside the enum, falls through to ".jpg".
    return ".jpg";
}

} // namespace pelmorra
