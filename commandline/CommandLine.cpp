// The command line: the window's conversion without the window.
#include "commandline/CommandLine.h"

#include "commandline/Options.h"
#include "commandline/Output.h"
#include "commandline/SettingsRecord.h"
#include "conversion/BmpToJpg.h"
#include "conversion/ConversionRun.h"
#include "conversion/RunReport.h"
#include "conversion/RunSteps.h"
#include "conversion/ScreenShotComplete.h"
#include "conversion/ScreenShotWatch.h"
#include "installation/Settings.h"
#include "installation/StartupSequence.h"
#include "platform/ExecutablePath.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "platform/WinePrefix.h"
#include "version/uVersion.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace pelmorra {

namespace {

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
    std::string line = (outcome.moved ? "Moved " : "Converted ") + source + " -> " + outcome.target;
    if (!outcome.keptReason.empty())
        line += " (the bitmap was kept: " + outcome.keptReason + ")";
    return line;
}

void applyOverrides(const CommandLineOptions& options, SettingsRecord& settings)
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

// What a run on the command line did: the report, and how many listed files a stop left.
struct CommandLineRun {
    RunReport report;
    std::size_t left = 0;
};

// Converts the listed screenshots one by one, stopping between files when asked to. A run before
// a watch leaves a file that is still being written to the watch, which converts it once it is
// complete: such a file is neither listed nor failed.
CommandLineRun convertAll(SettingsRecord& settings, TBmpToJpeg& converter, CommandLineOutput& output,
                          const StopSignals& stop, bool watching)
{
    std::vector<std::string> files = ListScreenShots(settings);
    if (watching)
        std::erase_if(files, [](const std::string& file) { return !ScreenShotFileComplete(file); });
    CommandLineRun run;
    RunReport& report = run.report;
    report.listed = files.size();
    std::size_t k = 0;
    for (; k < files.size() && !stop.requested(); ++k) {
        output.progress(k + 1, files.size(), paths::namePart(files[k]));
        const ScreenShotOutcome outcome = HandleScreenShot(settings, converter, files[k]);
        runsteps::addToReport(report, files[k], outcome);
        output.line(fileLine(files[k], outcome));
    }
    run.left = files.size() - k;
    output.endProgress();
    output.line(RunStatusText(report));
    return run;
}

// "Stopped: 73 of 100 files were not handled. ..." after an interrupted run.
std::string stoppedText(const CommandLineRun& run)
{
    return "Stopped: " + std::to_string(run.left) + " of " + std::to_string(run.report.listed) +
           " files were not handled; they are where they were. Run the same command again to convert them.";
}

// Handles each new screenshot until a stop is requested or the folder goes.
int watchUntilStopped(ScreenShotWatch& watch, CommandLineOutput& output, const StopSignals& stop)
{
    output.line(watch.statusText());
    while (!stop.requested()) {
        WaitUntilReadable({watch.handle(), stop.handle()});
        for (const auto& file : watch.handleEvents([&] { return stop.requested(); }))
            output.line(fileLine(file.source, file.outcome));
        if (watch.folderGone()) {
            printError(WatchGoneText(watch.folder()));
            return kBadUsage;
        }
    }
    output.line(watch.statusText());
    return watch.failed() > 0 ? kSomeFailed : kAllHandled;
}

int convert(const CommandLineOptions& options, const std::string& executablePath)
{
    SettingsRecord settings;
    LoadSettingsWithoutQuestions(settings, DrivePaths(defaultWinePrefix()), executablePath);
    applyOverrides(options, settings);

    // The designed empty game folder became the bare separator: nothing was ever chosen.
    const std::string gameFolder = settings.gameFolder;
    if (gameFolder == std::string(1, paths::kSeparator) && !options.gameFolder) {
        printError("No game folder: choose one in the window or give --game-dir.");
        return kBadUsage;
    }
    if (!fs::directoryExists(gameFolder)) {
        printError("Game folder not found: " + gameFolder);
        return kBadUsage;
    }

    StopSignals stop;
    TBmpToJpeg converter;
    CommandLineOutput output(stdout, StandardOutputIsTerminal(), TerminalColumns());

    // Watching starts before the listing, so a shot written during the run is not missed; the
    // files the run takes are gone when their events are read.
    std::unique_ptr<ScreenShotWatch> watch;
    if (options.watch) {
        try {
            watch = std::make_unique<ScreenShotWatch>(settings, converter);
        } catch (const std::exception& error) {
            printError(error.what());
            return kBadUsage;
        }
    }

    const CommandLineRun run = convertAll(settings, converter, output, stop, watch != nullptr);
    int status = run.report.failures.empty() ? kAllHandled : kSomeFailed;
    if (run.left > 0) {
        printError(stoppedText(run));
        status = kStoppedEarly;
    }
    if (watch && !stop.requested()) {
        const int watched = watchUntilStopped(*watch, output, stop);
        status = std::max(status, watched);
    } else if (watch) {
        output.line(watch->statusText()); // the watch's count ends a watching run, however it ends
    }
    return status;
}

} // namespace

std::string RunningExecutablePath(const char* argv0)
{
    return StartedExecutablePath(argv0, QCoreApplication::applicationFilePath().toStdString());
}

int RunCommandLine(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    QCoreApplication app(argc, argv);
    const std::string executablePath = RunningExecutablePath(argc > 0 ? argv[0] : "");
    const std::string programName = paths::namePart(executablePath);

    const CommandLineOptions options = ParseCommandLine(arguments);
    try {
        switch (options.action) {
        case CommandLineOptions::Action::Help:
            std::fputs(UsageText(programName).c_str(), stdout);
            return kAllHandled;
        case CommandLineOptions::Action::Version:
            return printVersion(executablePath);
        case CommandLineOptions::Action::BadUsage:
            printError(programName + ": " + options.problem);
            std::fputs(UsageText(programName).c_str(), stderr);
            return kBadUsage;
        case CommandLineOptions::Action::Convert:
            return convert(options, executablePath);
        }
    } catch (const std::exception& error) {
        printError(error.what());
    }
    return kBadUsage;
}

} // namespace pelmorra
