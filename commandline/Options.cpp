// The command line's options.
#include "commandline/Options.h"

#include "installation/Editions.h"
#include "installation/SettingsView.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pelmorra {

namespace {

using Action = CommandLineOptions::Action;

// What the arguments read so far ask for.
struct Reading {
    CommandLineOptions options;
    bool convert = false;
    std::string home;
};

// One option of the command line: its name, whether a value follows it, and what it does with
// that value; `read` returns what was wrong with it, or nothing.
struct OptionRule {
    std::string_view name;
    bool takesValue;
    std::string (*read)(Reading& reading, const std::string& value);
};

// An item of a selector as the command line names it, and what it means in the usage text.
struct SelectorItem {
    std::string_view name;
    std::string_view meaning;
};

// What the conversion option selector's items do, in the order of kConversionModeNames.
constexpr std::array<std::string_view, kConversionModeCount> kConversionModeMeanings{
    "JPEG beside the screenshot", "JPEG in the destination", "move the screenshot unchanged to the destination"};

// Where the usage text's descriptions start.
constexpr std::size_t kDescriptionColumn = 23;

std::vector<SelectorItem> editionItems()
{
    std::vector<SelectorItem> items;
    for (const Edition& edition : kEditions)
        items.push_back({edition.name, edition.caption});
    return items;
}

std::vector<SelectorItem> conversionModeItems()
{
    std::vector<SelectorItem> items;
    for (std::size_t i = 0; i < kConversionModeNames.size(); ++i)
        items.push_back({kConversionModeNames[i], kConversionModeMeanings[i]});
    return items;
}

// "a, b or c".
std::string alternatives(const std::vector<std::string>& words)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

// An item of a selector, by its name in any letter case or by its index.
std::string readSelector(std::string_view option, const std::vector<SelectorItem>& items, const std::string& value,
                         std::optional<int>& target)
{
    std::vector<std::string> names;
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (text::equalIgnoringCase(value, items[i].name) || value == std::to_string(i)) {
            target = static_cast<int>(i);
            return {};
        }
        names.emplace_back(items[i].name);
        numbers.push_back(std::to_string(i));
    }
    return std::string(option) + " takes " + alternatives(names) + " (or " + alternatives(numbers) + "), not \"" +
           value + "\"";
}

std::string readFolder(std::string_view option, const Reading& reading, const std::string& value,
                       std::optional<std::string>& target)
{
    if (value.empty())
        return std::string(option) + " needs a folder";
    target = paths::withNativeSeparators(paths::withHomeExpanded(value, reading.home));
    return {};
}

// A word of the player's choices, or the quality; `expected` says what the option takes.
template <typename Choice>
std::string readChoice(std::optional<Choice> parsed, std::string_view expected, const std::string& value,
                       std::optional<Choice>& target)
{
    if (!parsed)
        return std::string(expected) + ", not \"" + value + "\"";
    target = parsed;
    return {};
}

std::string readNothing(Reading&, const std::string&)
{
    return {};
}

// Every option, in the order of the usage text. --help and --version win before any other is
// read; their rows name them and refuse a value given to them.
constexpr auto kOptionRules = std::to_array<OptionRule>({
    {"--convert", false,
     [](Reading& reading, const std::string&) {
         reading.convert = true;
         return std::string();
     }},
    {"--watch", false,
     [](Reading& reading, const std::string&) {
         reading.options.watch = true;
         return std::string();
     }},
    {"--game-dir", true,
     [](Reading& reading, const std::string& value) {
         return readFolder("--game-dir", reading, value, reading.options.gameFolder);
     }},
    {"--edition", true,
     [](Reading& reading, const std::string& value) {
         return readSelector("--edition", editionItems(), value, reading.options.edition);
     }},
    {"--option", true,
     [](Reading& reading, const std::string& value) {
         return readSelector("--option", conversionModeItems(), value, reading.options.option);
     }},
    {"--destination", true,
     [](Reading& reading, const std::string& value) {
         return readFolder("--destination", reading, value, reading.options.destination);
     }},
    {"--rename", false,
     [](Reading& reading, const std::string&) {
         reading.options.rename = true;
         return std::string();
     }},
    {"--no-rename", false,
     [](Reading& reading, const std::string&) {
         reading.options.rename = false;
         return std::string();
     }},
    {"--stamp", true,
     [](Reading& reading, const std::string& value) {
         return readChoice(ParseStampPattern(value), "--stamp takes classic or sortable", value, reading.options.stamp);
     }},
    {"--originals", true,
     [](Reading& reading, const std::string& value) {
         return readChoice(ParseOriginals(value), "--originals takes delete, trash or keep", value,
                           reading.options.originals);
     }},
    {"--format", true,
     [](Reading& reading, const std::string& value) {
         return readChoice(ParseOutputFormat(value), "--format takes jpeg, webp or png", value, reading.options.format);
     }},
    {"--quality", true,
     [](Reading& reading, const std::string& value) {
         return readChoice(ParseJpegQuality(value), "--quality takes a number from 1 to 100", value,
                           reading.options.quality);
     }},
    {"--help", false, readNothing},
    {"--version", false, readNothing},
});

