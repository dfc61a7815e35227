#pragma once

#include "platform/Error.h"
#include "version/UpdateClient.h"

#include <memory>
#include <optional>
#include <string>

namespace pelmorra::test {

// The maker's server as a script: each fetch by any of its clients returns the reply body or
// fails with a message.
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

} // namespace pelmorra::test
