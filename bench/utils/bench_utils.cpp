// Costs of the per-frame support services: random draws, log entries below and above the filter, the clock.

#include "ofFpsCounter.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofUtils.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Swallows entries, so a passing entry costs its formatting and dispatch but no console write.
class NullChannel : public ofBaseLoggerChannel {
public:
    void log(ofLogLevel, const std::string&, const std::string& message) override {
        benchmark::DoNotOptimize(message.data());
    }
    void log(ofLogLevel, const std::string&, const char* format, ...) override {
        benchmark::DoNotOptimize(format);
    }
    void log(ofLogLevel, const std::string&, const char* format, va_list) override {
        benchmark::DoNotOptimize(format);
    }
};

// Reseeded on entry, so every run of the benchmark draws the same sequence.
void BM_ofRandom(benchmark::State& state) {
    ofSeedRandom(1u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ofRandom(-2.0f, 2.0f));
    }
}
BENCHMARK(BM_ofRandom);

// Nothing here sets the log level, so this measures a dropped entry only while the level in force
// excludes verbose. The temporary logger is built and destroyed in each iteration, and frame++
// runs whether or not the entry is dropped.
void BM_FilteredLogEntry(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        ofLogVerbose("ofAppGLFWWindow") << "frame " << frame++ << " drawn";
    }
}
BENCHMARK(BM_FilteredLogEntry);

void BM_FilteredPrintfLogEntry(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        ofLog(OF_LOG_VERBOSE, "frame %d drawn", frame++);
    }
}
BENCHMARK(BM_FilteredPrintfLogEntry);

// Warnings go to a NullChannel for the length of the loop. The previous channel is kept and put
// back afterwards, since the setting is global and later benchmarks would otherwise log into the
// sink.
void BM_PassingLogEntry(benchmark::State& state) {
    const auto previous = ofGetLoggerChannel();
    ofSetLoggerChannel(std::make_shared<NullChannel>());
    int frame = 0;
    for (auto _ : state) {
        ofLogWarning("ofAppGLFWWindow") << "frame " << frame++ << " drawn";
    }
    ofSetLoggerChannel(previous);
}
BENCHMARK(BM_PassingLogEntry);

void BM_ofGetMonotonicTime(benchmark::State& state) {
    unsigned long long seconds = 0;
    unsigned long long nanos = 0;
    for (auto _ : state) {
        ofGetMonotonicTime(seconds, nanos);
        benchmark::DoNotOptimize(nanos);
    }
}
BENCHMARK(BM_ofGetMonotonicTime);

void BM_FpsCounterNewFrame(benchmark::State& state) {
    ofFpsCounter counter(60.0);
    for (auto _ : state) {
        counter.newFrame();
    }
    // Reading the rate once after the loop gives the counter's state a use, which helps keep the
    // newFrame calls from being optimized away.
    benchmark::DoNotOptimize(counter.getFps());
}
BENCHMARK(BM_FpsCounterNewFrame);

} // namespace

BENCHMARK_MAIN();
