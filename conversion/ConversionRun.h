#pragma once

#include "conversion/RunReport.h"
#include "installation/ConversionChoices.h"
#include "installation/SettingsRecord.h"
#include "installation/SettingsView.h"
#include "platform/FileSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelmorra {

class ConversionWorkers;
struct ScreenShotOutcome;
class TakenNames;

// The main window as the conversion run sees it: its settings, read anew for each file (the
// option, the rename flag, the destination and the choices), so that a change made while the run
// processes events applies from the next file on; and its status bar.
class ConversionHost : public virtual SettingsView {
public:
    // Shows the progress text and lets the window repaint and process pending events.
    virtual void showProgress(const std::string& text) = 0;
    // Shows the final text (RunStatusText of the report); no event processing needed.
    virtual void showStatus(const std::string& text) = 0;
};

// A ConversionHost over plain fields, whose status bar shows nothing: for the command line, the
// watch's own thread and tests. Progress texts go to onProgress when it is set.
class RecordHost : public SettingsRecord, public ConversionHost {
public:
    RecordHost() = default;
    explicit RecordHost(const SettingsView& view) : SettingsRecord(view) {}

    std::function<void(const std::string&)> onProgress;

    void showProgress(const std::string& text) override
    {
        if (onProgress)
            onProgress(text);
    }
    void showStatus(const std::string&) override {}
};

// How a batch of files goes through the conversion engine (ConvertFiles).
struct FileBatch {
    // Files the player named: one that does not exist fails, where a listed screenshot that is
    // gone by its turn was taken by another run and counts as handled.
    bool named = false;
    // Before each file: by default the host shows "Converting k of m files." (ProgressText); a
    // watch shows nothing.
    std::function<void(std::size_t fileNumber, std::size_t count, const std::string& source)> progress;
    bool showProgress = true;
    // Asked before each file; when it says so, that file and the rest are left as they are
    // (counted in the report's `left`), and the files in flight are finished.
    std::function<bool()> stopBefore;
    // What became of each file, in the order given; on one of the engine's threads, one file at a
    // time. What it records may be read once ConvertFiles has returned.
    std::function<void(const std::string& source, const ScreenShotOutcome&)> finished;
    // The names of the folders the files go to, when the caller read them already (its listing);
    // otherwise the batch reads each folder once itself.
    TakenNames* names = nullptr;
};

// The conversion engine, which every conversion of the program goes through: the window's run,
// files dropped onto it, the folder watch and the command line. For each file, in the order
// given, this thread shows the progress, reads the host's option, rename flag, choices and
// destination, and decides the file's name; the workers read and encode several shots at once
// and finish each in that order (rename after its time, flush, delete the source) while the next
// ones are encoded. With one worker the shots are encoded one after the other (the disk's work of
// one still overlaps the next one's encoding), with the same results. No failure of a single
// file stops the batch; each one is kept in the report. Returns when every file's work has ended;
// shows no final text.
RunReport ConvertFiles(ConversionHost& host, ConversionWorkers& workers, const std::vector<std::string>& files,
                       const FileBatch& batch = {});

// The whole run of Go: lists the edition's screenshots and converts or moves each of them
// through the engine, then shows the final text (RunStatusText). A run started while another
// one processes its events lets that run's files in flight finish first, so it lists and names
// against the folders as the interrupted run has left them so far.
RunReport ConvertScreenShots(ConversionHost& host, ConversionWorkers& workers);

// The start of a run: appends the separator to both folder texts (written back to the host),
// removes what an earlier run that was ended abruptly left half-written (RemoveAbandonedFiles)
// and lists the edition's screenshots below the game folder. Given the run's names, it reads
// each folder once for all of that and for the names.
std::vector<std::string> ListScreenShots(ConversionHost& host, TakenNames* names = nullptr);

// The files a player hands over, on the command line or dropped onto the window: a file as it
// is, a folder's pictures that a screenshot can be (".bmp" and ".png" files directly in it, in
// the order of their names; no sub-folder), each once. A name that is neither a file nor a
// folder stays in the list, so that its conversion fails and says so. Pictures already in the
// chosen format are left out of a folder's as a listing leaves them out.
std::vector<std::string> ListGivenFiles(const std::vector<std::string>& paths, const ConversionHost& host);

// Converts or moves the given files as a run does with the screenshots it lists (FileBatch::named),
// then shows the final text.
RunReport ConvertGivenFiles(ConversionHost& host, ConversionWorkers& workers, const std::vector<std::string>& files);

// Removes the temporary files that a run or watch of this program, ended abruptly, left in the
// screenshot folders and the destination folder (never one that is still being written).
void RemoveAbandonedFiles(const ConversionHost& host, TakenNames* names = nullptr);

// What became of one listed file.
struct ScreenShotOutcome {
    bool moved = false;   // option 2: the file was moved unchanged, not converted
    std::string target;   // where the result should now be
    bool failed = false;  // the conversion, the move, the renaming or the flush failed; the source stays
    bool skipped = false; // another run handles the source (it claimed it, or it is gone): not done twice
    std::string reason;   // the first failure's message, without the source's path in front
    bool sourceDeleted = false;
    std::string keptReason; // why the source stayed although the file was handled; empty otherwise
    // The JPEG written and the bitmap read, held open until the bitmap is deleted or kept: only
    // the bitmap that was read is deleted, and only while the file at the target is the JPEG
    // written from it.
    std::shared_ptr<const fs::HeldFile> written;
    std::shared_ptr<const fs::HeldFile> read;
};

// "Converting k of m files."; the final text is RunStatusText of the run's report.
std::string ProgressText(std::size_t fileNumber, std::size_t count);

// Full paths of every entry matching the mask, in enumeration order.
// From the folder's read in the run's names when they are given.
std::vector<std::string> ListFiles(const std::string& mask, TakenNames* names = nullptr);

// The file's modification time as "mm-dd-yyyy_hhnnss" (DOS precision), or as
// "yyyy-mm-dd_hh-nn-ss" (to the second) for the sortable pattern; empty when the file does not
// exist, is a folder, or its time cannot be expressed.
std::string FileTimestampName(const std::string& path, StampPattern pattern = StampPattern::Classic);

// The first of path's "_1", "_2", ... variants at which no file exists.
std::string UniqueFileName(const std::string& path);
// The same, with `taken` telling whether a file of a name exists.
std::string UniqueFileName(const std::string& path, const std::function<bool(const std::string&)>& taken);

// Gives a file a name by `take` (a rename or link that never replaces, false when the name is
// taken): first `chosen`, then, as long as others take the names first, the next free "_n" names
// of `base`. A name that was refused is never tried again. Returns the name taken.
std::string TakeFreeName(const std::string& chosen, const std::string& base,
                         const std::function<bool(const std::string&)>& take);

} // namespace pelmorra
