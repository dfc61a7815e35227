/*
 * A Dialogs double for tests. Each call appends one line of the form "kind: text" to boxes, in
 * call order, so a test can compare the whole sequence at once. Confirmations return whatever
 * answer holds at that moment.
 */
#pragma once

#include "platform/Dialogs.h"

#include <string>
#include <vector>

namespace pelmorra::testing {

// Records every box as "<kind>: <text>" and answers confirmations with the scripted answer.
class ScriptedDialogs : public Dialogs {
public:
    // Returned by every confirm until the test changes it.
    Answer answer = Answer::Yes;
    std::vector<std::string> boxes;

    Answer confirm(const std::string& text) override
    {
        boxes.push_back("confirm: " + text);
        return answer;
    }
    void error(const std::string& text) override { boxes.push_back("error: " + text); }
    void information(const std::string& text) override { boxes.push_back("information: " + text); }
    void errorReport(const std::string& text) override { boxes.push_back("errorReport: " + text); }
    // Records the start folder, then answers as if the user cancelled: no folder is ever picked.
    std::optional<std::string> pickFolder(const std::string& startFolder) override
    {
        boxes.push_back("pickFolder: " + startFolder);
        return std::nullopt;
    }
};

} // namespace pelmorra::testing
