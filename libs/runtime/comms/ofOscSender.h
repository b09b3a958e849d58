#pragma once

// Sends OSC messages and bundles as UDP datagrams to one host and port. Sending never
// blocks the frame for long: a datagram the system cannot take at once is dropped with an
// error entry, as UDP drops what a network cannot carry.

#include <string>
#include <vector>

#include "ofOscMessage.h"

class ofOscSender {
public:
    ofOscSender() = default;
    ~ofOscSender();
    ofOscSender(const ofOscSender&) = delete;
    ofOscSender& operator=(const ofOscSender&) = delete;

    // Resolves `host` (a name or an address; a broadcast address works too). False, with an
    // error entry naming the host and the reason, when it cannot be resolved or the port is
    // outside 1 to 65535.
    bool setup(const std::string& host, int port);
    void clear();
    bool isReady() const { return socketFd >= 0; }
    const std::string& getHost() const { return host; }
    int getPort() const { return port; }

    // False, with an error entry, when the message cannot be encoded or sent.
    bool sendMessage(const ofOscMessage& message);
    bool sendBundle(const ofOscBundle& bundle);

private:
    bool sendPacket(const char* what);

    int socketFd = -1;
    std::string host;
    int port = 0;
    std::vector<unsigned char> address;
    std::vector<char> packet;
};
