// The HTTP client reading an answer: the input is the whole answer (status
// line, header lines, body) that a server on 127.0.0.1 sends to the client's
// GET, after which it closes the connection.
#include "platform/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

int Listener(quint16* port)
{
    static quint16 listenPort = 0;
    static const int fd = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 16) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        listenPort = ntohs(address.sin_port);
        return s;
    }();
    *port = listenPort;
    return fd;
}

// Takes one connection, reads the request's head and sends the answer.
void ServeOnce(int listener, const uint8_t* data, size_t size)
{
    const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0)
        return;
    timeval limit{2, 0};
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    char request[4096];
    size_t got = 0;
    while (got < sizeof request) {
        const ssize_t n = ::recv(c, request + got, sizeof request - got, 0);
        if (n <= 0)
            break;
        got += size_t(n);
        if (memmem(request, got, "\r\n\r\n", 4))
            break;
    }
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(c, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::shutdown(c, SHUT_RDWR);
    ::close(c);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("no_proxy", "127.0.0.1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quint16 port = 0;
    const int listener = Listener(&port);
    std::thread server(ServeOnce, listener, data, size);
    THttpClient client;
    client.SetReadTimeout(2000);
    client.SetConnectTimeout(2000);
    client.SetDeadline(4000);
    client.SetMaxBodySize(4096);
    try {
        const QByteArray body = client.Get(QStringLiteral("http://127.0.0.1:%1/api?x=1").arg(port));
        if (body.size() > 4096 || client.ResponseCode() < 0 || client.ResponseCode() > 999)
            std::abort();
    } catch (const Exception& e) {
        if (e.Message().isEmpty() || client.ResponseCode() != 0)
            std::abort();
    }
    server.join();
    return 0;
}
