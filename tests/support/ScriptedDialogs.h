#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace pelmorra::testing {

// Records every box in order as "kind: text" and answers questions from a script.
class ScriptedDialogs : public Dialogs {
public:
    std::vector<std::string> shown;
    std::deque<Answer> answers;               // consumed by confirm() in order
    Answer defaultAnswer = Answer::No;        // when the script has run dry
    std::deque<std::optional<std::string>> folders; // consumed by pickFolder()
    std::vector<std::string> pickerStarts;

    Answer confirm(const std::string& text) override
    {
        shown.push_back("confirm: " + text);
        if (answers.empty())
            return defaultAnswer;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void error(const std::string& text) override { shown.push_back("error: " + text); }
    void information(const std::string& text) override { shown.push_back("information: " + text); }
    void errorReport(const std::string& text) override { shown.push_back("report: " + text); }
    std::optional<std::string> pickFolder(const std::string& startFolder) override
    {
        shown.push_back("picker");
        pickerStarts.push_back(startFolder);
        if (folders.empty())
            return std::nullopt;
        auto folder = folders.front();
        folders.pop_front();
        return folder;
    }
};

} // namespace pelmorra::testing
