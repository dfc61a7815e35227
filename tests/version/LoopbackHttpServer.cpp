/*
 * Runs a one-shot HTTP server for tests on top of the loopback socket helpers. The constructor
 * binds a listener and starts serve() on its own thread. serve accepts one connection, collects
 * the request up to its empty line, then either sends the reply or stays silent until the client
 * closes. The destructor sets stopping_ and joins the thread before closing the listener. request_
 * is written only by that thread and is read only after the thread has been joined.
 */
#include "LoopbackHttpServer.h"

#include "LoopbackSocket.h"

#include <chrono>

namespace pelmorra::test {

using namespace loopback;

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound on every wait of the server; tests finish far sooner.
constexpr auto kMaxWait = std::chrono::seconds(15);

// Waits in short slices until the socket is readable, the deadline passes or stopping is set.
bool waitReadable(Socket socket, Clock::time_point deadline, const std::atomic<bool>& stopping)
{
    // Checks stopping between slices, so the destructor's flag ends any wait within one slice
    // rather than at the deadline.
    while (!stopping && Clock::now() < deadline) {
        if (readableWithinSlice(socket))
            return true;
    }
    return false;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(std::string reply, Behaviour behaviour)
    : reply_(std::move(reply)), behaviour_(behaviour)
{
    // port_ is filled before the thread starts, so address() is usable as soon as construction
    // ends.
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag is set before the join so that serve leaves its waits. The listener is closed only
    // after the join, so the thread never uses a closed socket.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    closeSocket(listener_);
}

std::string LoopbackHttpServer::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackHttpServer::receivedRequest()
{
    // After the join the exchange is over and request_ no longer changes. A second call finds the
    // thread already joined and returns the same text.
    if (thread_.joinable())
        thread_.join();
    return request_;
}

void LoopbackHttpServer::serve()
{
    const auto deadline = Clock::now() + kMaxWait;
    if (!waitReadable(listener_, deadline, stopping_))
        return;
    const Socket connection = acceptConnection(listener_);
    if (connection == kNoSocket)
        return;

    char buffer[4096];
    bool clientClosed = false;
    // Reading ends at the empty line, at the deadline or stop, or when the client closes; any
    // request body is not read.
    while (request_.find("\r\n\r\n") == std::string::npos) {
        if (!waitReadable(connection, deadline, stopping_))
            break;
        const long n = receive(connection, buffer, sizeof buffer);
        if (n <= 0) {
            clientClosed = true;
            break;
        }
        request_.append(buffer, static_cast<std::size_t>(n));
    }

    if (behaviour_ == Behaviour::Answer) {
        std::size_t sent = 0;
        while (sent < reply_.size()) {
            const long n = sendSome(connection, reply_.data() + sent, reply_.size() - sent);
            if (n <= 0)
                break; // the client stopped reading
            sent += static_cast<std::size_t>(n);
        }
    } else {
        // Say nothing until the client gives up and closes.
        while (!clientClosed && waitReadable(connection, deadline, stopping_)) {
            if (receive(connection, buffer, sizeof buffer) <= 0)
                clientClosed = true;
        }
    }
    finishAndClose(connection);
}

std::string refusingAddress()
{
    int port = 0;
    // The port stays known after the socket is closed.
    closeSocket(listenOnLoopback(port));
    return "127.0.0.1:" + std::to_string(port);
}

} // namespace pelmorra::test
