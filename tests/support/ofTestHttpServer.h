#pragma once

// A small HTTP server on 127.0.0.1 for the URL loader's tests and benchmark. One request per
// connection, each on a thread of its own. Its paths:
//   /text         200 "hello, world", with two X-Test headers
//   /redirect     302 to /text           /loop      302 to itself
//   /missing      404 Not Found          /slow      no answer until the server stops
//   /bytes/N      N bytes (byte i is i * 7 % 251) with a Content-Length
//   /stream/N     the same bytes without a Content-Length, ended by closing

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ofTestHttpServer {
public:
    ofTestHttpServer();
    ~ofTestHttpServer();
    ofTestHttpServer(const ofTestHttpServer&) = delete;
    ofTestHttpServer& operator=(const ofTestHttpServer&) = delete;

    bool ok() const { return listenFd >= 0; }
    int port() const { return boundPort; }
    std::string url(const std::string& path) const;
    int requestCount() const { return requests.load(); }

    // The byte /bytes/N and /stream/N send at offset i.
    static char byteAt(std::size_t i) { return static_cast<char>(i * 7 % 251); }

private:
    void acceptLoop();
    void serve(int fd);

    int listenFd = -1;
    int boundPort = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::mutex mutex;
    std::condition_variable stopped;
    std::vector<std::thread> connections;
    std::vector<int> openFds;
    std::thread acceptor;
};
