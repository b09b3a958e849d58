#pragma once

// Capture log entries in a test: `ofTestLogCapture log;` (or `log(OF_LOG_VERBOSE)`) records every emitted
// entry until it goes out of scope, then restores the previous channel and level.

#include "ofLog.h"

#include <cstdarg>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

struct ofTestLogEntry {
    ofLogLevel level;
    std::string module;
    std::string message;

    // The entry as the console channel prints it, without the newline.
    std::string line() const;

    bool operator==(const ofTestLogEntry& other) const;
    bool operator!=(const ofTestLogEntry& other) const { return !(*this == other); }
};

// Lets failures print `{warning, "ofMatrixStack", "popMatrix(): ..."}`.
void PrintTo(const ofTestLogEntry& entry, std::ostream* os);

// Records entries instead of printing them; printf-style entries are formatted first.
class ofTestLogChannel : public ofBaseLoggerChannel {
public:
    void log(ofLogLevel level, const std::string& module, const std::string& message) override;
    __attribute__((format(printf, 4, 5))) void log(ofLogLevel level, const std::string& module,
                                                   const char* format, ...) override;
    void log(ofLogLevel level, const std::string& module, const char* format, va_list args) override;

    std::vector<ofTestLogEntry> entries() const;
    // Console-format lines, in order.
    std::vector<std::string> lines() const;
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex mutex;
    std::vector<ofTestLogEntry> recorded;
};

// Installs an ofTestLogChannel (and optionally a filter level) for its lifetime.
class ofTestLogCapture {
public:
    ofTestLogCapture();
    explicit ofTestLogCapture(ofLogLevel level);
    ~ofTestLogCapture();

    ofTestLogCapture(const ofTestLogCapture&) = delete;
    ofTestLogCapture& operator=(const ofTestLogCapture&) = delete;

    std::vector<ofTestLogEntry> entries() const { return channel->entries(); }
    std::vector<std::string> lines() const { return channel->lines(); }
    std::size_t size() const { return channel->size(); }
    bool empty() const { return channel->size() == 0; }
    void clear() { channel->clear(); }

private:
    std::shared_ptr<ofTestLogChannel> channel;
    std::shared_ptr<ofBaseLoggerChannel> previousChannel;
    ofLogLevel previousLevel;
};
