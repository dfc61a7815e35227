// The command line: the window's conversion without the window.
#include "commandline/CommandLine.h"

#include "commandline/Options.h"
#include "commandline/Output.h"
#include "conversion/ConversionWorkers.h"
#include "conversion/ConversionRun.h"
#include "conversion/RunReport.h"
#include "conversion/RunSteps.h"
#include "conversion/ScreenShotComplete.h"
#include "conversion/ScreenShotWatch.h"
#include "conversion/TakenNames.h"
#include "installation/Discovery.h"
#include "installation/InstallationView.h"
#include "installation/Settings.h"
#include "installation/StartupSequence.h"
#include "platform/ExecutablePath.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "platform/SystemRegistry.h"
#include "platform/WinePrefix.h"
#include "platform/WriterActive.h"
#include "version/uVersion.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace pelmorra {

namespace {

// The settings of a run without a window: what the window would show of them is not shown.
class CommandLineSettings final : public RecordHost, public InstallationView {
public:
    void refreshEditionDisplay() override {}
    void setInstallationChoosable(bool) override {}
};

constexpr int kAllHandled = 0;
constexpr int kSomeFailed = 1;
constexpr int kBadUsage = 2;
constexpr int kStoppedEarly = 3;

void printError(const std::string& text)
{
    std::fputs((text + "\n").c_str(), stderr);
}

std::string fileLine(const std::string& source, const ScreenShotOutcome& outcome)
{
    if (outcome.failed)
        return "Failed " + source + ": " + outcome.reason;
    if (outcome.skipped)
        return "Skipped " + source + ": " + outcome.reason;
    std::string line = (outcome.moved ? "Moved " : "Converted ") + source + " -> " + outcome.target;
    if (!outcome.keptReason.empty())
        line += " (the bitmap was kept: " + outcome.keptReason + ")";
    return line;
}

void applyOverrides(const CommandLineOptions& options, RecordHost& settings)
{
    if (options.gameFolder)
        settings.gameFolder = paths::withTrailingSeparator(*options.gameFolder);
    if (options.edition)
        settings.editionIndex = *options.edition;
    if (options.option)
        settings.mode = *options.option;
    if (options.destination)
        settings.destination = paths::withTrailingSeparator(*options.destination);
    if (options.rename)
        settings.rename = *options.rename;
    ConversionChoices& choices = settings.conversionChoices;
    choices.originals = options.originals.value_or(choices.originals);
    choices.stamp = options.stamp.value_or(choices.stamp);
    choices.format = options.format.value_or(choices.format);
    choices.jpegQuality = options.quality.value_or(choices.jpegQuality);
}

int printVersion(const std::string& executablePath)
{
    int major = 0, minor = 0, release = 0, build = 0;
    std::string label;
    GetVersionInfo(executablePath, major, minor, release, build, label);
    std::string text = ApplicationTitle(executablePath) + " " + std::to_string(major) + "." + std::to_string(minor) +
                       "." + std::to_string(release) + "." + std::to_string(build);
    if (!label.empty())
        text += " " + label;
    std::puts(text.c_str());
    return kAllHandled;
}

// Prints what became of each file: handled ones on the standard output, failures on the error
// output. Failures of one cause in a row (a destination folder that does not exist, say) are said
// once at the end of the run instead of file by file.
class OutcomePrinter {
public:
    explicit OutcomePrinter(CommandLineOutput& output) : output_(output) {}

    void print(const std::string& source, const ScreenShotOutcome& outcome)
    {
        if (!outcome.failed) {
            output_.line(fileLine(source, outcome));
            return;
        }
        failures_.failures.push_back({source, outcome.reason});
        if (SharedFailureText(failures_).empty()) {
            // The causes differ after all: what was held back is said now, file by file.
            for (const std::string& line : heldBack_)
                output_.errorLine(line);
            heldBack_.clear();
            failures_.failures = {failures_.failures.back()};
            output_.errorLine(fileLine(source, outcome));
        } else {
            heldBack_.push_back(fileLine(source, outcome));
        }
    }

