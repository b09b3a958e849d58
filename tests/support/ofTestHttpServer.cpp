/*
 * Serves canned HTTP answers over loopback. The constructor binds and starts an accept thread,
 * which hands each connection to a thread that reads one request, picks an answer by path and
 * closes the socket. The mutex guards the list of open sockets, through which the destructor wakes
 * blocked threads before joining them.
 */
#include "ofTestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE; send
        // may also take only part of the data, hence the loop.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sendText(int fd, const std::string& text) {
    return sendAll(fd, text.data(), text.size());
}

void sendBytes(int fd, std::size_t count) {
    std::string chunk(1 << 16, '\0');
    for (std::size_t at = 0; at < count;) {
        const std::size_t n = std::min(chunk.size(), count - at);
        for (std::size_t i = 0; i < n; ++i) {
            // The offset counts from the start of the body, so the pattern runs on across chunks:
            // the second starts at 65536 with 65536 * 7 % 251 = 175.
            chunk[i] = ofTestHttpServer::byteAt(at + i);
        }
        if (!sendAll(fd, chunk.data(), n)) {
            return;
        }
        at += n;
    }
}

} // namespace

ofTestHttpServer::ofTestHttpServer() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // The port is still zero here, so the kernel picks a free one and getsockname reads it back.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 64) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return;
    }
    listenFd = fd;
    boundPort = ntohs(address.sin_port);
    acceptor = std::thread([this] { acceptLoop(); });
}

ofTestHttpServer::~ofTestHttpServer() {
    if (listenFd < 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        // Shutdown wakes a thread blocked on the socket but leaves the closing to serve.
        for (int fd : openFds) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    stopped.notify_all();
    ::shutdown(listenFd, SHUT_RDWR);
    // Joined first because the accept thread is what appends to connections; afterwards the vector
    // can be walked without the lock.
    acceptor.join();
    for (std::thread& connection : connections) {
        connection.join();
    }
    ::close(listenFd);
}

std::string ofTestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(boundPort) + path;
}

void ofTestHttpServer::acceptLoop() {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopping) {
                return;
            }
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex);
        // A connection accepted after the destructor went through openFds would miss its shutdown,
        // so it is dropped here.
        if (stopping) {
            ::close(fd);
            return;
        }
        openFds.push_back(fd);
        connections.emplace_back([this, fd] { serve(fd); });
    }
}

void ofTestHttpServer::serve(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            break;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    ++requests;
    const auto start = request.find(' ');
    const auto end = start == std::string::npos ? start : request.find(' ', start + 1);
    // "GET /text HTTP/1.1" has spaces at 3 and 9, giving substr(4, 5); without two spaces the path
    // is empty and gets the 404.
    const std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);

    if (path == "/text") {
        sendText(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Test: one\r\nX-Test: two\r\n"
                     "Content-Length: 12\r\nConnection: close\r\n\r\nhello, world");
    } else if (path == "/redirect") {
        sendText(fd, "HTTP/1.1 302 Found\r\nLocation: /text\r\nX-Hop: 1\r\nContent-Length: 0\r\nConnection: "
                     "close\r\n\r\n");
    } else if (path == "/loop") {
        sendText(fd,
                 "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (path == "/slow") {
        std::unique_lock<std::mutex> lock(mutex);
        // Waiting releases the mutex, so other connections can still register and finish.
        stopped.wait_for(lock, std::chrono::seconds(120), [&] { return stopping.load(); });
    } else if (path.rfind("/bytes/", 0) == 0 || path.rfind("/stream/", 0) == 0) {
        const bool sized = path[1] == 'b';
        // Skips the prefix, 7 characters for "/bytes/" and 8 for "/stream/"; a tail that is no
        // number gives 0.
        const std::size_t count = std::strtoull(path.c_str() + (sized ? 7 : 8), nullptr, 10);
        std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        if (sized) {
            head += "Content-Length: " + std::to_string(count) + "\r\n";
        }
        if (sendText(fd, head + "\r\n")) {
            sendBytes(fd, count);
        }
    } else {
        sendText(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngone");
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Removed before the close, or the destructor could shut down a reused descriptor number.
        openFds.erase(std::remove(openFds.begin(), openFds.end(), fd), openFds.end());
    }
    ::close(fd);
}
