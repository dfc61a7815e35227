#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace pelmorra::test {

// A one-shot HTTP server on 127.0.0.1 at a free port: accepts one connection, reads the request
// up to its empty line, then sends the scripted reply bytes and closes (Answer), or sends nothing
// and waits for the client to give up (Silent). Every wait is bounded, and the destructor stops
// it, so a broken test cannot hang.
class LoopbackHttpServer {
public:
    enum class Behaviour { Answer, Silent };

    explicit LoopbackHttpServer(std::string reply, Behaviour behaviour = Behaviour::Answer);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "127.0.0.1:<port>", for CurlUpdateClient's connectTo.
    std::string address() const;
    // The request bytes as received; waits for the server to finish.
    std::string receivedRequest();

private:
    void serve();

    std::intptr_t listener_ = -1; // a socket of the system's kind
    int port_ = 0;
    std::string reply_;
    Behaviour behaviour_;
    std::string request_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A loopback address at which nothing listens (a port bound once and closed again).
std::string refusingAddress();

} // namespace pelmorra::test
