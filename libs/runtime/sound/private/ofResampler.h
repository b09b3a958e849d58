#pragma once

// Rate conversion of interleaved floats (libsamplerate). A sound decoded whole is converted to
// the mixer's rate once, band-limited (convertWhole); a voice's speed, and a streamed file of
// another rate, are converted as they play, by linear interpolation as the peers do, which costs
// a tenth of the band-limited converter per voice. process() allocates nothing: it runs on the
// audio thread.

#include <cstddef>
#include <string>
#include <vector>

namespace of {
namespace priv {

class Resampler {
public:
    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Keeps the converter when the channel count is the one it has.
    bool setup(int channels, std::string& error);
    void reset();
    // Output frames per input frame, within [1/256, 256].
    static constexpr double minRatio = 1.0 / 256;
    static constexpr double maxRatio = 256;
    // Reads up to inFrames and writes up to outFrames; `used` says how many frames it read.
    // Returns the frames written, or -1 on an error.
    long process(const float* in, long inFrames, float* out, long outFrames, double ratio, bool endOfInput,
                 long& used);

    // `frames` frames of `channels` channels from `fromRate` to `toRate`, into `out`.
    static bool convertWhole(const float* in, std::size_t frames, int channels, int fromRate, int toRate,
                             std::vector<float>& out, std::string& error);

private:
    void* state = nullptr;
    int channels = 0;
};

} // namespace priv
} // namespace of
