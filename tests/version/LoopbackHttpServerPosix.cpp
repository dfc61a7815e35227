#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace pelmorra::test {

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound on every wait of the server; tests finish far sooner.
constexpr auto kMaxWait = std::chrono::seconds(15);
// A stop request is noticed within one 20 ms slice.
constexpr int kSliceMs = 20;

// A listening socket on 127.0.0.1 at a free port.
int listenOnLoopback(int& port)
{
    // SOCK_CLOEXEC keeps the socket from being inherited by any process the test program starts.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, and getsockname then reads back the port it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // A backlog of 1 is enough because serve accepts only one connection.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    // sin_port is in network byte order and is converted here.
    port = ntohs(address.sin_port);
    return fd;
}

// Waits in short slices until fd is readable, the deadline passes or stopping is set.
bool waitReadable(int fd, Clock::time_point deadline, const std::atomic<bool>& stopping)
{
    while (!stopping && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // poll returns 0 on a timed-out slice and a negative value on error; both keep looping
        // until the deadline or a stop.
        if (poll(&p, 1, kSliceMs) > 0)
            return true;
    }
    return false;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(std::string reply, Behaviour behaviour)
    : reply_(std::move(reply)), behaviour_(behaviour)
{
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    close(static_cast<int>(listener_));
}

std::string LoopbackHttpServer::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackHttpServer::receivedRequest()
{
    if (thread_.joinable())
        thread_.join();
    return request_;
}

void LoopbackHttpServer::serve()
{
    const auto deadline = Clock::now() + kMaxWait;
    const int listener = static_cast<int>(listener_);
    if (!waitReadable(listener, deadline, stopping_))
        return;
    // accept4 sets close-on-exec on the new socket in the same call.
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return;

    char buffer[4096];
    bool clientClosed = false;
    while (request_.find("\r\n\r\n") == std::string::npos) {
        if (!waitReadable(connection, deadline, stopping_))
            break;
        // A return of 0 means the client closed; a negative value is an error, and both are
        // treated as closed.
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            clientClosed = true;
            break;
        }
        request_.append(buffer, static_cast<std::size_t>(n));
    }

    if (behaviour_ == Behaviour::Answer) {
        std::size_t sent = 0;
        while (sent < reply_.size()) {
            // MSG_NOSIGNAL makes a write to a client that has already closed return an error
            // instead of raising SIGPIPE, which would end the test program.
            const ssize_t n = send(connection, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break; // the client stopped reading
            sent += static_cast<std::size_t>(n);
        }
    } else {
        // Say nothing until the client gives up and closes.
        while (!clientClosed && waitReadable(connection, deadline, stopping_)) {
            if (recv(connection, buffer, sizeof buffer, 0) <= 0)
                clientClosed = true;
        }
    }
    // Shutting down the write side first gives the client end of stream, which is how a reply
    // without a length ends.
    shutdown(connection, SHUT_WR);
    close(connection);
}

std::string refusingAddress()
{
    int port = 0;
    // Binding and closing again leaves a port where nothing listens.
    const int fd = listenOnLoopback(port);
    close(fd);
    return "127.0.0.1:" + std::to_string(port);
}

} // namespace pelmorra::test
