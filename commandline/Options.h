#pragma once

#include "installation/ConversionChoices.h"

#include <optional>
#include <string>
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
};

// Reads the arguments after the program's name. "--name value" and "--name=value" both work;
// --help and --version win over everything else; anything unknown, a missing or wrong value, or
// no --convert is bad usage.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, for --help and (on the error output) for bad usage.
std::string UsageText(const std::string& programName);

} // namespace pelmorra
