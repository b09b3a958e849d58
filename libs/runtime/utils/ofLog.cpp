/*
 * Filters log entries by level and module and passes the rest to one process-wide channel, the
 * console unless replaced. A streamed entry gathers its text and goes out in the destructor; a
 * printf-style one goes out in its constructor through emitFormatted(), which sets `printed` so
 * that the destructor adds nothing. Both ways ask checkLog() first. The global level, the module
 * map and the channel are function statics built on first use, so static initialisers elsewhere
 * can log too.
 */
#include "ofLog.h"

#include <cstdio>
#include <iostream>
#include <map>

namespace {

ofLogLevel& currentLogLevel() {
    static ofLogLevel level = OF_LOG_NOTICE;
    return level;
}

// Never freed, so entries logged from exit handlers still find it.
std::map<std::string, ofLogLevel>& getModules() {
    static auto* modules = new std::map<std::string, ofLogLevel>();
    return *modules;
}

// Lets a shared_ptr refer to the console channel without owning it, so replacing the channel does
// not delete the console object.
void noopDeleter(ofBaseLoggerChannel*) {}

} // namespace

std::string ofGetLogLevelName(ofLogLevel level, bool pad) {
    switch (level) {
    case OF_LOG_VERBOSE:
        return "verbose";
    case OF_LOG_NOTICE:
        return pad ? "notice " : "notice";
    case OF_LOG_WARNING:
        return "warning";
    case OF_LOG_ERROR:
        return pad ? " error " : "error";
    case OF_LOG_FATAL_ERROR:
        return pad ? " fatal " : "fatal";
    case OF_LOG_SILENT:
        return pad ? "silent " : "silent";
    }
    return "";
}

void ofConsoleLoggerChannel::log(ofLogLevel level, const std::string& module, const std::string& message) {
    std::ostream& out = level < OF_LOG_ERROR ? std::cout : std::cerr;
    out << "[" << ofGetLogLevelName(level, true) << "] ";
    if (!module.empty()) {
        out << module << ": ";
    }
    out << message << std::endl;
}

void ofConsoleLoggerChannel::log(ofLogLevel level, const std::string& module, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // A va_list argument selects the overload below, because a match through the ellipsis ranks
    // last; otherwise this method would call itself.
    log(level, module, format, args);
    va_end(args);
}

void ofConsoleLoggerChannel::log(ofLogLevel level, const std::string& module, const char* format,
                                 va_list args) {
    FILE* out = level < OF_LOG_ERROR ? stdout : stderr;
    std::fprintf(out, "[%s] ", ofGetLogLevelName(level, true).c_str());
    if (!module.empty()) {
        std::fprintf(out, "%s: ", module.c_str());
    }
    // The channel may be called directly; a missing format prints an empty message.
    if (format != nullptr) {
        std::vfprintf(out, format, args);
    }
    std::fprintf(out, "\n");
}

std::string& ofLog::padding() {
    static auto* text = new std::string();
    return *text;
}

std::shared_ptr<ofBaseLoggerChannel>& ofLog::channel() {
    // The default channel is never destroyed; the handle outlives static destruction too.
    static auto* console = new ofConsoleLoggerChannel();
    static auto* handle = new std::shared_ptr<ofBaseLoggerChannel>(console, noopDeleter);
    return *handle;
}

// A module's own level replaces the global one in either direction: with the global level at
// OF_LOG_ERROR and a module at OF_LOG_VERBOSE, that module's notices pass (1 >= 0) while others'
// do not (1 < 3).
bool ofLog::checkLog(ofLogLevel level, const std::string& module) {
    const auto& modules = getModules();
    auto it = modules.find(module);
    if (it != modules.end()) {
        return level >= it->second;
    }
    return level >= currentLogLevel();
}

ofLog::ofLog() : ofLog(OF_LOG_NOTICE, std::string()) {}

ofLog::ofLog(ofLogLevel level) : ofLog(level, std::string()) {}

ofLog::ofLog(ofLogLevel level, const std::string& module) : level(level), printed(false), module(module) {}

// The delegated constructor has finished by the time the body runs, so emitFormatted() finds the
// level and module already set.
ofLog::ofLog(ofLogLevel level, const char* format, ...) : ofLog(level, std::string()) {
    va_list args;
    va_start(args, format);
    emitFormatted(format, args);
    va_end(args);
}

void ofLog::emitFormatted(const char* format, va_list args) {
    if (format != nullptr && checkLog(level, module)) {
        // A copy of the handle keeps the channel alive through the call, even if log() itself
        // replaces the channel.
        auto target = channel();
        if (target) {
            target->log(level, module, format, args);
        }
    }
    // Set even when the entry was filtered out or had no format; otherwise the destructor would
    // emit an empty entry.
    printed = true;
}

ofLog::~ofLog() {
    if (printed) {
        return;
    }
    printed = true;
    const std::string text = message.str();
    if (checkLog(level, module)) {
        auto target = channel();
        if (target) {
            target->log(level, module, text);
        }
    }
}

ofLogVerbose::ofLogVerbose(const std::string& module) : ofLog(OF_LOG_VERBOSE, module) {}

ofLogNotice::ofLogNotice(const std::string& module) : ofLog(OF_LOG_NOTICE, module) {}

ofLogWarning::ofLogWarning(const std::string& module) : ofLog(OF_LOG_WARNING, module) {}

ofLogError::ofLogError(const std::string& module) : ofLog(OF_LOG_ERROR, module) {}

ofLogError::ofLogError(const std::string& module, const char* format, ...) : ofLog(OF_LOG_ERROR, module) {
    va_list args;
    va_start(args, format);
    emitFormatted(format, args);
    va_end(args);
}

ofLogFatalError::ofLogFatalError(const std::string& module) : ofLog(OF_LOG_FATAL_ERROR, module) {}

void ofSetLogLevel(ofLogLevel level) {
    currentLogLevel() = level;
}

void ofSetLogLevel(const std::string& module, ofLogLevel level) {
    // Once set, a module's entry stays in the map, so later changes of the global level no longer
    // affect that module.
    getModules()[module] = level;
}

ofLogLevel ofGetLogLevel() {
    return currentLogLevel();
}

void ofSetLoggerChannel(std::shared_ptr<ofBaseLoggerChannel> channel) {
    // An empty pointer turns output off: both emitting paths test the handle and drop the entry.
    ofLog::channel() = std::move(channel);
}

std::shared_ptr<ofBaseLoggerChannel> ofGetLoggerChannel() {
    return ofLog::channel();
}
