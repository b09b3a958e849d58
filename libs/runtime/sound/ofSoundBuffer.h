#pragma once

#include <cstddef>
#include <vector>

// Interleaved float samples with their channel count and rate, as the sound callbacks pass
// them: frame f, channel c is at f * channels + c.
class ofSoundBuffer {
public:
    ofSoundBuffer() = default;
    ofSoundBuffer(std::size_t numFrames, int numChannels, int sampleRate = 44100) {
        allocate(numFrames, numChannels);
        setSampleRate(sampleRate);
    }

    // Zeroed; a channel count below 1 is taken as 1.
    void allocate(std::size_t numFrames, int numChannels);
    void setNumChannels(int numChannels);
    void set(float value);

    std::vector<float>& getBuffer() { return buffer; }
    const std::vector<float>& getBuffer() const { return buffer; }
    float* data() { return buffer.data(); }
    const float* data() const { return buffer.data(); }
    std::size_t size() const { return buffer.size(); }
    // Never 0, so dividing by it is safe.
    int getNumChannels() const { return channels; }
    std::size_t getNumFrames() const { return buffer.size() / static_cast<std::size_t>(channels); }
    int getSampleRate() const { return sampleRate; }
    // A rate below 1 is ignored.
    void setSampleRate(int rate);
    int getDeviceID() const { return deviceID; }
    void setDeviceID(int id) { deviceID = id; }
    unsigned long long getTickCount() const { return tickCount; }
    void setTickCount(unsigned long long ticks) { tickCount = ticks; }
    // Seconds the buffer lasts at its rate.
    double getDuration() const { return static_cast<double>(getNumFrames()) / sampleRate; }

    // The interleaved sample at `index`, unchecked as a vector's.
    float& operator[](std::size_t index) { return buffer[index]; }
    const float& operator[](std::size_t index) const { return buffer[index]; }
    // 0 outside the buffer.
    float getSample(std::size_t frame, int channel) const;
    // Root mean square over every sample, and over one channel's (0 for a channel it lacks).
    float getRMSAmplitude() const;
    float getRMSAmplitudeChannel(int channel) const;

private:
    std::vector<float> buffer;
    int channels = 1;
    int sampleRate = 44100;
    int deviceID = 0;
    unsigned long long tickCount = 0;
};
