#pragma once

#include "installation/ConversionChoices.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmorra {

// What the command line asks for. The overrides apply to this run only.
struct CommandLineOptions {
    enum class Action { Convert, Help, Version, BadUsage };
    Action action = Action::BadUsage;
    bool watch = false;
    std::optional<std::string> gameFolder;
    std::optional<int> edition;
    std::optional<int> option;
    std::optional<std::string> destination;
    std::optional<bool> rename;
    std::optional<Originals> originals;
    std::optional<StampPattern> stamp;
    std::optional<OutputFormat> format;
    std::optional<int> quality;
    // Files and folders given after --convert: exactly these are converted, not the game's.
    std::vector<std::string> paths;
    std::string problem; // for BadUsage: what was wrong
    // Said on the error output before a conversion: Qt's options of the window that were given,
    // which a run without a window ignores.
    std::vector<std::string> notes;
};

// Reads the arguments after the program's name. "--name value" and "--name=value" both work;
// --help and --version win over everything else; anything unknown, a missing or wrong value, or
// no --convert is bad usage. --edition and --option take an item's name (in any letter case) or its
// index. A folder of --game-dir or --destination that starts with "~", and a file or folder given
// that starts with "~/", is taken below `home`, as the shell does where it does not expand it
// itself (after "=", or in quotes).
CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments, const std::string& home);

// Whether the arguments open the window rather than the command line: none at all, or only Qt's
// own options of a window ("-platform offscreen", "-style Fusion", ...), which QApplication takes
// out of the arguments itself.
bool OpensTheWindow(const std::vector<std::string>& arguments);

// Whether the arguments choose Qt's platform ("-platform offscreen"), as QT_QPA_PLATFORM does: the
// window then opens without a display server named.
bool ChoosesQtPlatform(const std::vector<std::string>& arguments);

// The options the command line reads ("--convert", "--watch", ...), in the order of the usage text.
std::vector<std::string_view> CommandLineOptionNames();

// The usage text, for --help and (on the error output) for bad usage.
std::string UsageText(const std::string& programName);

} // namespace pelmorra