    // Says the failures held back: once for all when they share a cause.
    void finish()
    {
        if (heldBack_.size() > 1)
            output_.errorLine(SharedFailureText(failures_));
        else if (!heldBack_.empty())
            output_.errorLine(heldBack_.front());
        heldBack_.clear();
        failures_.failures.clear();
    }

private:
    CommandLineOutput& output_;
    RunReport failures_;                // the failures of one cause so far
    std::vector<std::string> heldBack_; // their lines, after the first one said
};

// What a run on the command line did: the report, how many listed files a stop left, and the files
// left to the watch because they were still being written.
struct CommandLineRun {
    RunReport report;
    std::size_t left = 0;
    std::vector<std::string> unfinished;
};

// Converts the listed screenshots through the engine, stopping between files when asked to. A
// run before a watch leaves a file that is still being written (incomplete, or held open by its
// writer) to the watch, which converts it once it is finished: such a file is neither listed nor failed.
CommandLineRun convertAll(RecordHost& settings, ConversionWorkers& workers, CommandLineOutput& output,
                          const StopSignals& stop, bool watching, const std::vector<std::string>& given)
{
    TakenNames names; // the clean-up, the listing and the names share one read of each folder
    std::vector<std::string> files =
        given.empty() ? ListScreenShots(settings, &names) : ListGivenFiles(given, settings);
    CommandLineRun run;
    if (watching) {
        std::erase_if(files, [&run](const std::string& file) {
            // The writer check only for complete files: it would refuse a writer opening the file just then.
            const bool unfinished = !ScreenShotFileComplete(file) || WriterActive(file);
            if (unfinished)
                run.unfinished.push_back(file);
            return unfinished;
        });
    }
    OutcomePrinter printer(output);
    FileBatch batch;
    batch.named = !given.empty();
    batch.names = &names;
    batch.progress = [&output](std::size_t fileNumber, std::size_t count, const std::string& source) {
        output.progress(fileNumber, count, paths::namePart(source));
    };
    batch.stopBefore = [&stop] { return stop.requested(); };
    batch.finished = [&printer](const std::string& source, const ScreenShotOutcome& outcome) {
        printer.print(source, outcome);
    };
    run.report = ConvertFiles(settings, workers, files, batch);
    run.left = run.report.left;
    output.endProgress();
    printer.finish();
    output.line(RunStatusText(run.report));
    if (run.report.listed == 0 && !watching && given.empty()) {
        if (const std::string missing = MissingScreenShotFolderText(settings); !missing.empty())
            output.errorLine(missing);
    }
    return run;
}

// "Stopped: 73 of 100 files were not handled. ..." after an interrupted run.
std::string stoppedText(const CommandLineRun& run)
{
    return "Stopped: " + std::to_string(run.left) + " of " + std::to_string(run.report.listed) +
           " files were not handled; they are where they were. Run the same command again to convert them.";
}

// Handles each new screenshot until a stop is requested or the folder goes.
// The watch's count as its last line; screenshots left in the folder (written while the watch
// stopped, or still incomplete) are counted, with the command that converts them.
std::string watchEndText(const ScreenShotWatch& watch, RecordHost& settings, const std::string& programName)
{
    std::size_t waiting = 0;
    for (const std::string& file : ListScreenShots(settings))
        waiting += fs::fileExists(file) ? 1 : 0;
    if (waiting == 0)
        return watch.statusText();
    const std::string shots = waiting == 1 ? " screenshot is" : " screenshots are";
    return watch.statusText() + (watch.failed() > 0 ? " " : ". ") + std::to_string(waiting) + shots +
           " still waiting: " + programName + " --convert converts them.";
}

int watchUntilStopped(ScreenShotWatch& watch, CommandLineOutput& output, const StopSignals& stop, RecordHost& settings,
                      const std::string& programName)
{
    output.line(watch.statusText());
    WatchLoop loop;
    loop.wakeHandle = stop.handle();
    loop.stopped = [&stop] { return stop.requested(); };
    loop.handled = [&output](const std::vector<ScreenShotWatch::Handled>& handled) {
        OutcomePrinter printer(output);
        for (const auto& file : handled)
            printer.print(file.source, file.outcome);
        printer.finish();
    };
    WatchUntilStopped(watch, loop);
    if (watch.folderGone()) {
        printError(WatchGoneText(watch.folder()));
        return kBadUsage;
    }
    output.line(watchEndText(watch, settings, programName));
    return watch.failed() > 0 ? kSomeFailed : kAllHandled;
}

int convert(const CommandLineOptions& options, const std::string& executablePath, const std::string& programName)
{
    CommandLineSettings settings;
    LoadSettingsWithoutQuestions(settings, SystemDrivePaths(), executablePath);
    applyOverrides(options, settings);

    if (!options.paths.empty()) {
        // Files and folders given: exactly those, whatever the game folder.
        StopSignals stop;
        ConversionWorkers workers;
        CommandLineOutput output(stdout, StandardOutputIsTerminal(), TerminalColumns());
        const CommandLineRun run = convertAll(settings, workers, output, stop, false, options.paths);
        if (run.left > 0) {
            printError(stoppedText(run));
            return kStoppedEarly;
        }
        return run.report.failures.empty() ? kAllHandled : kSomeFailed;
    }
    // The designed empty game folder became the bare separator: nothing was ever chosen. The game
    // is then looked for as the window's Search button does, without a question.
    if (settings.gameFolder == std::string(1, paths::kSeparator) && !options.gameFolder) {
        const auto registry = SystemClassesRoot();
        if (!FindInstallation(settings, *registry, SystemDrivePaths(),
                              DiscoveryPlaces{homeFolder(), defaultWinePrefix(), environmentFolder("XDG_DATA_HOME"),
                                              environmentFolder("XDG_CONFIG_HOME")})) {
            printError("No game folder: none was found; choose one in the window or give --game-dir.");
            return kBadUsage;
        }
        settings.gameFolder = paths::withTrailingSeparator(settings.gameFolder);
        printError("No game folder in the settings: using " + settings.gameFolder + ", the first one found.");
    }
    const std::string gameFolder = settings.gameFolder;
    if (!fs::directoryExists(gameFolder)) {
        printError("Game folder not found: " + gameFolder);
        return kBadUsage;
    }

    StopSignals stop;
    ConversionWorkers workers;
    CommandLineOutput output(stdout, StandardOutputIsTerminal(), TerminalColumns());

    // Watching starts before the listing, so a shot written during the run is not missed; the
    // files the run takes are gone when their events are read.
    std::unique_ptr<ScreenShotWatch> watch;
    if (options.watch) {
        try {
            watch = std::make_unique<ScreenShotWatch>(settings, workers);
        } catch (const std::exception& error) {
            printError(error.what());
            return kBadUsage;
        }
    }

    const CommandLineRun run = convertAll(settings, workers, output, stop, watch != nullptr, {});
    int status = run.report.failures.empty() ? kAllHandled : kSomeFailed;
    if (run.left > 0) {
        printError(stoppedText(run));
        status = kStoppedEarly;
    }
    if (watch)
        watch->waitFor(run.unfinished);
    if (watch && !stop.requested()) {
        const int watched = watchUntilStopped(*watch, output, stop, settings, programName);
        status = std::max(status, watched);
    } else if (watch) {
        output.line(watchEndText(*watch, settings, programName)); // the watch's count ends a watching run
    }
    return status;
}

} // namespace

std::string RunningExecutablePath(const char* argv0)
{
    return StartedExecutablePath(argv0, RunningExecutableFile());
}

int RunCommandLine(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    QCoreApplication app(argc, argv);
    const std::string executablePath = RunningExecutablePath(argc > 0 ? argv[0] : "");
    const std::string programName = CommandName(executablePath);

    const CommandLineOptions options = ParseCommandLine(arguments, homeFolder());
    try {
        switch (options.action) {
        case CommandLineOptions::Action::Help: std::fputs(UsageText(programName).c_str(), stdout); return kAllHandled;
        case CommandLineOptions::Action::Version: return printVersion(executablePath);
        case CommandLineOptions::Action::BadUsage:
            printError(programName + ": " + options.problem);
            std::fputs(UsageText(programName).c_str(), stderr);
            return kBadUsage;
        case CommandLineOptions::Action::Convert:
            for (const std::string& note : options.notes)
                printError(programName + ": " + note);
            return convert(options, executablePath, programName);
        }
    } catch (const std::exception& error) {
        printError(error.what());
    }
    return kBadUsage;
}

} // namespace pelmorra
