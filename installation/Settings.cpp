/*
 * Loads and saves the main window's settings in a profile file, under one section named after the
 * executable. LoadSettings leaves the view as it is when the file is absent; otherwise it reads
 * every value with a default, so absent or unparsable keys give defaults. SaveSettings always
 * writes the six main keys, then writes the conversion choices only where they need writing. Each
 * writeString that changes the text replaces the file on disk at once, so a save stores the file
 * several times.
 */
#include "installation/Settings.h"

#include <cstdint>
#include <exception>

#include "installation/ProfileFile.h"
#include "installation/ProgramFiles.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace pelmorra {

namespace {

constexpr const char* kGameFolderKey = "UT Dir";
constexpr const char* kDestinationKey = "Screen Shot Dir";
constexpr const char* kConversionModeKey = "ConvertMode";
constexpr const char* kEditionKey = "GameType";
constexpr const char* kRenameKey = "DTRename";
constexpr const char* kAutoUpdateKey = "AutoUpdateCheck";
// The choices beside the six settings, each written only once it differs from its default (or
// once it is in the file), so that the file of a player who never made a choice stays as it is.
constexpr const char* kOriginalsKey = "Originals";
constexpr const char* kStampKey = "StampPattern";
constexpr const char* kFormatKey = "OutputFormat";
constexpr const char* kQualityKey = "JpegQuality";
constexpr const char* kNotifyKey = "Notify";

// The settings keep C:\UT2004\ as the game folder of a first run.
constexpr const char* kDefaultGameFolder = "C:\\UT2004\\";

const std::string kScreenShotsFolder = std::string("ScreenShots") + paths::kSeparator;

int readInteger(const ProfileFile& file, const std::string& section, const char* key, int defaultValue)
{
    // An absent key reads as "", which does not parse, so absent and unparsable values both give
    // defaultValue.
    return ParseProfileInteger(file.readString(section, key, "")).value_or(defaultValue);
}

// One loading step that must not stop the others: on any failure the fallback is applied instead.
template <typename Apply, typename Fallback>
void guarded(Apply apply, Fallback fallback)
{
    // Only std::exception and its kinds are caught; anything else still ends the load.
    try {
        apply();
    } catch (const std::exception&) {
        fallback();
    }
}

void offerToCreate(const std::string& folder, Dialogs& dialogs, const std::string& question)
{
    if (fs::directoryExists(folder))
        return;
    // The folder is created only on a Yes answer; a failure to create it is not caught here and
    // reaches the caller.
    if (dialogs.confirm(question) == Answer::Yes)
        CreateFolder(folder);
}

// A value no line of the file can hold: it stands for an absent key.
constexpr const char* kAbsent = "\n";

ConversionChoices readChoices(const ProfileFile& file, const std::string& section)
{
    ConversionChoices choices;
    const auto read = [&](const char* key) { return file.readString(section, key, ""); };
    choices.originals = ParseOriginals(read(kOriginalsKey)).value_or(choices.originals);
    choices.stamp = ParseStampPattern(read(kStampKey)).value_or(choices.stamp);
    choices.format = ParseOutputFormat(read(kFormatKey)).value_or(choices.format);
    choices.jpegQuality = ParseJpegQuality(read(kQualityKey)).value_or(choices.jpegQuality);
    // Any integer other than zero turns notification on; an absent or unparsable value leaves it
    // off.
    choices.notify = ParseProfileInteger(read(kNotifyKey)).value_or(0) != 0;
    return choices;
}

void writeChoices(ProfileFile& file, const std::string& section, const ConversionChoices& choices)
{
    const ConversionChoices defaults;
    const auto write = [&](const char* key, bool isDefault, std::string_view value) {
        // A value read from the file never holds a line break, since writes cut values at one and
        // parsing splits lines there. So getting kAbsent back means the key is missing. A default
        // value is still written when its key is already in the file, so the file follows the new
        // choice.
        if (!isDefault || file.readString(section, key, kAbsent) != kAbsent)
            file.writeString(section, key, value);
    };
    write(kOriginalsKey, choices.originals == defaults.originals, ChoiceWord(choices.originals));
    write(kStampKey, choices.stamp == defaults.stamp, ChoiceWord(choices.stamp));
    write(kFormatKey, choices.format == defaults.format, ChoiceWord(choices.format));
    write(kQualityKey, choices.jpegQuality == defaults.jpegQuality, std::to_string(choices.jpegQuality));
    write(kNotifyKey, choices.notify == defaults.notify, choices.notify ? "1" : "0");
}

} // namespace

std::string ApplicationTitle(const std::string& executablePath)
{
    std::string name = paths::namePart(executablePath);
    // Only the part before the first dot is kept. The first character keeps its case and the rest
    // is folded.
    name = name.substr(0, name.find('.'));
    if (!name.empty())
        name = name.front() + text::foldCase(std::string_view(name).substr(1));
    return name;
}

