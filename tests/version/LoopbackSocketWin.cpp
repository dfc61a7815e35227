/*
 * Implements the same loopback socket calls with Winsock, storing each SOCKET handle in the
 * intptr_t Socket and casting it back through native. Unlike the POSIX version, Winsock must be
 * started before any socket is made. Only listenOnLoopback starts it, so the other calls can work
 * only on sockets that came, directly or through accept, from a listener made first. Winsock is
 * never cleaned up here.
 */
#include "LoopbackSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdexcept>

namespace pelmorra::test::loopback {

namespace {

SOCKET native(Socket socket)
{
    return static_cast<SOCKET>(socket);
}

// Winsock is started once for the test program and left running until it ends.
void startWinsock()
{
    // A function-local static runs WSAStartup once, asking for Winsock 2.2. If it failed, the
    // false result is kept, and every later call throws again rather than retrying.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        throw std::runtime_error("WSAStartup failed");
}

} // namespace

Socket listenOnLoopback(int& port)
{
    startWinsock();
    const SOCKET fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd == INVALID_SOCKET)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    // getsockname takes the length as an int here, where the POSIX version uses socklen_t.
    int length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(fd);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    port = ntohs(address.sin_port);
    return static_cast<Socket>(fd);
}

Socket acceptConnection(Socket listener)
{
    const SOCKET connection = accept(native(listener), nullptr, nullptr);
    return connection == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(connection);
}

bool readableWithinSlice(Socket socket)
{
    WSAPOLLFD p{native(socket), POLLRDNORM, 0};
    // POLLRDNORM means normal data can be read, which is also how a peer's close shows up; the
    // wait is at most 20 ms.
    return WSAPoll(&p, 1, 20) > 0;
}

long receive(Socket socket, char* buffer, std::size_t size)
{
    // The size is narrowed to int, the type Winsock's recv and send take for it.
    return recv(native(socket), buffer, static_cast<int>(size), 0);
}

long sendSome(Socket socket, const char* data, std::size_t size)
{
    return send(native(socket), data, static_cast<int>(size), 0);
}

void finishAndClose(Socket socket)
{
    // SD_SEND plays the part of SHUT_WR: the end of stream goes out before the handle is closed.
    shutdown(native(socket), SD_SEND);
    closeSocket(socket);
}

void closeSocket(Socket socket)
{
    closesocket(native(socket));
}

} // namespace pelmorra::test::loopback
