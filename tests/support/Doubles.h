#pragma once

#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Stand-ins for what the program takes from the platform layer: message boxes, the registry and
// the shell. One double an interface, for the tests of every folder; the maker's update server
// has its own (ScriptedUpdateServer.h), so that these need no other layer.
namespace pelmorra::test {

// Everything that happened, in order, when several doubles share one record: handler runs,
// questions, registry reads, update checks.
using EventLog = std::vector<std::string>;

// Records every box in order as "kind: text" ("confirm: ...", "error: ...", "information: ...", "list: ...",
// "report: ...", "picker") and answers questions.
//
// Unscripted (the default): confirmations take `answers` in order, then `defaultAnswer`; the
// folder picker takes `folders` in order, then gives nothing.
// OnlyExpected: every box must be the next one given by expectConfirm/expectInformation, with
// exactly its text, and gets that step's answer; any other box fails the test, and so does a step
// that never came (verifyAllAsked).
class ScriptedDialogs : public Dialogs {
public:
    enum Boxes { Unscripted, OnlyExpected };

    explicit ScriptedDialogs(Boxes boxes = Unscripted) : shown(ownLog_), boxes_(boxes) {}
    // Records into a log shared with other doubles.
    explicit ScriptedDialogs(EventLog& log, Boxes boxes = Unscripted) : shown(log), boxes_(boxes) {}
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    EventLog& shown;
    std::deque<Answer> answers;
    Answer defaultAnswer = Answer::No;
    std::deque<std::optional<std::string>> folders;
    std::vector<std::string> pickerStarts;

    ScriptedDialogs& expectConfirm(const std::string& text, Answer answer)
    {
        script_.push_back({"confirm", text, answer});
        return *this;
    }
    ScriptedDialogs& expectInformation(const std::string& text)
    {
        script_.push_back({"information", text, Answer::None});
        return *this;
    }
    void verifyAllAsked() const
    {
        for (const Step& step : script_)
            ADD_FAILURE() << "never asked: " << step.kind << ": " << step.text;
    }

    Answer confirm(const std::string& text) override
    {
        shown.push_back("confirm: " + text);
        if (boxes_ == OnlyExpected)
            return take("confirm", text);
        if (answers.empty())
            return defaultAnswer;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void error(const std::string& text) override { box("error", text); }
    void information(const std::string& text) override { box("information", text); }
    void list(const std::string& text) override { box("list", text); }
    void errorReport(const std::string& text) override { box("report", text); }
    std::optional<std::string> pickFolder(const std::string& startFolder) override
    {
        shown.push_back("picker");
        pickerStarts.push_back(startFolder);
        if (boxes_ == OnlyExpected)
            take("picker", startFolder);
        if (folders.empty())
            return std::nullopt;
        auto folder = folders.front();
        folders.pop_front();
        return folder;
    }

private:
    struct Step {
        std::string kind;
        std::string text;
        Answer answer;
    };

    void box(const std::string& kind, const std::string& text)
    {
        shown.push_back(kind + ": " + text);
        if (boxes_ == OnlyExpected)
            take(kind, text);
    }
    Answer take(const std::string& kind, const std::string& text)
    {
        if (script_.empty()) {
            ADD_FAILURE() << "unexpected " << kind << ": " << text;
            return Answer::None;
        }
        const Step step = script_.front();
        script_.pop_front();
        EXPECT_EQ(step.kind, kind);
        EXPECT_EQ(step.text, text);
        return step.answer;
    }

    EventLog ownLog_;
    Boxes boxes_;
    std::deque<Step> script_;
};

// HKEY_CLASSES_ROOT with the default values a test gives it by key path; keys in `notText` hold
// a value that is not text. With a log, every read is recorded as "registry: <key>".
class FakeRegistry : public ClassesRootRegistry {
public:
    FakeRegistry() = default;
    explicit FakeRegistry(EventLog& log) : log_(&log) {}

    std::map<std::string, std::string> values;
    std::vector<std::string> notText;

    std::optional<std::string> readDefaultValue(const std::string& keyPath) override
    {
        if (log_)
            log_->push_back("registry: " + keyPath);
        for (const std::string& key : notText)
            if (key == keyPath)
                throw Error("Invalid data type for ''");
        const auto found = values.find(keyPath);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }

private:
    EventLog* log_ = nullptr;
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

} // namespace pelmorra::test
