// SFML's sf::Sound playing bench_voices' 32 voices with volume, pan (a position left to right
// beside the listener) and speed (setPitch), on OpenAL's null back end, which mixes in real
// time. Prints the CPU seconds its process spends per second of audio, less what it spends
// with nothing playing.
#include <SFML/Audio.hpp>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "ofBenchVoices.h"

namespace {
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double cpuOver(double seconds) {
    const double before = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return cpuSeconds() - before;
}
} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
    const std::vector<std::int16_t> samples = bench_voices::sample();
    sf::SoundBuffer buffer;
    if (!buffer.loadFromSamples(samples.data(), samples.size(), 1, bench_voices::rate)) {
        std::fprintf(stderr, "peer_sfml_sound: cannot make the buffer\n");
        return 1;
    }
    std::vector<std::unique_ptr<sf::Sound>> sounds;
    for (int i = 0; i < bench_voices::count; ++i) {
        auto sound = std::make_unique<sf::Sound>(buffer);
        sound->setVolume(100 * bench_voices::volume(i));
        sound->setPitch(bench_voices::speed(i));
        sound->setRelativeToListener(true);
        // On a unit circle in front of the listener, from left to right.
        const float angle = bench_voices::pan(i) * 0.5f * static_cast<float>(M_PI);
        sound->setPosition(std::sin(angle), 0, -std::cos(angle));
        sound->setLoop(true);
        sounds.push_back(std::move(sound));
    }
    const double idle = cpuOver(seconds);
    for (auto& sound : sounds) {
        sound->play();
    }
    const double playing = cpuOver(seconds);
    std::printf("%.6f\n", (playing - idle) / seconds);
    return 0;
}
