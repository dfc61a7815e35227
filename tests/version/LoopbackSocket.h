#pragma once

#include <cstddef>
#include <cstdint>

// The few socket calls the loopback test server makes, over the system's own sockets.
namespace pelmorra::test::loopback {

using Socket = std::intptr_t; // a socket of the system's kind
constexpr Socket kNoSocket = -1;

// A listening socket on 127.0.0.1 at a free port; throws when there is none.
Socket listenOnLoopback(int& port);
// The next connection, or kNoSocket.
Socket acceptConnection(Socket listener);
// Whether the socket becomes readable within one short slice (about 20 ms).
bool readableWithinSlice(Socket socket);
// As recv and send: the count moved, 0 or less when the peer closed or stopped reading.
long receive(Socket socket, char* buffer, std::size_t size);
long sendSome(Socket socket, const char* data, std::size_t size);
// Ends the sending side, so the peer reads the end of the reply, then closes.
void finishAndClose(Socket socket);
void closeSocket(Socket socket);

} // namespace pelmorra::test::loopback
