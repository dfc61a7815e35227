#pragma once

#include "conversion/RunReport.h"

#include <functional>
#include <string>
#include <vector>

namespace pelmorra {

class TBmpToJpeg;
class ConversionWorkers;

// What the conversion run reads from and writes to the main window. The window implements it
// over its controls; the option, the rename flag and the destination are asked anew for each
// file, so a change made while the run processes events applies from the next file on.
class ConversionHost {
public:
    virtual ~ConversionHost() = default;

    virtual std::string gameFolderText() const = 0;
    virtual void setGameFolderText(const std::string& text) = 0;
    virtual std::string destinationFolderText() const = 0;
    virtual void setDestinationFolderText(const std::string& text) = 0;
    virtual int gameEdition() const = 0;
    virtual int conversionMode() const = 0;
    virtual bool renameWithTimestamp() const = 0;

    // Shows the progress text and lets the window repaint and process pending events.
    virtual void showProgress(const std::string& text) = 0;
    // Shows the final text (RunStatusText of the report); no event processing needed.
    virtual void showStatus(const std::string& text) = 0;
};

// The whole batch: lists the edition's screenshot bitmaps and converts or moves each of them.
// No failure of a single file stops the run; each one is kept in the report it returns, and the
// final status text says how many files failed.
RunReport ConvertScreenShots(ConversionHost& host, TBmpToJpeg& converter);

// The same batch with the same results (names, bytes, texts, what is deleted, the report), its
// files overlapped: this thread shows the progress and names every file in listing order, the
// workers read and encode several shots at once and finish each in listing order while the next
// ones are encoded. Returns when every file's work has ended.
RunReport ConvertScreenShots(ConversionHost& host, ConversionWorkers& workers);

// The start of a run: appends the separator to both folder texts (written back to the host) and
// lists the edition's screenshots below the game folder.
std::vector<std::string> ListScreenShots(ConversionHost& host);

// What became of one listed file.
struct ScreenShotOutcome {
    bool moved = false;   // option 2: the file was moved unchanged, not converted
    std::string target;   // where the result should now be
    bool failed = false;  // the conversion, the move, the renaming or the flush failed; the source stays
    std::string reason;   // the first failure's message, without the source's path in front
    bool sourceDeleted = false;
};

// Handles one listed file exactly as the run does: reads the host's option, rename flag and
// destination now, converts or moves the file under a name that overwrites nothing, and deletes
// the source only when nothing failed, the result is at its target and the source is still
// there; the result is flushed to the disk before the source is deleted. The run, the folder
// watch and the command line all go through here; the overlapped run takes the same steps.
ScreenShotOutcome HandleScreenShot(const ConversionHost& host, TBmpToJpeg& converter, const std::string& source);

// "Converting k of m files."; the final text is RunStatusText of the run's report.
std::string ProgressText(std::size_t fileNumber, std::size_t count);

// Full paths of every entry matching the mask, in enumeration order.
std::vector<std::string> ListFiles(const std::string& mask);

// The file's modification time as "mm-dd-yyyy_hhnnss" (DOS precision); empty when the file does
// not exist, is a folder, or its time cannot be expressed.
std::string FileTimestampName(const std::string& path);

// The first of path's "_1", "_2", ... variants at which no file exists.
std::string UniqueFileName(const std::string& path);
// The same, with `taken` telling whether a file of a name exists.
std::string UniqueFileName(const std::string& path, const std::function<bool(const std::string&)>& taken);

} // namespace pelmorra
