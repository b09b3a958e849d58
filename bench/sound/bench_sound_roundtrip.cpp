// The round trip through the sound server's null sink at 256-frame buffers: a click written
// to the output comes back through the monitor. The runtime's duplex ofSoundStream beside the
// server's own tools, pacat playing and parec recording at the same latency (5.8 ms), both
// timed on the wall clock from the write of the click to its read. Needs a server:
// scripts/with-audio bench_sound_roundtrip. Target: the runtime at most pacat's plus two
// buffer periods.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ofSoundStream.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int rate = 44100;
constexpr std::size_t frames = 256;
constexpr int clicks = 12;
constexpr double period = static_cast<double>(frames) / rate;

double median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One click a second on the output; the input notes when each comes back.
struct Loop : ofBaseSoundInput, ofBaseSoundOutput {
    std::atomic<int> sent{0};
    std::atomic<bool> waiting{false};
    Clock::time_point sentAt;
    std::vector<double> trips;
    long long outFrames = 0;
    void audioOut(ofSoundBuffer& buffer) override {
        outFrames += static_cast<long long>(buffer.getNumFrames());
        if (!waiting && outFrames > rate / 2 && sent < clicks &&
            outFrames % rate < static_cast<long long>(frames)) {
            for (std::size_t f = 0; f < 16; ++f) {
                buffer[f * 2] = buffer[f * 2 + 1] = 0.9f;
            }
            sentAt = Clock::now();
            waiting = true;
            ++sent;
        }
    }
    void audioIn(ofSoundBuffer& buffer) override {
        if (!waiting) {
            return;
        }
        for (std::size_t f = 0; f < buffer.getNumFrames(); ++f) {
            if (std::fabs(buffer.getSample(f, 0)) > 0.5f) {
                // Where in the buffer it lies: the buffer's first frame came in a period before its last.
                const double early = static_cast<double>(buffer.getNumFrames() - f) / rate;
                if (trips.size() < trips.capacity()) {
                    trips.push_back(std::chrono::duration<double>(Clock::now() - sentAt).count() - early);
                }
                waiting = false;
                return;
            }
        }
    }
};

double runtimeTrip() {
    Loop loop;
    loop.trips.reserve(clicks);
    ofSoundStream stream;
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.numInputChannels = 2;
    settings.bufferSize = frames;
    settings.setOutListener(&loop);
    settings.setInListener(&loop);
    if (!stream.setup(settings)) {
        return -1;
    }
    const auto end = Clock::now() + std::chrono::seconds(clicks + 5);
    while ((loop.sent < clicks || loop.waiting) && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stream.close();
    return median(loop.trips);
}

double pacatTrip() {
    const std::string latency = std::to_string(period * 1000);
    const std::string format =
        " --raw --format=float32le --channels=1 --rate=44100 --latency-msec=" + latency;
    FILE* record = popen(("parec" + format + " 2>/dev/null").c_str(), "r");
    FILE* play = popen(("pacat --playback" + format + " 2>/dev/null").c_str(), "w");
    if (!record || !play) {
        return -1;
    }
    std::atomic<bool> waiting{false}, done{false};
    Clock::time_point sentAt;
    std::vector<double> trips;
    std::thread reader([&] {
        std::vector<float> block(frames);
        while (!done && std::fread(block.data(), sizeof(float), frames, record) == frames) {
            if (!waiting) {
                continue;
            }
            for (std::size_t f = 0; f < frames; ++f) {
                if (std::fabs(block[f]) > 0.5f) {
                    trips.push_back(std::chrono::duration<double>(Clock::now() - sentAt).count() -
                                    static_cast<double>(frames - f) / rate);
                    waiting = false;
                    break;
                }
            }
        }
    });
    // Blocks written at the pace they play, so the pipe holds none of them for long.
    std::vector<float> silence(frames, 0.f), click(frames, 0.f);
    std::fill(click.begin(), click.begin() + 16, 0.9f);
    const auto start = Clock::now();
    int sent = 0;
    for (long block = 0; sent < clicks || waiting; ++block) {
        std::this_thread::sleep_until(start +
                                      std::chrono::duration<double>(static_cast<double>(block) * period));
        const bool clickNow = !waiting && sent < clicks && block > 20 && block % 172 == 0;
        if (clickNow) {
            sentAt = Clock::now();
            waiting = true;
            ++sent;
        }
        std::fwrite((clickNow ? click : silence).data(), sizeof(float), frames, play);
        std::fflush(play);
        if (block > 172 * (clicks + 5)) {
            break;
        }
    }
    done = true;
    pclose(play);
    // parec ends when its pipe closes.
    pclose(record);
    reader.join();
    return median(trips);
}

} // namespace

int main() {
    if (!std::getenv("PULSE_SERVER")) {
        std::printf(
            "bench_sound_roundtrip: no sound server (PULSE_SERVER unset): run it under scripts/with-audio\n");
        return 0;
    }
    double ours = 1e9, pacat = 1e9;
    for (int round = 0; round < 2; ++round) {
        const double o = runtimeTrip(), p = pacatTrip();
        if (o > 0) ours = std::min(ours, o);
        if (p > 0) pacat = std::min(pacat, p);
    }
    std::printf(
        "Round trip through the null sink at %zu-frame buffers (ms, median of %d clicks, best of 2 runs)\n",
        frames, clicks);
    std::printf("%-40s %10.2f\n", "runtime (duplex ofSoundStream)", ours * 1000);
    std::printf("%-40s %10.2f\n", "pacat + parec", pacat * 1000);
    std::printf("%-40s %10.2f\n", "pacat + 2 buffer periods (target)", (pacat + 2 * period) * 1000);
    std::printf("%-40s %10.2f\n", "runtime - pacat, in buffer periods", (ours - pacat) / period);
    return 0;
}
