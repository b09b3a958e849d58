/*
 * Records log entries in memory for tests and swaps the recorder in for the global logger channel.
 * The printf-style overloads format their text and end in the overload taking a finished string,
 * which appends under the mutex; readers take the same mutex and hand out copies. A capture saves
 * channel and level, then puts both back when destroyed, so nested captures must end in reverse
 * order of creation.
 */
#include "ofTestLogChannel.h"

#include <cstdio>

std::string ofTestLogEntry::line() const {
    std::string text = "[" + ofGetLogLevelName(level, true) + "] ";
    if (!module.empty()) {
        text += module + ": ";
    }
    return text + message;
}

bool ofTestLogEntry::operator==(const ofTestLogEntry& other) const {
    return level == other.level && module == other.module && message == other.message;
}

void PrintTo(const ofTestLogEntry& entry, std::ostream* os) {
    // A level without a name prints as its number, for instance "level 42".
    const std::string name = ofGetLogLevelName(entry.level, false);
    *os << "{" << (name.empty() ? "level " + std::to_string(static_cast<int>(entry.level)) : name) << ", \""
        << entry.module << "\", \"" << entry.message << "\"}";
}

void ofTestLogChannel::log(ofLogLevel level, const std::string& module, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    recorded.push_back({level, module, message});
}

void ofTestLogChannel::log(ofLogLevel level, const std::string& module, const char* format, ...) {
    va_list args;
    va_start(args, format);
    log(level, module, format, args);
    va_end(args);
}

void ofTestLogChannel::log(ofLogLevel level, const std::string& module, const char* format, va_list args) {
    // Measuring uses up a va_list, so that pass gets a copy. "%d" with 42 measures 2: the text
    // grows to 3 for the terminator, then shrinks to 2. A zero or negative (failed) size still
    // records an entry, with an empty message.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<std::size_t>(size));
    }
    log(level, module, text);
}

std::vector<ofTestLogEntry> ofTestLogChannel::entries() const {
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

std::vector<std::string> ofTestLogChannel::lines() const {
    std::vector<std::string> out;
    for (const auto& entry : entries()) {
        out.push_back(entry.line());
    }
    return out;
}

std::size_t ofTestLogChannel::size() const {
    std::lock_guard<std::mutex> lock(mutex);
    return recorded.size();
}

void ofTestLogChannel::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
}

ofTestLogCapture::ofTestLogCapture() : ofTestLogCapture(ofGetLogLevel()) {}

ofTestLogCapture::ofTestLogCapture(ofLogLevel level)
    : channel(std::make_shared<ofTestLogChannel>()), previousChannel(ofGetLoggerChannel()),
      previousLevel(ofGetLogLevel()) {
    ofSetLoggerChannel(channel);
    ofSetLogLevel(level);
}

ofTestLogCapture::~ofTestLogCapture() {
    ofSetLoggerChannel(previousChannel);
    ofSetLogLevel(previousLevel);
}
