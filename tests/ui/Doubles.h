#pragma once

#include "ScriptedDialogs.h"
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
