#pragma once

// Log entries: a level, a module and a message. A builder collects the message
// like a stream and emits the entry when it is destroyed, at the end of the
// full expression:
//     ofLogError("ofAppGLFWWindow") << "couldn't init GLFW";
// prints "[ error ] ofAppGLFWWindow: couldn't init GLFW" on standard error.

#include <cstdarg>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

// Fixed underlying type, so any int may be carried (out-of-range levels print an empty name).
enum ofLogLevel : int {
    OF_LOG_VERBOSE = 0,
    OF_LOG_NOTICE = 1,
    OF_LOG_WARNING = 2,
    OF_LOG_ERROR = 3,
    OF_LOG_FATAL_ERROR = 4,
    OF_LOG_SILENT = 5,
};

// Name of a level: padded to 7 characters (" error ") or bare ("error"); empty for unknown levels.
std::string ofGetLogLevelName(ofLogLevel level, bool pad = false);

class ofBaseLoggerChannel {
public:
    virtual ~ofBaseLoggerChannel() = default;
    virtual void log(ofLogLevel level, const std::string& module, const std::string& message) = 0;
    virtual void log(ofLogLevel level, const std::string& module, const char* format, ...)
        __attribute__((format(printf, 4, 5))) = 0;
    virtual void log(ofLogLevel level, const std::string& module, const char* format, va_list args) = 0;
};

// One line per entry: verbose, notice and warning to standard output; error and above to standard error.
class ofConsoleLoggerChannel : public ofBaseLoggerChannel {
public:
    void log(ofLogLevel level, const std::string& module, const std::string& message) override;
    __attribute__((format(printf, 4, 5))) void log(ofLogLevel level, const std::string& module,
                                                   const char* format, ...) override;
    void log(ofLogLevel level, const std::string& module, const char* format, va_list args) override;
};

class ofLog {
public:
    ofLog();
    explicit ofLog(ofLogLevel level);
    // Emits at once with an empty module; later insertions are discarded.
    ofLog(ofLogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    ofLog(const ofLog&) = delete;
    ofLog& operator=(const ofLog&) = delete;

    virtual ~ofLog();

    template <class T> ofLog& operator<<(const T& value) {
        if (!printed) {
            if constexpr (isCString<T>) {
                // A null C string would put the stream in a failed state and lose the rest of the entry.
                if (value == nullptr) {
                    message << "(null)";
                } else {
                    message << value;
                }
                message << padding();
            } else {
                message << value << padding();
            }
        }
        return *this;
    }

    // Stream manipulators such as std::endl or std::hex.
    ofLog& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        if (!printed) {
            message << manipulator;
        }
        return *this;
    }

    // Whether an entry of this level and module passes the filter.
    static bool checkLog(ofLogLevel level, const std::string& module);

    // Text appended after every inserted value; empty by default.
    static std::string& padding();
    // The process-wide channel; a console channel unless replaced.
    static std::shared_ptr<ofBaseLoggerChannel>& channel();

protected:
    template <class T>
    static constexpr bool
        isCString = std::is_pointer<T>::value &&
                    (std::is_same<std::remove_cv_t<std::remove_pointer_t<T>>, char>::value ||
                     std::is_same<std::remove_cv_t<std::remove_pointer_t<T>>, signed char>::value ||
                     std::is_same<std::remove_cv_t<std::remove_pointer_t<T>>, unsigned char>::value);

    ofLog(ofLogLevel level, const std::string& module);
    // Printf-style emission for subclasses that take a format.
    void emitFormatted(const char* format, va_list args);

    ofLogLevel level;
    bool printed;
    std::string module;
    std::ostringstream message;
};

class ofLogVerbose : public ofLog {
public:
    explicit ofLogVerbose(const std::string& module = "");
};

class ofLogNotice : public ofLog {
public:
    explicit ofLogNotice(const std::string& module = "");
};

class ofLogWarning : public ofLog {
public:
    explicit ofLogWarning(const std::string& module = "");
};

class ofLogError : public ofLog {
public:
    explicit ofLogError(const std::string& module = "");
    // Emits at once; later insertions are discarded.
    ofLogError(const std::string& module, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

class ofLogFatalError : public ofLog {
public:
    explicit ofLogFatalError(const std::string& module = "");
};

// The runtime itself never changes these; they exist for tools and tests.
void ofSetLogLevel(ofLogLevel level);
void ofSetLogLevel(const std::string& module, ofLogLevel level);
ofLogLevel ofGetLogLevel();
void ofSetLoggerChannel(std::shared_ptr<ofBaseLoggerChannel> channel);
std::shared_ptr<ofBaseLoggerChannel> ofGetLoggerChannel();
