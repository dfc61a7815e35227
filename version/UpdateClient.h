#pragma once

#include <string>

namespace pelmorra {

// Fetches the published version file for one update check.
class UpdateClient {
public:
    virtual ~UpdateClient() = default;
    // The reply body, taken as text unchanged. Throws pelmorra::Error when the exchange fails or
    // the reply is no success; the message is what the user reads after
    // "Error connecting to server: " (for a refused reply its status code and reason phrase as
    // sent, "404 Not Found").
    virtual std::string fetch() = 0;
};

} // namespace pelmorra
