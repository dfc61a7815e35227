// The conversion engine: this thread shows the progress, reads the host's choices and names every
// file in the order given; the workers read, encode, rename, flush and delete.
#include "conversion/ConversionRun.h"

#include "conversion/ConversionWorkers.h"
#include "conversion/RunSteps.h"
#include "conversion/TakenNames.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <optional>

namespace pelmorra {

namespace {

using namespace runsteps;

// Every file handed over is finished before the batch returns, also when a step on this thread
// throws: the engine never leaves work behind it.
class FinishOnExit {
public:
    explicit FinishOnExit(ConversionWorkers& workers) : workers_(workers) {}
    ~FinishOnExit() { workers_.waitForAll(); }
    FinishOnExit(const FinishOnExit&) = delete;
    FinishOnExit& operator=(const FinishOnExit&) = delete;

private:
    ConversionWorkers& workers_;
};

// A file the player named that is not there.
ScreenShotOutcome missingFile(const std::string& source)
{
    ScreenShotOutcome outcome;
    outcome.failed = true;
    outcome.reason = "Cannot open \"" + source + "\": " + fs::systemErrorText(ENOENT);
    return outcome;
}

// What this thread does itself, the files in flight finished first: a move takes names beside
// sources that files in flight may still delete, and is quick; a file already in the chosen format
// stays where it is.
ScreenShotOutcome handleHere(const ConversionHost& host, const std::string& source, int option,
                             const ConversionChoices& choices, TakenNames& names)
{
    ScreenShotOutcome outcome;
    if (option == kMoveBitmap) {
        outcome.moved = true;
        moveBitmap(host, source, outcome, choices.stamp, &names);
    } else {
        leaveInFormat(source, outcome);
    }
    deleteWhenDone(source, outcome, choices.originals, &names);
    return outcome;
}

} // namespace

RunReport ConvertFiles(ConversionHost& host, ConversionWorkers& workers, const std::vector<std::string>& files,
                       const FileBatch& batch)
{
    RunReport report; // filled on the engine's threads; read here only after finishAll
    // Each folder read once; the workers tell the index what they take and free.
    std::optional<TakenNames> ownNames;
    TakenNames& names = batch.names ? *batch.names : ownNames.emplace();
    FinishOnExit finishing(workers);
    report.listed = files.size();

    // A name that a file in flight may still create, rename or remove is looked at only once that
    // file is finished, so every name comes out as if the files before it were done.
    const TakenNames::Settle settle = [&workers](const std::string& name) {
        if (workers.mayChange(name))
            workers.finishAll();
    };

    std::size_t k = 0;
    for (; k < files.size(); ++k) {
        if (batch.stopBefore && batch.stopBefore())
            break;
        const std::string& source = files[k];
        // The window processes its events here: option, rename box and destination may change.
        if (batch.progress)
            batch.progress(k + 1, files.size(), source);
        else if (batch.showProgress)
            host.showProgress(ProgressText(k + 1, files.size()));
        const int option = host.conversionMode();
        const ConversionChoices choices = host.choices();
        auto record = [&report, &batch, source](const ScreenShotOutcome& outcome) {
            addToReport(report, source, outcome);
            if (batch.finished)
                batch.finished(source, outcome);
        };
        const bool missing = batch.named && !fs::entryExists(source);
        if (missing || option == kMoveBitmap || alreadyInFormat(source, option, choices.format)) {
            workers.finishAll();
            record(missing ? missingFile(source) : handleHere(host, source, option, choices, names));
            continue;
        }
        workers.submit({source, names.freeName(jpegTarget(host, source, option, choices.format), settle),
                        host.renameChecked(), std::move(record), choices, &names});
    }
    workers.finishAll();
    report.left = files.size() - k;
    return report;
}

RunReport ConvertScreenShots(ConversionHost& host, ConversionWorkers& workers)
{
    workers.finishAll();
    TakenNames names; // the clean-up, the listing and the names share one read of each folder
    FileBatch batch;
    batch.names = &names;
    const RunReport report = ConvertFiles(host, workers, ListScreenShots(host, &names), batch);
    host.showStatus(RunStatusText(report));
    return report;
}

RunReport ConvertGivenFiles(ConversionHost& host, ConversionWorkers& workers, const std::vector<std::string>& files)
{
    workers.finishAll();
    FileBatch named;
    named.named = true;
    const RunReport report = ConvertFiles(host, workers, files, named);
    host.showStatus(RunStatusText(report));
    return report;
}

} // namespace pelmorra
