#pragma once
// A port of 127.0.0.1 that nobody answers on: bound by this process and
// never listened on, so that it stays closed (a connection is refused at
// once) and no other program can take it while this process lives.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

// The port, held until the process ends; 0 when none could be bound.
inline int HoldClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return 0;
    }
    return ntohs(address.sin_port);
}

} // namespace TestSupport
