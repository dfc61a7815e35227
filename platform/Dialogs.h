#pragma once

#include <optional>
#include <string>

namespace pelmorra {

enum class Answer { Yes, No, None };

// The program's message boxes and folder picker. The window gets the Qt implementation;
// tests give a scripted double that records each text and returns the answer the test chose.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Confirmation: title "Confirm", question icon, Yes (default) and No. None when closed otherwise.
    virtual Answer confirm(const std::string& text) = 0;
    // Error box: title "Error", error icon, OK.
    virtual void error(const std::string& text) = 0;
    // Information box: titled with the application title, no icon, OK.
    virtual void information(const std::string& text) = 0;
    // A long text to read and copy (a run's failures): titled with the application title, the
    // text in a read-only box that scrolls, the window no larger than the screen, OK. Where no
    // such window is made, an information box.
    virtual void list(const std::string& text) { information(text); }
    // Default error report for an error that escaped a handler: application title, error icon, OK.
    // The text arrives finished (see errorReportText).
    virtual void errorReport(const std::string& text) = 0;
    // Folder picker titled "Select Directory", starting at startFolder. Returns the chosen folder
    // text on OK, nothing on Cancel.
    virtual std::optional<std::string> pickFolder(const std::string& startFolder) = 0;
};

// The default error report appends a full stop when the message is not empty and its last
// character has a higher code than the full stop.
std::string errorReportText(const std::string& message);

} // namespace pelmorra
