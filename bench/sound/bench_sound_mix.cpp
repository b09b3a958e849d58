// Mixing 32 voices with volume, pan and speed (bench_voices): the runtime's mixer renders
// offline, SDL2_mixer (volume and pan only: it has no speed) and SFML's sf::Sound (OpenAL)
// mix in real time on their null drivers as child processes, less their idle cost. All three
// give CPU seconds per second of audio; the runtime's ratio is to the better peer.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ofBenchVoices.h"
#include "ofSoundMixer.h"
#include "ofSoundMixerVoices.h"

namespace {

// User and system time add up over all threads of this process. RUSAGE_SELF leaves child processes
// out, so the peers have to measure themselves and print their own figure.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Only the second render loop is timed: building the sample, starting the voices, the warm-up and
// the clean-up all fall outside the two clock readings. It runs six times in one process, so each
// call stops its voices before returning.
double runtimeMix(double seconds, bool withSpeed) {
    of::priv::setSoundMixerDeviceEnabled(false);
    auto sound = std::make_shared<of::priv::DecodedSound>();
    const std::vector<std::int16_t> samples = bench_voices::sample();
    sound->channels = 1;
    sound->sampleRate = bench_voices::rate;
    sound->frames = samples.size();
    for (const std::int16_t s : samples) {
        // Scales 16-bit values to floats in [-1, 1): -32768 becomes -1 and 16384 becomes 0.5.
        sound->samples.push_back(s / 32768.f);
    }
    std::vector<std::shared_ptr<of::priv::PlayerControls>> controls;
    for (int i = 0; i < bench_voices::count; ++i) {
        auto c = std::make_shared<of::priv::PlayerControls>();
        c->volume = bench_voices::volume(i);
        c->pan = bench_voices::pan(i);
        // Speed 1 leaves volume and pan as the per-voice settings, the same work SDL2_mixer is
        // given.
        c->speed = withSpeed ? bench_voices::speed(i) : 1.f;
        c->loop = true;
        of::priv::startVoice({sound, nullptr}, c, 0);
        controls.push_back(c);
    }
    std::vector<float> block(256 * 2);
    // Rounds down to whole blocks: 20 s gives 20 * 44100 / 256 = 3445.
    const long blocks = static_cast<long>(seconds * bench_voices::rate / 256);
    // The first second settles the converters.
    for (long b = 0; b < bench_voices::rate / 256; ++b) {
        of::priv::renderSoundMixer(block.data(), 256, 2, bench_voices::rate);
    }
    const double before = cpuSeconds();
    for (long b = 0; b < blocks; ++b) {
        of::priv::renderSoundMixer(block.data(), 256, 2, bench_voices::rate);
    }
    // Divides by the audio really rendered, not by the seconds asked for: 3445 blocks are about
    // 19.998 s.
    const double perSecond =
        (cpuSeconds() - before) / (static_cast<double>(blocks) * 256 / bench_voices::rate);
    ofSoundStopAll();
    of::priv::renderSoundMixer(block.data(), 256, 2, bench_voices::rate);
    ofSoundUpdate();
    return perSecond;
}

double peer(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    // -1 stands for a peer that could not be started or printed no number; real costs are compared
    // only when not negative.
    double value = -1;
    if (!p || std::fscanf(p, "%lf", &value) != 1) {
        value = -1;
    }
    if (p) {
        pclose(p);
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
    // Keeps the trailing slash, so "build/bench" gives "build/". Without a slash, npos + 1 wraps
    // to 0 and the directory is empty.
    const std::string dir = std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1);
    const std::string length = " " + std::to_string(seconds);
    // The best of three runs each, alternating.
    double ours = 1e9, oursNoSpeed = 1e9, sdl = 1e9, sfml = 1e9;
    for (int round = 0; round < 3; ++round) {
        // Offline rendering need not wait for real time, so it can cover four times the audio; the
        // result is per second either way.
        ours = std::min(ours, runtimeMix(seconds * 4, true));
        oursNoSpeed = std::min(oursNoSpeed, runtimeMix(seconds * 4, false));
        const double s = peer("SDL_AUDIODRIVER=dummy " + dir + "peer_sdl_mixer" + length);
        const double f = peer("ALSOFT_DRIVERS=null " + dir + "peer_sfml_sound" + length);
        // A failed run's -1 would otherwise win every minimum.
        if (s >= 0) sdl = std::min(sdl, s);
        if (f >= 0) sfml = std::min(sfml, f);
    }
    const double best = std::min(sdl, sfml);
    std::printf(
        "Mixing 32 voices with volume, pan and speed (ms of CPU per second of audio; target ratio <= 1)\n");
    std::printf("%-40s %10.2f\n", "runtime (offline)", ours * 1000);
    std::printf("%-40s %10.2f\n", "runtime, volume and pan only", oursNoSpeed * 1000);
    std::printf("%-40s %10.2f\n", "SDL2_mixer (volume and pan, no speed)", sdl * 1000);
    std::printf("%-40s %10.2f\n", "SFML sf::Sound (OpenAL)", sfml * 1000);
    // A peer's cost less its idle cost can come out as 0, and then 0 is printed instead of
    // dividing.
    std::printf("%-40s %10.2f\n", "ratio to the better peer", best > 0 ? ours / best : 0);
    std::printf("%-40s %10.2f\n", "volume and pan only, ratio to SDL2_mixer",
                sdl > 0 ? oursNoSpeed / sdl : 0);
    return 0;
}
