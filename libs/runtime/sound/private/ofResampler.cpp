/*
 * Converts interleaved float audio between sample rates through libsamplerate, in two separate
 * ways. convertWhole is stateless: it sizes a buffer from the rate ratio, converts everything in
 * one call and trims the result. The streaming side keeps a converter between calls, so setup must
 * succeed before process can produce frames, and reset clears the converter's history when the
 * next input does not continue the last. Failures come back as false with a text, or as -1 from
 * process.
 */
#include "ofResampler.h"

#include <samplerate.h>

#include <algorithm>

namespace {
constexpr int playingConverter = SRC_LINEAR;
// Once per sound, so the better one: no aliasing from the rate change.
constexpr int wholeConverter = SRC_SINC_FASTEST;
} // namespace

bool of::priv::Resampler::convertWhole(const float* in, std::size_t frames, int channels, int fromRate,
                                       int toRate, std::vector<float>& out, std::string& error) {
    const double ratio = static_cast<double>(toRate) / fromRate;
    // Also catches a zero rate on one side: 48000 / 0 gives infinity and 0 / 48000 gives 0, both
    // outside the range.
    if (ratio < minRatio || ratio > maxRatio) {
        error = "cannot convert " + std::to_string(fromRate) + " Hz to " + std::to_string(toRate) + " Hz";
        return false;
    }
    // The 16 spare frames leave room for rounding: 1000 frames from 44100 to 48000 Hz come to
    // 1088.4, so 1104 frames are allocated.
    out.assign(static_cast<std::size_t>(static_cast<double>(frames) * ratio + 16) *
                   static_cast<std::size_t>(channels),
               0.f);
    SRC_DATA data{};
    data.data_in = in;
    data.data_out = out.data();
    data.input_frames = static_cast<long>(frames);
    data.output_frames = static_cast<long>(out.size() / static_cast<std::size_t>(channels));
    data.src_ratio = ratio;
    data.end_of_input = 1;
    const int code = src_simple(&data, wholeConverter, channels);
    if (code != 0) {
        error = src_strerror(code);
        return false;
    }
    // Drops the spare frames, leaving only what the converter really wrote.
    out.resize(static_cast<std::size_t>(data.output_frames_gen) * static_cast<std::size_t>(channels));
    return true;
}

of::priv::Resampler::~Resampler() {
    if (state) {
        src_delete(static_cast<SRC_STATE*>(state));
    }
}

bool of::priv::Resampler::setup(int channelCount, std::string& error) {
    // Reusing the converter avoids an allocation, but its history belongs to the previous sound,
    // hence the reset.
    if (state && channels == channelCount) {
        reset();
        return true;
    }
    if (state) {
        src_delete(static_cast<SRC_STATE*>(state));
        state = nullptr;
    }
    int code = 0;
    state = src_new(playingConverter, channelCount, &code);
    if (!state) {
        error = src_strerror(code);
        return false;
    }
    // Recorded only after src_new succeeded, so the count describes the converter now held.
    channels = channelCount;
    return true;
}

void of::priv::Resampler::reset() {
    if (state) {
        src_reset(static_cast<SRC_STATE*>(state));
    }
}

long of::priv::Resampler::process(const float* in, long inFrames, float* out, long outFrames, double ratio,
                                  bool endOfInput, long& used) {
    // Set first, so that both error returns report no input as read.
    used = 0;
    if (!state) {
        return -1;
    }
    SRC_DATA data{};
    data.data_in = in;
    data.data_out = out;
    data.input_frames = inFrames;
    data.output_frames = outFrames;
    data.end_of_input = endOfInput ? 1 : 0;
    // libsamplerate rejects ratios outside this range, so an extreme speed plays at the limit: a
    // ratio of 1000 becomes 256.
    data.src_ratio = std::clamp(ratio, minRatio, maxRatio);
    if (src_process(static_cast<SRC_STATE*>(state), &data) != 0) {
        return -1;
    }
    used = data.input_frames_used;
    return data.output_frames_gen;
}
