/*
 * Resolves a host once, keeps an unconnected UDP socket with the address beside it, and sends each
 * encoded message or bundle as one datagram to that address. setup() has to succeed before a send;
 * both send calls check the socket, encode into a shared buffer and leave the rest to
 * sendPacket(). The buffer and the socket have no lock, so one sender belongs to one thread at a
 * time.
 */
#include "ofOscSender.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ofLog.h"
#include "ofOscPacket.h"

namespace {

const char* const moduleName = "ofOscSender";

} // namespace

ofOscSender::~ofOscSender() {
    clear();
}

// Calling it again does no harm. `host` and `port` stay, so getHost() and getPort() still name the
// last target asked for, also after a failed setup().
void ofOscSender::clear() {
    if (socketFd >= 0) {
        ::close(socketFd);
        socketFd = -1;
    }
    address.clear();
}

bool ofOscSender::setup(const std::string& host, int port) {
    clear();
    this->host = host;
    this->port = port;
    if (host.empty()) {
        ofLogError(moduleName) << "setup(): no host given for port " << port;
        return false;
    }
    if (port < 1 || port > 65535) {
        ofLogError(moduleName) << "setup(): port " << port << " for " << host << " is outside 1 to 65535";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); status != 0) {
        ofLogError(moduleName) << "setup(): cannot resolve \"" << host << "\": " << gai_strerror(status);
        return false;
    }
    std::string reason;
    // The first address whose socket opens is taken; nothing is sent to test it, so an absent
    // receiver goes unnoticed here.
    for (addrinfo* candidate = found; candidate != nullptr; candidate = candidate->ai_next) {
        const int fd =
            ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol);
        if (fd < 0) {
            reason = std::strerror(errno);
            continue;
        }
        const int on = 1;
        // OSC is often broadcast to a network's controllers.
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
        // A full send buffer holds a frame up for at most this long.
        const timeval limit{0, 50000};
        // 50000 microseconds is 50 ms; past that sendto() fails with EAGAIN, which sendPacket()
        // reports.
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        const auto* bytes = reinterpret_cast<const unsigned char*>(candidate->ai_addr);
        // Copied because freeaddrinfo() below frees the list the address lives in.
        address.assign(bytes, bytes + candidate->ai_addrlen);
        socketFd = fd;
        break;
    }
    freeaddrinfo(found);
    if (socketFd < 0) {
        ofLogError(moduleName) << "setup(): cannot open a socket for " << host << ":" << port << ": "
                               << reason;
        return false;
    }
    return true;
}

// Expects an open socket and a filled `packet`; `what` is the name of the public call, for the
// log.
bool ofOscSender::sendPacket(const char* what) {
    if (packet.size() > of::priv::maxOscPacketSize) {
        ofLogError(moduleName) << what << "(): " << packet.size()
                               << " bytes are more than one datagram holds (" << of::priv::maxOscPacketSize
                               << ")";
        return false;
    }
    const auto* to = reinterpret_cast<const sockaddr*>(address.data());
    ssize_t sent;
    // A signal can interrupt a blocked send before anything went out, so that is tried again;
    // other failures drop the datagram.
    do {
        sent = ::sendto(socketFd, packet.data(), packet.size(), MSG_NOSIGNAL, to,
                        static_cast<socklen_t>(address.size()));
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        ofLogError(moduleName) << what << "(): cannot send to " << host << ":" << port << ": "
                               << std::strerror(errno);
        return false;
    }
    return true;
}

bool ofOscSender::sendMessage(const ofOscMessage& message) {
    if (socketFd < 0) {
        ofLogError(moduleName) << "sendMessage(): not set up, call setup(host, port) first";
        return false;
    }
    // clear() keeps the vector's capacity, so later sends of similar size need no new allocation.
    packet.clear();
    std::string error;
    if (!of::priv::encodeOscMessage(message, packet, error)) {
        ofLogError(moduleName) << "sendMessage(): cannot encode " << message.getAddress() << ": " << error;
        return false;
    }
    return sendPacket("sendMessage");
}

bool ofOscSender::sendBundle(const ofOscBundle& bundle) {
    if (socketFd < 0) {
        ofLogError(moduleName) << "sendBundle(): not set up, call setup(host, port) first";
        return false;
    }
    packet.clear();
    std::string error;
    if (!of::priv::encodeOscBundle(bundle, packet, error)) {
        ofLogError(moduleName) << "sendBundle(): cannot encode the bundle: " << error;
        return false;
    }
    return sendPacket("sendBundle");
}
