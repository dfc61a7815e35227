#pragma once

#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelmorra::testing {

// Records every box in order as "kind: text" and answers questions from a script.
class ScriptedDialogs : public Dialogs {
public:
    std::vector<std::string> shown;
    std::deque<Answer> answers;               // consumed by confirm(); No when the script runs dry
    std::deque<std::optional<std::string>> folders; // consumed by pickFolder()
    std::vector<std::string> pickerStarts;

    Answer confirm(const std::string& text) override
    {
        shown.push_back("confirm: " + text);
        if (answers.empty())
            return Answer::No;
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

// Records what the program asked the shell to open; fails for targets listed in `failing`.
class RecordingShell : public Shell {
public:
    std::vector<std::string> opened;
    std::map<std::string, std::string> failing;

    void open(const std::string& target) override
    {
        if (auto it = failing.find(target); it != failing.end())
            throw Error(it->second);
        opened.push_back(target);
    }
};

// HKEY_CLASSES_ROOT with the keys a test gives it; a value of "!" stands for a non-text value.
class FakeRegistry : public ClassesRootRegistry {
public:
    std::map<std::string, std::string> values;

    std::optional<std::string> readDefaultValue(const std::string& keyPath) override
    {
        auto it = values.find(keyPath);
        if (it == values.end())
            return std::nullopt;
        if (it->second == "!")
            throw Error("Invalid data type for ''");
        return it->second;
    }
};

} // namespace pelmorra::testing
