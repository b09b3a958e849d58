// Heap allocations on the audio threads per callback, counted by the allocation counter: the
// mixer's thread playing a sound decoded whole, one at another speed (the rate converter) and
// one streamed from disk, and a sketch's stream with its own audioOut. Needs a sound server:
// scripts/with-audio bench_sound_alloc. Target: 0.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ofAllocationCounter.h"
#include "ofSoundDecoder.h"
#include "ofSoundPlayer.h"
#include "ofSoundStream.h"

namespace {

// Allocations on the calling thread between one call and the next, after a warm-up.
struct PerCallback {
    // Overwritten at the end of the first tick, before any difference is added. Only the ticking
    // thread touches it, so unlike the two totals below, which main reads while audio runs, it is
    // not atomic.
    long last = -1;
    std::atomic<long> calls{0}, allocations{0};
    void tick() {
        const long now = ofThreadAllocationCount();
        // The increment yields the old count, so the first 11 ticks (old values 0 to 10) add
        // nothing. That is why main divides by calls - 11: 1000 calls give 989 measured gaps.
        if (calls++ > 10) {
            allocations += now - last;
        }
        // Read afresh instead of reusing now, so that nothing allocated inside tick itself is
        // charged to the next gap.
        last = ofThreadAllocationCount();
    }
};

struct Synth : ofBaseSoundOutput {
    PerCallback count;
    double phase = 0;
    void audioOut(ofSoundBuffer& buffer) override {
        // Ticking first means the work of filling this buffer falls into the gap that the next
        // callback measures.
        count.tick();
        for (std::size_t i = 0; i < buffer.size(); ++i, phase += 0.03) {
            buffer[i] = 0.1f * static_cast<float>(std::sin(phase));
        }
    }
};

struct Probe : ofSoundSource {
    PerCallback count;
    // Writes nothing into the mix; it is there only to be called on the mixer's thread.
    void mixInto(float*, std::size_t, int, int) override { count.tick(); }
};

// A 3 s stereo tone as a 16-bit WAV file.
bool writeTone(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const std::uint32_t frames = 3 * 48000, bytes = frames * 4;
    // Writes the low n bytes of v, least significant first, as WAV requires: put(16, 4) gives 10
    // 00 00 00.
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            std::fputc(static_cast<int>((v >> (8 * i)) & 0xff), file);
    };
    std::fputs("RIFF", file);
    // The RIFF size leaves out its own 8-byte chunk header: 36 + 576000 = 576036 here.
    put(36 + bytes, 4);
    std::fputs("WAVEfmt ", file);
    put(16, 4), put(1, 2), put(2, 2), put(48000, 4), put(48000 * 4, 4), put(4, 2), put(16, 2);
    std::fputs("data", file);
    put(bytes, 4);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const auto v = static_cast<std::int16_t>(8000 * std::sin(f * 0.05));
        // The cast to unsigned keeps the bit pattern of negative samples: -1 becomes 0xffff,
        // written as ff ff.
        put(static_cast<std::uint16_t>(v), 2), put(static_cast<std::uint16_t>(v), 2);
    }
    return std::fclose(file) == 0;
}

} // namespace

int main() {
    if (!std::getenv("PULSE_SERVER")) {
        std::printf(
            "bench_sound_alloc: no sound server (PULSE_SERVER unset): run it under scripts/with-audio\n");
        return 0;
    }
    const std::string path = "/tmp/bench_sound_alloc.wav";
    if (!writeTone(path)) {
        return 1;
    }
    ofSoundPlayer whole, faster, streamed;
    whole.load(path);
    faster.load(path);
    streamed.load(path, true);
    for (ofSoundPlayer* player : {&whole, &faster, &streamed}) {
        player->setLoop(true);
        player->play();
    }
    faster.setSpeed(1.5f);
    auto probe = std::make_shared<Probe>();
    ofSoundAddSource(probe);
    // Declared before the stream, which is handed its raw address, so it is destroyed after the
    // stream.
    Synth synth;
    ofSoundStream stream;
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.setOutListener(&synth);
    stream.setup(settings);
    // The deadline ends the wait even if one of the two callbacks never reaches 1000 calls.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((synth.count.calls < 1000 || probe->count.calls < 1000) &&
           std::chrono::steady_clock::now() < end) {
        // Moves the pan while the sound plays, so the mixer is measured with a changing parameter
        // as well.
        whole.setPan(std::sin(static_cast<float>(probe->count.calls) * 0.05f));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stream.close();
    ofSoundRemoveSource(probe);
    std::remove(path.c_str());
    std::printf("Heap allocations on the audio threads per callback (target 0)\n");
    std::printf("%-40s %10.3f over %ld callbacks\n", "mixer (3 players and a source)",
                static_cast<double>(probe->count.allocations) / std::max(1L, probe->count.calls.load() - 11),
                probe->count.calls.load());
    std::printf("%-40s %10.3f over %ld callbacks\n", "a sketch's stream",
                static_cast<double>(synth.count.allocations) / std::max(1L, synth.count.calls.load() - 11),
                synth.count.calls.load());
    return 0;
}
