#pragma once

#include <string>
#include <vector>

namespace pelmorra {

class TBmpToJpeg;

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
    // Shows the final text; no event processing needed.
    virtual void showStatus(const std::string& text) = 0;
};

// The whole batch: lists the edition's screenshot bitmaps and converts or moves each of them.
void ConvertScreenShots(ConversionHost& host, TBmpToJpeg& converter);

// Full paths of every entry matching the mask, in enumeration order.
std::vector<std::string> ListFiles(const std::string& mask);

// The file's modification time as "mm-dd-yyyy_hhnnss" (DOS precision); empty when the file does
// not exist, is a folder, or its time cannot be expressed.
std::string FileTimestampName(const std::string& path);

// The first of path's "_1", "_2", ... variants at which no file exists.
std::string UniqueFileName(const std::string& path);

} // namespace pelmorra
