#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmorra {

// What becomes of a screenshot once its result is complete on disk.
enum class Originals { Delete, Trash, Keep };
// How a result is named when it is named after the screenshot's time: "mm-dd-yyyy_hhnnss" in
// steps of two seconds, or "yyyy-mm-dd_hh-nn-ss" to the second, which sorts by date.
enum class StampPattern { Classic, Sortable };
// The picture format of a converted screenshot.
enum class OutputFormat { Jpeg, WebP, Png };

inline constexpr int kDefaultJpegQuality = 90;
inline constexpr int kLowestJpegQuality = 1;
inline constexpr int kHighestJpegQuality = 100;

// The player's choices beside the window's six settings. The defaults are the program as it has
// always been: originals deleted, the classic stamp, JPEG at quality 90, no notifications.
struct ConversionChoices {
    Originals originals = Originals::Delete;
    StampPattern stamp = StampPattern::Classic;
    OutputFormat format = OutputFormat::Jpeg;
    int jpegQuality = kDefaultJpegQuality; // 1..100
    bool notify = false;                   // tell the desktop what the window's watch does

    bool operator==(const ConversionChoices&) const = default;
};

// The words the settings file and the command line use: "delete", "trash", "keep"; "classic",
// "sortable"; "jpeg", "webp", "png". Reading is without regard to case; other words are nothing.
std::string_view ChoiceWord(Originals originals);
std::string_view ChoiceWord(StampPattern stamp);
std::string_view ChoiceWord(OutputFormat format);
std::optional<Originals> ParseOriginals(std::string_view word);
std::optional<StampPattern> ParseStampPattern(std::string_view word);
std::optional<OutputFormat> ParseOutputFormat(std::string_view word);
// A quality of 1..100 written in decimal; anything else is nothing.
std::optional<int> ParseJpegQuality(std::string_view text);

// The extension of a result in that format: ".jpg", ".webp" or ".png".
std::string OutputExtension(OutputFormat format);

} // namespace pelmorra
