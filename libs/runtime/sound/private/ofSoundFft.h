#pragma once

// Magnitude spectra of a block of samples (FFTW), made on the main thread.

#include <cstddef>
#include <vector>

namespace of {
namespace priv {

class Spectrum {
public:
    explicit Spectrum(std::size_t size);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    std::size_t size() const { return length; }
    // size() samples in, size() / 2 + 1 magnitudes out, Hann-windowed and scaled so that a
    // sine of amplitude A shows about A at its bin.
    void magnitudes(const float* samples, float* out);

private:
    std::size_t length;
    std::vector<float> window;
    float* input = nullptr;
    void* output = nullptr;
    void* plan = nullptr;
};

} // namespace priv
} // namespace of
