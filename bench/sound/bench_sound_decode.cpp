// Decoding a 60 s stereo file whole, in each format, against libsndfile called directly into a
// buffer of the frames its header gives: the runtime's decoder adds its checks (channels,
// rate, truncation) and grows its buffer only with what the file holds.

#include <sndfile.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ofBenchRatio.h"
#include "ofSoundDecoder.h"

namespace {

// Each entry serves as file extension, format choice and benchmark label. The registered
// benchmarks keep these pointers until they run, which string literals allow.
const char* const formats[] = {"wav", "flac", "ogg", "mp3"};

std::string pathOf(const std::string& format) {
    return "/tmp/bench_sound_decode_60s." + format;
}

bool writeMinute(const std::string& format) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    // Whatever is not one of the first three names is written as MP3.
    info.format = format == "wav"    ? SF_FORMAT_WAV | SF_FORMAT_PCM_16
                  : format == "flac" ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                  : format == "ogg"  ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                                     : SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(pathOf(format).c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    // One block is 4410 stereo frames, a tenth of a second at 44100 Hz, so the 600 blocks below
    // make 60 s.
    std::vector<float> block(2 * 4410);
    double phase = 0;
    for (int b = 0; b < 600; ++b) {
        // The phase carries on from block to block, so the tone has no jump at their edges. A step
        // of 0.0627 is about 440 Hz on the left, and 1.5 times that on the right.
        for (std::size_t f = 0; f < 4410; ++f, phase += 0.0627) {
            block[2 * f] = 0.4f * static_cast<float>(std::sin(phase));
            block[2 * f + 1] = 0.3f * static_cast<float>(std::sin(phase * 1.5));
        }
        sf_writef_float(file, block.data(), 4410);
    }
    return sf_close(file) == 0;
}

void BM_RuntimeDecoder(benchmark::State& state, const char* format) {
    for (auto _ : state) {
        // Made anew in each iteration, so the time includes allocating and freeing the samples, as
        // it does in the libsndfile loop.
        of::priv::DecodedSound sound;
        std::string error;
        if (!of::priv::decodeSoundFile(pathOf(format), sound, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(sound.samples.data());
    }
}

void BM_Libsndfile(benchmark::State& state, const char* format) {
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* file = sf_open(pathOf(format).c_str(), SFM_READ, &info);
        if (!file) {
            state.SkipWithError("cannot open");
            return;
        }
        // Sized once from the header, with no growth: 2646000 frames times 2 channels is 5292000
        // floats. The vector also zeroes them before the read, and that counts in the time.
        std::vector<float> samples(static_cast<std::size_t>(info.frames) *
                                   static_cast<std::size_t>(info.channels));
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
        benchmark::DoNotOptimize(samples.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv before anything is registered.
    benchmark::Initialize(&argc, argv);
    std::vector<ofBenchRatioReporter::Pair> pairs;
    for (const char* format : formats) {
        if (!writeMinute(format)) {
            std::fprintf(stderr, "bench_sound_decode: cannot write the %s file\n", format);
            return 1;
        }
        // Alternating, three times each, so a busy moment falls on both sides; the fastest counts.
        const std::string ours = std::string("runtime/") + format,
                          theirs = std::string("libsndfile/") + format;
        for (int round = 0; round < 3; ++round) {
            // Registering only records the case; nothing is decoded until RunSpecifiedBenchmarks.
            // All three rounds share one name, such as runtime/wav, and the pair added below
            // carries the same two names for the reporter.
            benchmark::RegisterBenchmark(ours.c_str(), BM_RuntimeDecoder, format)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(theirs.c_str(), BM_Libsndfile, format)
                ->Unit(benchmark::kMillisecond);
        }
        pairs.push_back({std::string("60 s stereo ") + format, ours, theirs});
    }
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Decoding a 60 s file whole (ms of CPU; target ratio <= 1.05)", "runtime",
                         "libsndfile", pairs);
    // The files can go only now, since every benchmark iteration opens its file again.
    for (const char* format : formats) {
        std::remove(pathOf(format).c_str());
    }
    return 0;
}
