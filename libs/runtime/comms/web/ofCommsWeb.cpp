// OSC and HTTP in the browser build: a page can open no UDP socket, and liblo and libcurl have
// no build for it, so these log an error (once each) and do nothing. Messages and bundles are
// plain values and work as on the desktop (ofOscMessage.cpp); so do serial ports, which find
// no device in a page.
#include "ofLog.h"
#include "ofOscPacket.h"
#include "ofOscReceiver.h"
#include "ofOscSender.h"
#include "ofURLFileLoader.h"

namespace {

// Sets the caller's flag before logging, so whichever call comes first under a flag decides the
// module and operation named; later ones sharing that flag stay silent.
void logMissing(bool& logged, const char* module, const char* operation, const std::string& what) {
    if (!logged) {
        logged = true;
        ofLogError(module) << operation << ": " << what
                           << ": not available in the browser build, nothing done";
    }
}

// Shared by sender and receiver: once ofOscSender::setup() has logged, a failing
// ofOscReceiver::setup() shows only in its false result.
bool oscLogged = false;
bool httpLogged = false;

// The log line appears once, but every response carries the error text and the request's url and
// path, so a caller can still tell which request failed.
ofHttpResponse unavailable(const char* operation, const std::string& url, const std::string& path = "") {
    ofHttpResponse response;
    response.request.url = url;
    response.request.saveTo = path;
    response.error = "not available in the browser build";
    logMissing(httpLogged, "ofURLFileLoader", operation, url);
    return response;
}

} // namespace

namespace of {
namespace priv {
struct OscReceiverState {};

bool encodeOscMessage(const ofOscMessage&, std::vector<char>&, std::string& error) {
    error = "OSC is not available in the browser build";
    return false;
}

bool encodeOscBundle(const ofOscBundle&, std::vector<char>&, std::string& error) {
    error = "OSC is not available in the browser build";
    return false;
}

// Behaves as for a malformed packet: `out` keeps what it held and the reason goes to `error`. The
// data is never read, so its pointer and size do not matter.
bool decodeOscPacket(const void*, std::size_t, std::vector<ofOscMessage>&, std::string& error) {
    error = "OSC is not available in the browser build";
    return false;
}

void deliverURLResponses() {}
} // namespace priv
} // namespace of

ofOscSender::~ofOscSender() = default;
void ofOscSender::clear() {}
// Host and port are stored even though the result is false.
bool ofOscSender::setup(const std::string& host, int port) {
    this->host = host;
    this->port = port;
    logMissing(oscLogged, "ofOscSender", "setup()", host + ":" + std::to_string(port));
    return false;
}
bool ofOscSender::sendPacket(const char*) {
    return false;
}
bool ofOscSender::sendMessage(const ofOscMessage&) {
    return false;
}
bool ofOscSender::sendBundle(const ofOscBundle&) {
    return false;
}

ofOscReceiver::ofOscReceiver() = default;
ofOscReceiver::~ofOscReceiver() = default;
bool ofOscReceiver::setup(int port) {
    logMissing(oscLogged, "ofOscReceiver", "setup()", "port " + std::to_string(port));
    return false;
}
void ofOscReceiver::stop() {}
bool ofOscReceiver::isListening() const {
    return false;
}
int ofOscReceiver::getPort() const {
    return 0;
}
int ofOscReceiver::getReceiveBufferSize() const {
    return 0;
}
bool ofOscReceiver::hasWaitingMessages() {
    return false;
}
// Leaves the caller's message untouched; a loop that drains messages until false ends at once.
bool ofOscReceiver::getNextMessage(ofOscMessage&) {
    return false;
}
std::size_t ofOscReceiver::getDroppedCount() const {
    return 0;
}
void ofOscReceiver::reportFromWorker() {}

ofHttpResponse ofLoadURL(const std::string& url) {
    return unavailable("ofLoadURL()", url);
}
ofHttpResponse ofSaveURLTo(const std::string& url, const std::string& path) {
    return unavailable("ofSaveURLTo()", url, path);
}
// The response holding the error is dropped and the response event is not notified, so a caller
// waiting on that event hears nothing; the 0 returned is the only sign.
int ofLoadURLAsync(const std::string& url, const std::string&) {
    unavailable("ofLoadURLAsync()", url);
    return 0;
}
int ofSaveURLAsync(const std::string& url, const std::string& path) {
    unavailable("ofSaveURLAsync()", url, path);
    return 0;
}
void ofRemoveURLRequest(int) {}
void ofRemoveAllURLRequests() {}
void ofStopURLLoader() {}
// Created on the first call and never deleted, so the reference stays valid for listeners removed
// during static destruction.
ofEvent<ofHttpResponse>& ofURLResponseEvent() {
    static ofEvent<ofHttpResponse>* const event = new ofEvent<ofHttpResponse>();
    return *event;
}
void ofSetURLTimeout(double) {}
void ofSetURLSizeLimit(std::size_t) {}
