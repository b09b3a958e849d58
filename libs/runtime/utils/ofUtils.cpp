#include "ofUtils.h"

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "ofLog.h"

namespace {
// What elapsed time counts from, on the runtime clock.
std::uint64_t startTime = 0;

using of::priv::nanosPerSecond;
// Runtime clock state, in nanoseconds of the monotonic clock.
std::uint64_t fixedStep = 0;
std::uint64_t fixedNow = 0;
// Added to the monotonic clock once a fixed step has ended; wraps like the clock does.
std::uint64_t runtimeOffset = 0;
// The latest reading handed out, on any thread: no later reading is earlier.
std::atomic<std::uint64_t> latestReading{0};
// The frame counters' last reading, where a fixed step starts from.
std::uint64_t lastFrameTime = 0;
bool haveFrameTime = false;

std::uint64_t monotonicNanos() {
    unsigned long long seconds = 0;
    unsigned long long nanos = 0;
    of::priv::getMonotonicTimeLinux(seconds, nanos);
    return seconds * nanosPerSecond + nanos;
}

std::uint64_t runtimeNanos() {
    std::uint64_t seen = latestReading.load(std::memory_order_relaxed);
    if (fixedStep > 0) {
        // The steps start from the last frame's time, which readings made in the frame since
        // may have passed: the clock stands still at those until the steps catch up.
        return fixedNow > seen ? fixedNow : seen;
    }
    const std::uint64_t now = monotonicNanos() + runtimeOffset;
    while (seen < now && !latestReading.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return now;
}

void split(std::uint64_t nanos, unsigned long long& seconds, unsigned long long& nanoseconds) {
    seconds = nanos / nanosPerSecond;
    nanoseconds = nanos % nanosPerSecond;
}
} // namespace

void of::priv::getRuntimeTime(unsigned long long& seconds, unsigned long long& nanoseconds) {
    split(runtimeNanos(), seconds, nanoseconds);
}

void of::priv::getFrameTime(unsigned long long& seconds, unsigned long long& nanoseconds) {
    lastFrameTime = runtimeNanos();
    haveFrameTime = true;
    split(lastFrameTime, seconds, nanoseconds);
}

void of::priv::setFixedTimeStep(std::uint64_t nanosPerFrame) {
    if (nanosPerFrame > 0 && fixedStep == 0) {
        // From the last frame's time, so the first stepped frame is one step long too.
        fixedNow = haveFrameTime ? lastFrameTime : runtimeNanos();
    } else if (nanosPerFrame == 0 && fixedStep > 0) {
        runtimeOffset = runtimeNanos() - monotonicNanos();
    }
    fixedStep = nanosPerFrame;
}

std::uint64_t of::priv::getFixedTimeStep() {
    return fixedStep;
}

void of::priv::advanceFixedTimeStep() {
    // Readings made before the steps began passed a whole step already: one step on from
    // the latest of them, so the next frame is still a step after what was seen.
    const std::uint64_t seen = latestReading.load(std::memory_order_relaxed);
    fixedNow = fixedNow + fixedStep > seen ? fixedNow + fixedStep : seen + fixedStep;
}

void of::priv::getMonotonicTimeLinux(unsigned long long& seconds, unsigned long long& nanoseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    seconds = static_cast<unsigned long long>(now.tv_sec);
    nanoseconds = static_cast<unsigned long long>(now.tv_nsec);
}

void ofGetMonotonicTime(unsigned long long& seconds, unsigned long long& nanoseconds) {
    of::priv::getMonotonicTimeLinux(seconds, nanoseconds);
}

void ofResetElapsedTimeCounter() {
    startTime = runtimeNanos();
}

std::uint64_t ofGetElapsedTimeMicros() {
    const std::uint64_t now = runtimeNanos();
    return now > startTime ? (now - startTime) / 1000ULL : 0;
}

std::uint64_t ofGetElapsedTimeMillis() {
    return ofGetElapsedTimeMicros() / 1000ULL;
}

float ofGetElapsedTimef() {
    return static_cast<float>(static_cast<double>(ofGetElapsedTimeMicros()) / 1000000.0);
}

namespace {
const char* const moduleName = "ofUtils";

std::tm localNow(long* millis = nullptr) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    if (millis) {
        *millis = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    }
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Skips the blanks strto* skip, so "no number" can be told from "0".
bool startsWithNumber(const std::string& text, const char* end) {
    return end != text.c_str();
}
} // namespace

std::uint64_t ofGetSystemTimeMillis() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::uint64_t ofGetSystemTimeMicros() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

int ofGetHours() {
    return localNow().tm_hour;
}

int ofGetMinutes() {
    return localNow().tm_min;
}

int ofGetSeconds() {
    return localNow().tm_sec;
}

std::string ofGetTimestampString() {
    return ofGetTimestampString("%Y-%m-%d-%H-%M-%S-%i");
}

std::string ofGetTimestampString(const std::string& format) {
    if (format.empty()) {
        return {};
    }
    long millis = 0;
    const std::tm local = localNow(&millis);
    // %i is ours; strftime would reject it.
    std::string expanded;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'i') {
            // Three digits, written out: the compiler cannot see that millis stays below 1000.
            const long m = std::min(std::max(millis, 0L), 999L);
            expanded += static_cast<char>('0' + m / 100);
            expanded += static_cast<char>('0' + m / 10 % 10);
            expanded += static_cast<char>('0' + m % 10);
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            expanded += "%%";
            ++i;
        } else {
            expanded += format[i];
        }
    }
    std::string out(expanded.size() * 4 + 64, '\0');
    const std::size_t n = std::strftime(&out[0], out.size(), expanded.c_str(), &local);
    if (n == 0) {
        ofLogWarning(moduleName) << "ofGetTimestampString(): format \"" << format
                                 << "\" gives an empty or overlong text";
    }
    out.resize(n);
    return out;
}

std::int64_t ofToInt64(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (!startsWithNumber(text, end)) {
        ofLogWarning(moduleName) << "ofToInt(): \"" << text << "\" is not a number, giving 0";
        return 0;
    }
    if (errno == ERANGE) {
        ofLogWarning(moduleName) << "ofToInt(): \"" << text << "\" is out of range, saturating";
    }
    return v;
}

int ofToInt(const std::string& text) {
    const std::int64_t v = ofToInt64(text);
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) {
        ofLogWarning(moduleName) << "ofToInt(): \"" << text << "\" is out of range, saturating";
        return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

double ofToDouble(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (!startsWithNumber(text, end)) {
        ofLogWarning(moduleName) << "ofToFloat(): \"" << text << "\" is not a number, giving 0";
        return 0;
    }
    if (errno == ERANGE && std::isinf(v)) {
        ofLogWarning(moduleName) << "ofToFloat(): \"" << text << "\" is out of range, saturating";
    }
    return v;
}

float ofToFloat(const std::string& text) {
    const double v = ofToDouble(text);
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
        ofLogWarning(moduleName) << "ofToFloat(): \"" << text << "\" is out of range, saturating";
        return v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    return static_cast<float>(v);
}
