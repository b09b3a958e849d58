#pragma once

#include <cstddef>
#include <vector>

// Interleaved samples as the sound callbacks pass them on: channel count, sample rate,
// device and tick. The movie writer takes them too.
class ofSoundBuffer {
public:
    ofSoundBuffer() = default;
    ofSoundBuffer(std::size_t numFrames, int numChannels, int rate = 44100)
        : buffer(numFrames * static_cast<std::size_t>(numChannels > 0 ? numChannels : 1), 0.f),
          channels(numChannels > 0 ? numChannels : 1), sampleRate(rate > 0 ? rate : 44100) {}

    std::vector<float>& getBuffer() { return buffer; }
    const std::vector<float>& getBuffer() const { return buffer; }
    std::size_t size() const { return buffer.size(); }
    // Never 0, so dividing by it is safe.
    int getNumChannels() const { return channels; }
    std::size_t getNumFrames() const { return buffer.size() / static_cast<std::size_t>(channels); }
    // Frames a second.
    int getSampleRate() const { return sampleRate; }
    void setSampleRate(int rate) { sampleRate = rate > 0 ? rate : sampleRate; }
    int getDeviceID() const { return deviceID; }
    void setDeviceID(int id) { deviceID = id; }
    unsigned long long getTickCount() const { return tickCount; }
    void setTickCount(unsigned long long ticks) { tickCount = ticks; }

private:
    std::vector<float> buffer;
    int channels = 1;
    int sampleRate = 44100;
    int deviceID = 0;
    unsigned long long tickCount = 0;
};
