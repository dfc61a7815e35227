#pragma once

#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "version/UpdateClient.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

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

// The maker's server as a script: each fetch returns the reply body or fails with a message.
class ScriptedUpdateServer {
public:
    std::string body;
    std::optional<std::string> failure;
    int fetches = 0;

    std::unique_ptr<UpdateClient> makeClient()
    {
        struct Client : UpdateClient {
            ScriptedUpdateServer& server;
            explicit Client(ScriptedUpdateServer& s) : server(s) {}
            std::string fetch() override
            {
                ++server.fetches;
                if (server.failure)
                    throw Error(*server.failure);
                return server.body;
            }
        };
        return std::make_unique<Client>(*this);
    }
};

} // namespace pelmorra::testing
