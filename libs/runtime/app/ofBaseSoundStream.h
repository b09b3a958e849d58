/*
 * Carries a block of samples to a sketch's sound callbacks and back. The input and output bases
 * each pass a buffer down a chain of overloads, from the whole object to a pointer with counts,
 * then to fewer arguments, ending in an empty function. A subclass may override at whichever level
 * suits it; the levels below then run only if it calls them.
 */
#pragma once

#include <cstddef>
#include <vector>

// Sound lies outside the runtime: this buffer carries only what the sound
// callbacks pass on (interleaved samples, channel count, device, tick).
class ofSoundBuffer {
public:
    ofSoundBuffer() = default;
    // The channel clamp is repeated because buffer is declared, and so initialised, before
    // channels. 256 frames of 2 channels give 512 zeroed samples; a count of 0 or less is taken as
    // 1.
    ofSoundBuffer(std::size_t numFrames, int numChannels)
        : buffer(numFrames * static_cast<std::size_t>(numChannels > 0 ? numChannels : 1), 0.f),
          channels(numChannels > 0 ? numChannels : 1) {}

    std::vector<float>& getBuffer() { return buffer; }
    const std::vector<float>& getBuffer() const { return buffer; }
    // Counts samples over all channels, not frames.
    std::size_t size() const { return buffer.size(); }
    // Never 0, so dividing by it is safe.
    int getNumChannels() const { return channels; }
    // Derived from the current vector size, so it follows a resize through getBuffer(). An
    // incomplete last frame is not counted: 513 samples of 2 channels give 256.
    std::size_t getNumFrames() const { return buffer.size() / static_cast<std::size_t>(channels); }
    int getDeviceID() const { return deviceID; }
    void setDeviceID(int id) { deviceID = id; }
    unsigned long long getTickCount() const { return tickCount; }
    void setTickCount(unsigned long long ticks) { tickCount = ticks; }

private:
    std::vector<float> buffer;
    int channels = 1;
    int deviceID = 0;
    unsigned long long tickCount = 0;
};

class ofBaseSoundInput {
public:
    virtual ~ofBaseSoundInput() = default;

    virtual void audioIn(ofSoundBuffer& buffer) {
        // bufferSize is in frames, so the pointer covers bufferSize * nChannels samples.
        audioIn(buffer.getBuffer().data(), static_cast<int>(buffer.getNumFrames()), buffer.getNumChannels(),
                buffer.getDeviceID(), buffer.getTickCount());
    }
    virtual void audioIn(float* input, int bufferSize, int nChannels, [[maybe_unused]] int deviceID,
                         [[maybe_unused]] unsigned long long tickCount) {
        audioIn(input, bufferSize, nChannels);
    }
    virtual void audioIn(float* input, int bufferSize, int nChannels) {
        audioReceived(input, bufferSize, nChannels);
    }
    virtual void audioReceived([[maybe_unused]] float* input, [[maybe_unused]] int bufferSize,
                               [[maybe_unused]] int nChannels) {}
};

class ofBaseSoundOutput {
public:
    virtual ~ofBaseSoundOutput() = default;

    virtual void audioOut(ofSoundBuffer& buffer) {
        // The pointer leads into the buffer's own storage, so what an override writes is what the
        // caller finds there; with no override the samples stay as they were.
        audioOut(buffer.getBuffer().data(), static_cast<int>(buffer.getNumFrames()), buffer.getNumChannels(),
                 buffer.getDeviceID(), buffer.getTickCount());
    }
    virtual void audioOut(float* output, int bufferSize, int nChannels, [[maybe_unused]] int deviceID,
                          [[maybe_unused]] unsigned long long tickCount) {
        audioOut(output, bufferSize, nChannels);
    }
    virtual void audioOut(float* output, int bufferSize, int nChannels) {
        audioRequested(output, bufferSize, nChannels);
    }
    virtual void audioRequested([[maybe_unused]] float* output, [[maybe_unused]] int bufferSize,
                                [[maybe_unused]] int nChannels) {}
};
