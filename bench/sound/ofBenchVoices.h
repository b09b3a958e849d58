#pragma once

// The 32 voices every side of bench_sound_mix plays: one mono sample of 2 s at 44.1 kHz,
// looping, each voice with its own volume, pan and speed.

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench_voices {

constexpr int count = 32;
constexpr int rate = 44100;
constexpr int frames = 2 * rate;

inline float volume(int i) {
    return 0.3f + 0.7f * static_cast<float>(i % 8) / 7.f;
}
inline float pan(int i) {
    return -1.f + 2.f * static_cast<float>(i) / (count - 1);
}
// 0.5 to 2, none exactly 1: every voice goes through its side's resampler.
inline float speed(int i) {
    return 0.5f + 1.5f * (static_cast<float>(i) + 0.5f) / count;
}

inline std::vector<std::int16_t> sample() {
    std::vector<std::int16_t> out(frames);
    for (int f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        out[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(
            8000 * (std::sin(2 * M_PI * 220 * t) + 0.5 * std::sin(2 * M_PI * 331 * t) +
                    0.25 * std::sin(2 * M_PI * 997 * t)));
    }
    return out;
}

} // namespace bench_voices
