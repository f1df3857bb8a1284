// Preloaded into a program a test starts: notes every host name the program
// asks the resolver for, and every address it connects to over IPv4 or
// IPv6, one line each ("name <host>", "connect <address> <port>"), in the
// file named by PZ_RESOLVER_LOG, then does what was asked. Without the
// variable it only passes the calls on.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

void Note(const char* kind, const char* what, int port = -1)
{
    // The variable is read on every call, so the log follows the environment as it stands at that
    // moment. An unset or empty value turns logging off.
    const char* path = std::getenv("PZ_RESOLVER_LOG");
    if (!path || !*path)
        return;
    char line[512];
    // snprintf returns the length the line would have had, so a longer line is cut to 511 bytes
    // and loses its newline. A 600-character host gives 606, of which 511 are written.
    const int length = port < 0 ? std::snprintf(line, sizeof line, "%s %s\n", kind, what ? what : "")
                                : std::snprintf(line, sizeof line, "%s %s %d\n", kind, what, port);
    if (length <= 0)
        return;
    // The file is opened and closed for each line, so no descriptor stays open in the program.
    // O_APPEND puts each line at the end even when several processes share the log, and O_CLOEXEC
    // keeps the descriptor out of programs this one starts.
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // One write of a short line: lines of several threads do not mix.
    [[maybe_unused]] const ssize_t written = write(fd, line, size_t(std::min(length, int(sizeof line) - 1)));
    close(fd);
}

template <typename T> T Next(const char* name)
{
    // RTLD_NEXT finds the next definition after this library in lookup order. A function with
    // nothing to forward to aborts the program rather than failing silently.
    void* found = dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "resolver log: %s not found\n", name);
        std::abort();
    }
    return reinterpret_cast<T>(found);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                       const struct addrinfo* hints, struct addrinfo** res)
{
    // The real function is looked up once, on the first call, through the thread-safe
    // initialisation of a function-local static. A lookup without a host (service only) is passed
    // on without being noted.
    static const auto real = Next<int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**)>(
        "getaddrinfo");
    if (node)
        Note("name", node);
    return real(node, service, hints, res);
}

__attribute__((visibility("default"))) struct hostent* gethostbyname(const char* name)
{
    static const auto real = Next<struct hostent* (*)(const char*)>("gethostbyname");
    // gethostbyname and its variants note the name even when it is null, which Note writes as an
    // empty name.
    Note("name", name);
    return real(name);
}

__attribute__((visibility("default"))) struct hostent* gethostbyname2(const char* name, int af)
{
    static const auto real = Next<struct hostent* (*)(const char*, int)>("gethostbyname2");
    Note("name", name);
    return real(name, af);
}

__attribute__((visibility("default"))) int gethostbyname_r(const char* name, struct hostent* ret, char* buf,
                                                           size_t buflen, struct hostent** result, int* h_errnop)
{
    static const auto real =
        Next<int (*)(const char*, struct hostent*, char*, size_t, struct hostent**, int*)>("gethostbyname_r");
    Note("name", name);
    return real(name, ret, buf, buflen, result, h_errnop);
}

__attribute__((visibility("default"))) int gethostbyname2_r(const char* name, int af, struct hostent* ret,
                                                            char* buf, size_t buflen, struct hostent** result,
                                                            int* h_errnop)
{
    static const auto real =
        Next<int (*)(const char*, int, struct hostent*, char*, size_t, struct hostent**, int*)>("gethostbyname2_r");
    Note("name", name);
    return real(name, af, ret, buf, buflen, result, h_errnop);
}

__attribute__((visibility("default"))) int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    static const auto real = Next<int (*)(int, const struct sockaddr*, socklen_t)>("connect");
    char text[INET6_ADDRSTRLEN];
    // The length check keeps the cast from reading past a shorter address. Other families, such as
    // Unix sockets, go through unnoted. INET6_ADDRSTRLEN holds the text form of either family, and
    // the port is turned from network order into a number.
    if (address && address->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            Note("connect", text, ntohs(in->sin_port));
    } else if (address && address->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text))
            Note("connect", text, ntohs(in6->sin6_port));
    }
    return real(fd, address, length);
}

} // extern "C"
