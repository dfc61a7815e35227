// The conversion run with its files overlapped: this thread shows the progress, reads the
// window's choices and names every file in listing order, as the run that handles one file after
// the other does; the workers read, encode, rename, flush and delete.
#include "conversion/ConversionRun.h"

#include "conversion/ConversionWorkers.h"
#include "conversion/RunSteps.h"
#include "conversion/TakenNames.h"
#include "platform/FileSystem.h"

namespace pelmorra {

namespace {

using namespace runsteps;

// Every file handed over is finished before the run returns, also when a step on this thread
// throws: the run never leaves work behind it.
class FinishOnExit {
public:
    explicit FinishOnExit(ConversionWorkers& workers) : workers_(workers) {}
    ~FinishOnExit() { workers_.waitForAll(); }
    FinishOnExit(const FinishOnExit&) = delete;
    FinishOnExit& operator=(const FinishOnExit&) = delete;

private:
    ConversionWorkers& workers_;
};

} // namespace

RunReport ConvertScreenShots(ConversionHost& host, ConversionWorkers& workers)
{
    // A run started from the events of another one lets that run's files in flight finish first,
    // so it lists and names against the folders as the interrupted run has left them so far.
    workers.finishAll();

    RunReport report; // filled on the deleter thread; read here only after finishAll
    TakenNames names; // each folder read once; the workers tell it what they take and free
    FinishOnExit finishing(workers);
    const std::vector<std::string> files = ListScreenShots(host, &names);
    report.listed = files.size();

    // A name that a file in flight may still create, rename or remove is looked at only once that
    // file is finished, so every name comes out as if the files before it were done.
    const TakenNames::Settle settle = [&workers](const std::string& name) {
        if (workers.mayChange(name))
            workers.finishAll();
    };

    for (std::size_t k = 0; k < files.size(); ++k) {
        // The window processes its events here: option, rename box and destination may change.
        host.showProgress(ProgressText(k + 1, files.size()));
        const std::string& source = files[k];
        const int option = host.conversionMode();
        const ConversionChoices choices = host.choices();
        if (option == kMoveBitmap || alreadyInFormat(source, option, choices.format)) {
            // A move takes names beside sources that files in flight may still delete; it is
            // quick, so the files before it are simply finished first. A file already in the chosen
            // format stays as HandleScreenShot leaves it.
            workers.finishAll();
            ScreenShotOutcome outcome;
            if (option == kMoveBitmap) {
                outcome.moved = true;
                moveBitmap(host, source, outcome, choices.stamp, &names);
            } else {
                leaveInFormat(source, outcome);
            }
            deleteWhenDone(source, outcome, choices.originals, &names);
            addToReport(report, source, outcome);
            continue;
        }
        workers.submit({source, names.freeName(jpegTarget(host, source, option, choices.format), settle),
                        host.renameChecked(),
                        [&report, source](const ScreenShotOutcome& outcome) { addToReport(report, source, outcome); },
                        choices, &names});
    }
    workers.finishAll();
    host.showStatus(RunStatusText(report));
    return report;
}

} // namespace pelmorra
