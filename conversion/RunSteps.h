#pragma once

#include "conversion/BmpToJpg.h"
#include "conversion/ConversionRun.h"
#include "conversion/TakenNames.h"

#include <exception>
#include <functional>
#include <string>

// The steps of one screenshot, which the conversion engine spreads over its threads (the
// caller's thread names and moves, the workers convert, rename, flush and delete), so that every
// run follows one set of rules. A step given the run's names (TakenNames) chooses free names from
// them and tells them the names it takes and frees; without them, it asks the file system.
namespace pelmorra::runsteps {

inline constexpr int kConvertBeside = 0;
inline constexpr int kMoveBitmap = 2;

// One step of a file whose failure does not stop the run: it marks the file as failed, so that
// its bitmap is not deleted, keeps the first failure's message for the run's report, and the run
// goes on. A source that another run handles (SourceTaken) marks the file as skipped instead.
template <typename Step>
void guarded(ScreenShotOutcome& outcome, const std::string& source, Step&& step)
{
    std::string reason;
    try {
        step();
        return;
    } catch (const SourceTaken& taken) {
        outcome.skipped = true;
        outcome.reason = taken.what();
        return;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "Unknown failure.";
    }
    if (outcome.failed)
        return;
    outcome.failed = true;
    // The converter names the bitmap first; the report names it already.
    const std::string named = source + ": ";
    outcome.reason = reason.starts_with(named) ? reason.substr(named.size()) : reason;
}

// The path itself when no file of that name exists, else its next free "_n" name: from the run's
// names when given, else from the file system.
std::string freeName(const std::string& path, TakenNames* names = nullptr);

// The name a JPEG (or the chosen format's file) is first written under, before the check for a
// free name: beside the source for option 0, in the destination folder as the window holds it
// now for any other option.
std::string jpegTarget(const ConversionHost& host, const std::string& source, int option,
                       OutputFormat format = OutputFormat::Jpeg);

// Removes what a run ended abruptly left in the folder (fs::removeAbandonedFiles), from the
// folder's read in the run's names when they are given.
void removeAbandonedFiles(const std::string& folder, TakenNames* names);

// Whether the source is a picture in the format it would be converted to (a PNG screenshot when
// PNG is chosen): converting it would only make a copy, which the next listing would take for a
// screenshot again. Such a file is left where it is; moving it (option 2) is not converting.
bool alreadyInFormat(const std::string& source, int option, OutputFormat format);
// What becomes of such a file: it stays, and the run says why.
void leaveInFormat(const std::string& source, ScreenShotOutcome& outcome);

// Moves the source unchanged into the destination folder, named after its time (in the pattern
// given) when the window asks for it; the outcome's target is where it should now be.
void moveBitmap(const ConversionHost& host, const std::string& source, ScreenShotOutcome& outcome,
                StampPattern stamp = StampPattern::Classic, TakenNames* names = nullptr);

// Converts the source into the outcome's target, which the caller has chosen (from the names,
// when they are given), in the chosen format and quality.
void convertInto(TBmpToJpeg& converter, const std::string& source, ScreenShotOutcome& outcome,
                 const ConversionChoices& choices = {}, TakenNames* names = nullptr);

// Renames the written JPEG at the outcome's target after the source's time, to the next free
// name, which becomes the target. Throws when the rename does not happen: the JPEG then keeps its
// first name.
void renameAfterTimestamp(const std::string& source, ScreenShotOutcome& outcome,
                          StampPattern stamp = StampPattern::Classic, TakenNames* names = nullptr);

// Deletes the source (or moves it to the trash, or keeps it, as the player chose) when nothing
// failed, the result is at its target and the source is still there (it is not when a move
// happened). The result is flushed to the disk first; a flush that fails fails the file, which
// keeps its source. A source that cannot be deleted or trashed (read-only) stays beside its
// complete result; the file still counts as handled. A source that is kept costs no flush.
void deleteWhenDone(const std::string& source, ScreenShotOutcome& outcome, Originals originals = Originals::Delete,
                    TakenNames* names = nullptr);
// Its two halves: whether the source is to go, its result flushed by then (the result's folder
// too, unless the caller flushes that folder itself once for several files); and the deletion or
// the move to the trash.
bool flushForDeletion(const std::string& source, ScreenShotOutcome& outcome, Originals originals = Originals::Delete,
                      bool flushFolder = true);
void deleteSource(const std::string& source, ScreenShotOutcome& outcome, Originals originals = Originals::Delete,
                  TakenNames* names = nullptr);
// Closes the files the outcome held to recognise them, once the source is deleted or kept.
void letGo(ScreenShotOutcome& outcome);

// Counts the file as handled, or keeps its failure.
void addToReport(RunReport& report, const std::string& source, const ScreenShotOutcome& outcome);

} // namespace pelmorra::runsteps
