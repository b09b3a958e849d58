// SDL2_mixer playing bench_voices' 32 voices with volume and equal-power pan (it has no speed
// control, so it does less than the others) on SDL's dummy audio driver, which mixes in real
// time. Prints the CPU seconds its process spends per second of audio, less what it spends
// with nothing playing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/resource.h>

#include <cstdio>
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
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(bench_voices::rate, AUDIO_F32SYS, 2, 256) != 0) {
        std::fprintf(stderr, "peer_sdl_mixer: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<std::int16_t> samples = bench_voices::sample();
    // The mixer's own format: stereo floats, the mono sample on both channels.
    std::vector<float> stereo(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        stereo[2 * i] = stereo[2 * i + 1] = samples[i] / 32768.f;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stereo.data()),
                                         static_cast<Uint32>(stereo.size() * sizeof(float)));
    Mix_AllocateChannels(bench_voices::count);
    const double idle = cpuOver(seconds);
    for (int i = 0; i < bench_voices::count; ++i) {
        Mix_Volume(i, static_cast<int>(bench_voices::volume(i) * MIX_MAX_VOLUME));
        const float angle = (bench_voices::pan(i) + 1) * 0.25f * static_cast<float>(M_PI);
        Mix_SetPanning(i, static_cast<Uint8>(255 * std::cos(angle)),
                       static_cast<Uint8>(255 * std::sin(angle)));
        Mix_PlayChannel(i, chunk, -1);
    }
    const double playing = cpuOver(seconds);
    std::printf("%.6f\n", (playing - idle) / seconds);
    Mix_HaltChannel(-1);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