const OptionRule* ruleNamed(std::string_view name)
{
    for (const OptionRule& rule : kOptionRules)
        if (rule.name == name)
            return &rule;
    return nullptr;
}

// Qt's own options of a window, which QApplication and its platform take out of the arguments when
// the window starts: "-name value" or "-name=value" (the flags "-name" alone), each also with two
// dashes.
constexpr auto kWindowOptionsWithValue = std::to_array<std::string_view>(
    {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
     "session", "style", "stylesheet", "qmljsdebugger", "dialogs", "fontengine", "display", "geometry", "title", "icon",
     "name", "visual"});
constexpr auto kWindowFlags =
    std::to_array<std::string_view>({"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"});

// The name of an option written "-name", "-name=value" or with two dashes.
std::string_view bareOptionName(std::string_view argument)
{
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

// Whether the argument is one of Qt's window options that take a value (true) or a flag (false);
// nothing when it is none of them.
std::optional<bool> windowOptionTakesValue(std::string_view argument)
{
    if (!argument.starts_with('-'))
        return std::nullopt;
    const std::string_view name = bareOptionName(argument);
    if (std::ranges::find(kWindowOptionsWithValue, name) != kWindowOptionsWithValue.end())
        return true;
    if (std::ranges::find(kWindowFlags, name) != kWindowFlags.end())
        return false;
    return std::nullopt;
}

// How many arguments Qt's window option at `at` spans with its value: 1 or 2, or 0 when the
// argument is none of them or its value is missing.
std::size_t windowOptionSpan(const std::vector<std::string>& arguments, std::size_t at)
{
    const std::optional<bool> takesValue = windowOptionTakesValue(arguments[at]);
    if (!takesValue)
        return 0;
    const bool joinedValue = arguments[at].find('=') != std::string::npos;
    if (!*takesValue)
        return joinedValue ? 0 : 1;
    if (joinedValue)
        return 1;
    return at + 1 < arguments.size() ? 2 : 0;
}

std::optional<Action> helpOrVersion(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return Action::Help;
        if (argument == "--version")
            return Action::Version;
    }
    return std::nullopt;
}

// A word before --convert, or without it: an option written without its dashes, or a file or
// folder meant to be converted.
std::string strayArgumentText(const std::string& argument)
{
    if (ruleNamed("--" + argument))
        return "unknown argument \"" + argument + "\"; did you mean --" + argument + "?";
    return "\"" + argument +
           "\" is not an option: give files and folders to convert after --convert (--convert FILE|FOLDER...)";
}

std::string readPath(const std::string& argument, Reading& reading)
{
    if (argument.empty())
        return "an empty file or folder name was given";
    if (!reading.convert)
        return strayArgumentText(argument);
    reading.options.paths.push_back(paths::withNativeSeparators(
        argument.starts_with("~/") ? paths::withHomeExpanded(argument, reading.home) : argument));
    return {};
}

// Everything after "--" is a file or folder, also a name that begins with "-".
std::string readPathsAfterSeparator(const std::vector<std::string>& arguments, std::size_t& at, Reading& reading)
{
    if (!reading.convert)
        return "files and folders follow --convert";
    for (++at; at < arguments.size(); ++at)
        if (std::string problem = readPath(arguments[at], reading); !problem.empty())
            return problem;
    return {};
}

std::string readOption(const OptionRule& rule, const std::optional<std::string>& inlineValue,
                       const std::vector<std::string>& arguments, std::size_t& at, Reading& reading)
{
    const std::string name(rule.name);
    if (!rule.takesValue)
        return inlineValue ? name + " takes no value" : rule.read(reading, {});
    if (inlineValue)
        return rule.read(reading, *inlineValue);
    if (at + 1 >= arguments.size())
        return name + " needs a value";
    return rule.read(reading, arguments[++at]);
}

// Qt's options of the window do nothing without one: they are noted and passed over, value and
// all, so that a launcher that always gives them still converts.
std::string readWindowOption(const std::vector<std::string>& arguments, std::size_t& at, Reading& reading)
{
    const std::string& argument = arguments[at];
    const std::optional<bool> takesValue = windowOptionTakesValue(argument);
    if (!takesValue)
        return "unknown option \"" + argument + "\"";
    const std::size_t span = windowOptionSpan(arguments, at);
    if (span == 0)
        return argument.substr(0, argument.find('=')) + " is an option of the window and " +
               (*takesValue ? "needs a value" : "takes no value");
    const std::string given = span == 2 ? argument + " " + arguments[at + 1] : argument;
    reading.options.notes.push_back(given + " is an option of the window; it has no effect on a conversion and is "
                                            "ignored");
    at += span - 1;
    return {};
}

