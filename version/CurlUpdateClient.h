#pragma once

#include "version/MakerSite.h"
#include "version/UpdateClient.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace pelmorra {

// Bounds of one exchange, so that a server that never finishes cannot hold the window or fill
// the memory: the whole exchange (connecting included) ends after `total`, and a body longer
// than maxBodyBytes is refused (a version file is a few kilobytes).
struct HttpLimits {
    std::chrono::milliseconds total{30000};
    std::size_t maxBodyBytes = 1024 * 1024;
};

// One blocking HTTP/1.1 GET on port 80 through libcurl, with exactly these request lines:
//   GET <path> HTTP/1.1
//   Host: <host>
//   Accept: text/html, */*
//   User-Agent: Mozilla/3.0 (compatible; Indy Library)
// No proxy, no compression, redirections not followed. A reply is a success when its status is
// in the 200s and it has no "Location" header; any other reply throws with its status line after
// the first blank ("404 Not Found", "302 Found"). Connection failures, the time limit and an
// oversized body throw with libcurl's text or ours. Each fetch is a fresh exchange; nothing is
// kept between calls.
class CurlUpdateClient : public UpdateClient {
public:
    // connectTo ("127.0.0.1:8080") sends the connection elsewhere while the request still names
    // host; empty for the real server.
    explicit CurlUpdateClient(std::string host = std::string(kMakerHost),
                              std::string path = std::string(kUpdateFilePath), std::string connectTo = {},
                              HttpLimits limits = {});

    std::string fetch() override;

private:
    std::string host_;
    std::string path_;
    std::string connectTo_;
    HttpLimits limits_;
};

} // namespace pelmorra