std::string SettingsFilePath(const std::string& executablePath)
{
    return paths::replaceExtension(executablePath, ".INI");
}

std::string SettingsSectionName(const std::string& executablePath)
{
    return ApplicationTitle(executablePath) + " Settings";
}

std::optional<int> ParseProfileInteger(std::string_view text)
{
    // Leading spaces and tabs are skipped; trailing ones, or any other character, make the text
    // fail.
    std::size_t pos = text.size() - text::trimLeft(text, " \t").size();
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    unsigned base = 10;
    // Both "$1F" and "0x1F" are read as hexadecimal. A bare "0x", "$", "-" or an empty text has no
    // digits and gives nullopt.
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size())
        return std::nullopt;

    // Decimal must fit a signed 32-bit integer; hexadecimal may use all 32 bits ($FFFFFFFF is -1).
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const auto digit = text::digitValue(text[pos], base);
        if (!digit)
            return std::nullopt;
        value = value * base + *digit;
        // The limit is checked after each digit, so the value never grows far past 32 bits and the
        // 64-bit accumulator cannot overflow.
        if (value > limit)
            return std::nullopt;
    }
    // Negation wraps, and only the low 32 bits are kept. "-2147483648" gives 0x80000000, which is
    // INT_MIN; "$FFFFFFFF" gives -1.
    const auto bits = static_cast<std::uint32_t>(negative ? (0 - value) : value);
    return static_cast<int>(bits);
}

std::string DefaultGameFolder(const DrivePaths& drives)
{
    return drives.toNative(kDefaultGameFolder);
}

void CreateFolder(const std::string& path)
{
    // An empty path is refused with the same Error a failed creation would give.
    if (path.empty())
        throw Error("Unable to create directory");
    fs::createDirectories(path);
}

void LoadSettings(SettingsView& view, Dialogs& dialogs, const std::string& executablePath, const DrivePaths& drives)
{
    const std::string path = SettingsFileLocation(executablePath);
    // Without a settings file, nothing is read and no folder is offered for creation.
    if (!fs::fileExists(path))
        return;
    const std::string section = SettingsSectionName(executablePath);
    const ProfileFile file(path);

    view.setGameFolderText(file.readString(section, kGameFolderKey, DefaultGameFolder(drives)));
    // The destination's default is built from the game folder just set. For example, "/g/UT2004/"
    // gives "/g/UT2004/ScreenShots/", so the game folder must be set first.
    view.setDestinationText(file.readString(section, kDestinationKey, view.gameFolderText() + kScreenShotsFolder));
    // The offer comes before the remaining settings are read, and a failure here stops the load.
    offerToCreate(view.destinationText(), dialogs,
                  "Screen Capture Destination Directory Does not exist.  Would you like to create it?");

    guarded([&] { view.setRenameChecked(readInteger(file, section, kRenameKey, 0) != 0); },
            [&] { view.setRenameChecked(false); });
    guarded([&] { view.setAutoUpdateChecked(readInteger(file, section, kAutoUpdateKey, 0) != 0); },
            [&] { view.setAutoUpdateChecked(false); });
    guarded([&] { view.setConversionMode(readInteger(file, section, kConversionModeKey, 0)); },
            [&] { view.setConversionMode(0); });
    guarded([&] { view.setEdition(readInteger(file, section, kEditionKey, 0)); }, [&] { view.setEdition(0); });
    // Unlike the steps above, reading the choices is not guarded.
    view.setChoices(readChoices(file, section));
}

void SaveSettings(const SettingsView& view, const std::string& executablePath)
{
    const std::string path = SettingsFileLocation(executablePath);
    // The configuration folder of an installed program may not exist yet; the executable's own
    // folder always does.
    if (path != SettingsFilePath(executablePath))
        fs::createDirectories(paths::folderPart(path));
    // If the file exists but cannot be read, the first writeString throws and nothing is written.
    ProfileFile file(path);
    const std::string section = SettingsSectionName(executablePath);
    // Each key is stored as it is written. A failure part way leaves the earlier keys saved.
    file.writeString(section, kGameFolderKey, view.gameFolderText());
    file.writeString(section, kDestinationKey, view.destinationText());
    file.writeString(section, kConversionModeKey, std::to_string(view.conversionMode()));
    file.writeString(section, kEditionKey, std::to_string(view.edition()));
    file.writeString(section, kRenameKey, view.renameChecked() ? "1" : "0");
    file.writeString(section, kAutoUpdateKey, view.autoUpdateChecked() ? "1" : "0");
    writeChoices(file, section, view.choices());
}

void DestinationExit(SettingsView& view, Dialogs& dialogs)
{
    // The same creation offer is made again when the destination field is left.
    offerToCreate(view.destinationText(), dialogs, "That Directory Does not exist.  Would you like to create it?");
}

} // namespace pelmorra
