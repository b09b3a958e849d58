#include "ofSoundFft.h"

#include <fftw3.h>

#include <cmath>

of::priv::Spectrum::Spectrum(std::size_t size) : length(size), window(size) {
    input = fftwf_alloc_real(length);
    auto* bins = fftwf_alloc_complex(length / 2 + 1);
    output = bins;
    // Estimated, not measured: planning must not stall the first frame that asks.
    plan = fftwf_plan_dft_r2c_1d(static_cast<int>(length), input, bins, FFTW_ESTIMATE);
    for (std::size_t i = 0; i < length; ++i) {
        window[i] =
            0.5f - 0.5f * std::cos(6.283185307179586f * static_cast<float>(i) / static_cast<float>(length));
    }
}

of::priv::Spectrum::~Spectrum() {
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan));
    fftwf_free(static_cast<fftwf_complex*>(output));
    fftwf_free(input);
}

void of::priv::Spectrum::magnitudes(const float* samples, float* out) {
    for (std::size_t i = 0; i < length; ++i) {
        input[i] = samples[i] * window[i];
    }
    fftwf_execute(static_cast<fftwf_plan>(plan));
    const auto* bins = static_cast<const fftwf_complex*>(output);
    // The Hann window's sum is length / 2; a real sine splits between two mirrored bins.
    const float scale = 4.f / static_cast<float>(length);
    for (std::size_t i = 0; i <= length / 2; ++i) {
        out[i] = std::hypot(bins[i][0], bins[i][1]) * scale;
    }
}
