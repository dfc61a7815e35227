// The command line's options.
#include "commandline/Options.h"

namespace pelmorra {

namespace {

std::optional<int> selectorIndex(const std::string& text)
{
    if (text == "0" || text == "1" || text == "2")
        return text[0] - '0';
    return std::nullopt;
}

// Reads the value of --originals, --stamp, --format or --quality; what was wrong, or nothing.
std::string readChoice(const std::string& name, const std::string& text, CommandLineOptions& options)
{
    const std::string given = " not \"" + text + "\"";
    if (name == "--originals") {
        options.originals = ParseOriginals(text);
        return options.originals ? "" : name + " takes delete, trash or keep," + given;
    }
    if (name == "--stamp") {
        options.stamp = ParseStampPattern(text);
        return options.stamp ? "" : name + " takes classic or sortable," + given;
    }
    if (name == "--format") {
        options.format = ParseOutputFormat(text);
        return options.format ? "" : name + " takes jpeg, webp or png," + given;
    }
    options.quality = ParseJpegQuality(text);
    return options.quality ? "" : name + " takes a number from 1 to 100," + given;
}

CommandLineOptions badUsage(std::string problem)
{
    CommandLineOptions options;
    options.action = CommandLineOptions::Action::BadUsage;
    options.problem = std::move(problem);
    return options;
}

} // namespace

CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            CommandLineOptions help;
            help.action = CommandLineOptions::Action::Help;
            return help;
        }
        if (argument == "--version") {
            CommandLineOptions version;
            version.action = CommandLineOptions::Action::Version;
            return version;
        }
    }

    CommandLineOptions options;
    bool convert = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        const bool takesValue = name == "--game-dir" || name == "--edition" || name == "--option" ||
                                name == "--destination" || name == "--originals" || name == "--stamp" ||
                                name == "--format" || name == "--quality";
        if (!takesValue && inlineValue)
            return badUsage(name + " takes no value");

        if (name == "--convert") {
            convert = true;
        } else if (name == "--watch") {
            options.watch = true;
        } else if (name == "--rename") {
            options.rename = true;
        } else if (name == "--no-rename") {
            options.rename = false;
        } else if (takesValue) {
            const auto text = value();
            if (!text)
                return badUsage(name + " needs a value");
            if (name == "--originals" || name == "--stamp" || name == "--format" || name == "--quality") {
                if (const std::string problem = readChoice(name, *text, options); !problem.empty())
                    return badUsage(problem);
            } else if (name == "--game-dir" || name == "--destination") {
                if (text->empty())
                    return badUsage(name + " needs a folder");
                (name == "--game-dir" ? options.gameFolder : options.destination) = *text;
            } else {
                const auto index = selectorIndex(*text);
                if (!index)
                    return badUsage(name + " takes 0, 1 or 2, not \"" + *text + "\"");
                (name == "--edition" ? options.edition : options.option) = *index;
            }
        } else if (convert && !name.starts_with("-")) {
            if (name.empty())
                return badUsage("an empty file or folder name was given");
            options.paths.push_back(name);
        } else if (name == "--") {
            // Everything after it is a file or folder, also a name that begins with "-".
            if (!convert)
                return badUsage("files and folders follow --convert");
            for (++i; i < arguments.size(); ++i) {
                if (arguments[i].empty())
                    return badUsage("an empty file or folder name was given");
                options.paths.push_back(arguments[i]);
            }
        } else {
            return badUsage("unknown option \"" + arguments[i] + "\"");
        }
    }
    if (!convert)
        return badUsage("--convert is missing");
    if (options.watch && !options.paths.empty())
        return badUsage("--watch watches the game's screenshot folder, not files or folders given");
    options.action = CommandLineOptions::Action::Convert;
    return options;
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
           "  --game-dir DIR       game folder\n"
           "  --edition 0|1|2      0 Unreal Tournament 2004, 1 Unreal Tournament 2003, 2 Unreal Tournament\n"
           "  --option 0|1|2       0 JPEG beside the screenshot, 1 JPEG in the destination,\n"
           "                       2 move the screenshot unchanged to the destination\n"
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
           "Exit status: 0 every file handled, 1 some file failed, 2 bad usage or no game folder,\n"
           "3 stopped (Ctrl+C, SIGTERM, SIGHUP) with listed files not yet handled.\n";
}

} // namespace pelmorra
