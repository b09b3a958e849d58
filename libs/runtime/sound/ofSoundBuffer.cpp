/*
 * Sizes, fills and measures interleaved samples. The channel count is kept at 1 or more here,
 * which the division in getNumFrames() relies on.
 */
#include "ofSoundBuffer.h"

#include <algorithm>
#include <cmath>

void ofSoundBuffer::allocate(std::size_t numFrames, int numChannels) {
    channels = numChannels > 0 ? numChannels : 1;
    buffer.assign(numFrames * static_cast<std::size_t>(channels), 0.f);
}

// Changes just the layout: 8 samples go from 4 frames of 2 channels to 2 frames of 4, and none is
// moved or cleared.
void ofSoundBuffer::setNumChannels(int numChannels) {
    channels = numChannels > 0 ? numChannels : 1;
}

void ofSoundBuffer::set(float value) {
    std::fill(buffer.begin(), buffer.end(), value);
}

void ofSoundBuffer::setSampleRate(int rate) {
    if (rate > 0) {
        sampleRate = rate;
    }
}

float ofSoundBuffer::getSample(std::size_t frame, int channel) const {
    if (channel < 0 || channel >= channels || frame >= getNumFrames()) {
        return 0.f;
    }
    return buffer[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
}

float ofSoundBuffer::getRMSAmplitude() const {
    if (buffer.empty()) {
        return 0.f;
    }
    // Summed in double, since a float total would lose small squares in a long buffer.
    double sum = 0;
    for (const float sample : buffer) {
        sum += static_cast<double>(sample) * sample;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(buffer.size())));
}

float ofSoundBuffer::getRMSAmplitudeChannel(int channel) const {
    const std::size_t frames = getNumFrames();
    if (channel < 0 || channel >= channels || frames == 0) {
        return 0.f;
    }
    double sum = 0;
    // Starts at the channel and steps by whole frames: channel 1 of 2 reads samples 1, 3, 5.
    for (std::size_t i = static_cast<std::size_t>(channel); i < buffer.size();
         i += static_cast<std::size_t>(channels)) {
        sum += static_cast<double>(buffer[i]) * buffer[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(frames)));
}
