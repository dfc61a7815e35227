/*
 * Implements the loopback socket calls with POSIX sockets, each Socket holding a file descriptor
 * widened to intptr_t. A server calls listenOnLoopback once, then acceptConnection on the listener
 * it returned. Before each receive it waits in short readableWithinSlice polls, so it is never
 * blocked for long, and it ends each connection with finishAndClose or closeSocket. Descriptors
 * are created close-on-exec, so they are not inherited across exec.
 */
#include "LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pelmorra::test::loopback {

Socket listenOnLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for any free port; getsockname then reads back the one it chose,
    // which ntohs turns into host order for the caller.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // The backlog of 1 is enough for one client at a time. Whichever of the three steps fails, the
    // descriptor is closed before throwing, so none is left open.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    port = ntohs(address.sin_port);
    return fd;
}

Socket acceptConnection(Socket listener)
{
    const int connection = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
    // Any accept failure, an interrupted call included, becomes kNoSocket; the error code is not
    // kept.
    return connection < 0 ? kNoSocket : connection;
}

bool readableWithinSlice(Socket socket)
{
    pollfd p{static_cast<int>(socket), POLLIN, 0};
    // Waits at most 20 ms; a timeout and a poll error both give false.
    return poll(&p, 1, 20) > 0;
}

long receive(Socket socket, char* buffer, std::size_t size)
{
    return recv(static_cast<int>(socket), buffer, size, 0);
}

long sendSome(Socket socket, const char* data, std::size_t size)
{
    // A client that went away must not end the test program with SIGPIPE.
    return send(static_cast<int>(socket), data, size, MSG_NOSIGNAL);
}

void finishAndClose(Socket socket)
{
    shutdown(static_cast<int>(socket), SHUT_WR);
    closeSocket(socket);
}

void closeSocket(Socket socket)
{
    close(static_cast<int>(socket));
}

} // namespace pelmorra::test::loopback