// Reads the argument at `at`, and moves `at` on over the values it takes; what was wrong, or nothing.
std::string readArgument(const std::vector<std::string>& arguments, std::size_t& at, Reading& reading)
{
    const std::string& argument = arguments[at];
    if (argument == "--")
        return readPathsAfterSeparator(arguments, at, reading);
    if (!argument.starts_with('-'))
        return readPath(argument, reading);
    std::string name = argument;
    std::optional<std::string> inlineValue;
    if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
        inlineValue = name.substr(equals + 1);
        name.resize(equals);
    }
    if (const OptionRule* rule = ruleNamed(name))
        return readOption(*rule, inlineValue, arguments, at, reading);
    return readWindowOption(arguments, at, reading);
}

CommandLineOptions withAction(Action action, std::string problem = {})
{
    CommandLineOptions options;
    options.action = action;
    options.problem = std::move(problem);
    return options;
}

// The usage lines of an option that takes a selector's item: the names after the option, then
// each item's name, index and meaning on a line of its own.
std::string selectorUsage(std::string_view option, const std::vector<SelectorItem>& items)
{
    std::string text = "  " + std::string(option);
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? " " : "|") + std::string(items[i].name);
    text += "\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += std::string(kDescriptionColumn, ' ') + std::string(items[i].name) + " or " + std::to_string(i) + ": " +
                std::string(items[i].meaning) + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return text;
}

} // namespace

CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments, const std::string& home)
{
    if (const auto action = helpOrVersion(arguments))
        return withAction(*action);

    Reading reading;
    reading.home = home;
    for (std::size_t at = 0; at < arguments.size(); ++at)
        if (std::string problem = readArgument(arguments, at, reading); !problem.empty())
            return withAction(Action::BadUsage, std::move(problem));
    if (!reading.convert)
        return withAction(Action::BadUsage, "--convert is missing");
    if (reading.options.watch && !reading.options.paths.empty())
        return withAction(Action::BadUsage, "--watch watches the game's screenshot folder, not files or folders given");
    reading.options.action = Action::Convert;
    return reading.options;
}

bool OpensTheWindow(const std::vector<std::string>& arguments)
{
    if (helpOrVersion(arguments))
        return false;
    for (std::size_t at = 0; at < arguments.size();) {
        const std::size_t span = windowOptionSpan(arguments, at);
        if (span == 0)
            return false;
        at += span;
    }
    return true;
}

bool ChoosesQtPlatform(const std::vector<std::string>& arguments)
{
    for (std::size_t at = 0; at < arguments.size();) {
        const std::size_t span = windowOptionSpan(arguments, at);
        if (span == 0) {
            ++at;
            continue;
        }
        if (bareOptionName(arguments[at]) == "platform")
            return true;
        at += span;
    }
    return false;
}

std::vector<std::string_view> CommandLineOptionNames()
{
    std::vector<std::string_view> names;
    for (const OptionRule& rule : kOptionRules)
        names.push_back(rule.name);
    return names;
}

std::string UsageText(const std::string& programName)
{
    return "Usage: " + programName +
           " --convert [--watch] [options]\n"
           "       " +
           programName +
           " --convert [options] FILE|FOLDER...\n"
           "       " +
           programName +
           " --help | --version\n"
           "Without arguments the window opens.\n"
           "\n"
           "Converts the game's screenshots without a window, with the settings the window keeps.\n"
           "\n"
           "  --convert            convert every screenshot of the game folder now; with files or\n"
           "                       folders after it, exactly those files and the screenshot-like\n"
           "                       pictures (.bmp, .png) directly in those folders\n"
           "  --watch              then keep converting each new screenshot until interrupted\n"
           "  --game-dir DIR       game folder\n" +
           selectorUsage("--edition", editionItems()) + selectorUsage("--option", conversionModeItems()) +
           "  --destination DIR    destination folder\n"
           "  --rename             name results after the screenshot's time\n"
           "  --no-rename          keep the screenshot's name\n"
           "  --stamp classic|sortable\n"
           "                       the time in a name: classic mm-dd-yyyy_hhnnss (in steps of two\n"
           "                       seconds, the default) or sortable yyyy-mm-dd_hh-nn-ss\n"
           "  --originals delete|trash|keep\n"
           "                       what becomes of a screenshot once its result is on the disk:\n"
           "                       deleted (the default), moved to the desktop's trash, or kept\n"
           "  --format jpeg|webp|png\n"
           "                       JPEG (the default), lossless WebP or lossless PNG\n"
           "  --quality N          JPEG quality from 1 to 100 (the default is 90)\n"
           "  --help               show this text\n"
           "  --version            show the program's version\n"
           "\n"
           "The options apply to this run only; the settings file is never written. Options not\n"
           "given come from the settings the window keeps.\n"
           "The names after --edition and --option may be written in any letter case. A folder or\n"
           "file written ~/... is taken below the home folder, also after \"=\".\n"
           "Qt's options of the window (-platform, -style, ...) open the window when given alone;\n"
           "with --convert they have no effect.\n"
           "Exit status: 0 every file handled, 1 some file failed, 2 bad usage or no game folder,\n"
           "3 stopped (Ctrl+C, SIGTERM, SIGHUP) with listed files not yet handled.\n";
}

} // namespace pelmorra
