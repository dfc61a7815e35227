/*
 * Implements LoopbackHttpServer with Winsock, matching the POSIX version step for step. Winsock is
 * started once, on the first listener created. The SOCKET handle is stored in the header's
 * std::intptr_t field and cast back wherever it is used. serve accepts one connection on its own
 * thread, reads up to the request's empty line, then answers with the scripted reply or stays
 * silent. All waits use WSAPoll in 20 ms slices, bounded by a 15 second deadline and by the
 * stopping_ flag that the destructor sets before it joins the thread.
 */
#include "LoopbackHttpServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <stdexcept>

namespace pelmorra::test {

namespace {

using Clock = std::chrono::steady_clock;
using Socket = SOCKET;

// Winsock is started once for the test program and left running until it ends.
void startWinsock()
{
    // A function-local static is initialised only once, even across threads. A failed start is
    // remembered, so every later call throws without retrying.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    // Every listener is created after this check, so no socket call runs unless Winsock started.
    if (!started)
        throw std::runtime_error("WSAStartup failed");
}
// Upper bound on every wait of the server; tests finish far sooner.
constexpr auto kMaxWait = std::chrono::seconds(15);
// A stop request is noticed within one 20 ms slice.
constexpr int kSliceMs = 20;

// A listening socket on 127.0.0.1 at a free port.
Socket listenOnLoopback(int& port)
{
    startWinsock();
    const Socket fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd == INVALID_SOCKET)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, and getsockname then reads back the port it chose.
    address.sin_port = 0;
    // Winsock's getsockname takes an int length where POSIX takes socklen_t.
    int length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(fd);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    // sin_port is in network byte order and is converted here.
    port = ntohs(address.sin_port);
    return fd;
}

// Waits in short slices until fd is readable, the deadline passes or stopping is set.
bool waitReadable(Socket fd, Clock::time_point deadline, const std::atomic<bool>& stopping)
{
    while (!stopping && Clock::now() < deadline) {
        // For a listening socket, POLLRDNORM signals a pending connection; for a connected one, it
        // signals data or the peer closing.
        WSAPOLLFD p{fd, POLLRDNORM, 0};
        if (WSAPoll(&p, 1, kSliceMs) > 0)
            return true;
    }
    return false;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(std::string reply, Behaviour behaviour)
    : reply_(std::move(reply)), behaviour_(behaviour)
{
    // The cast keeps the handle in the platform-neutral field. serve and the destructor cast it
    // back to SOCKET.
    listener_ = static_cast<std::intptr_t>(listenOnLoopback(port_));
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    // The listener is closed after the join, so the thread is no longer using it.
    closesocket(static_cast<Socket>(listener_));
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
    const Socket listener = static_cast<Socket>(listener_);
    if (!waitReadable(listener, deadline, stopping_))
        return;
    // No address is wanted, so null pointers are passed for the peer's details.
    const Socket connection = accept(listener, nullptr, nullptr);
    if (connection == INVALID_SOCKET)
        return;

    char buffer[4096];
    bool clientClosed = false;
    while (request_.find("\r\n\r\n") == std::string::npos) {
        if (!waitReadable(connection, deadline, stopping_))
            break;
        // recv returns 0 when the client closes and SOCKET_ERROR, which is negative, on failure;
        // both end the reading.
        const int n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            clientClosed = true;
            break;
        }
        request_.append(buffer, static_cast<std::size_t>(n));
    }

    if (behaviour_ == Behaviour::Answer) {
        std::size_t sent = 0;
        while (sent < reply_.size()) {
            // Winsock takes the length as an int, so the remaining count is narrowed. No flag is
            // needed here, as Winsock raises no signal on a closed peer.
            const int n = send(connection, reply_.data() + sent, static_cast<int>(reply_.size() - sent), 0);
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
    // SD_SEND marks end of stream before the socket is closed, so a reply without a length ends
    // cleanly for the client.
    shutdown(connection, SD_SEND);
    closesocket(connection);
}

std::string refusingAddress()
{
    int port = 0;
    // The listener is closed at once, leaving its port with nothing listening.
    closesocket(listenOnLoopback(port));
    return "127.0.0.1:" + std::to_string(port);
}

} // namespace pelmorra::test
