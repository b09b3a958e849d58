#include "ofResampler.h"

#include <samplerate.h>

#include <algorithm>

namespace {
// The fastest band-limited converter: a speed change keeps the pitch clean of aliasing.
constexpr int converterType = SRC_SINC_FASTEST;
} // namespace

of::priv::Resampler::~Resampler() {
    if (state) {
        src_delete(static_cast<SRC_STATE*>(state));
    }
}

bool of::priv::Resampler::setup(int channelCount, std::string& error) {
    if (state && channels == channelCount) {
        reset();
        return true;
    }
    if (state) {
        src_delete(static_cast<SRC_STATE*>(state));
        state = nullptr;
    }
    int code = 0;
    state = src_new(converterType, channelCount, &code);
    if (!state) {
        error = src_strerror(code);
        return false;
    }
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
    data.src_ratio = std::clamp(ratio, minRatio, maxRatio);
    if (src_process(static_cast<SRC_STATE*>(state), &data) != 0) {
        return -1;
    }
    used = data.input_frames_used;
    return data.output_frames_gen;
}
