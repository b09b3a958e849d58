/*
 * Gives the two sides of a sound callback do-nothing defaults, so a listener overrides just the
 * form it wants. A call passes from the buffer overload to the pointer form with device and tick,
 * then to the short form, and ends in audioReceived() or audioRequested(). An override stops the
 * chain there unless it calls on.
 */
#pragma once

#include "ofSoundBuffer.h"

// What a sound stream calls on its audio thread: the buffer overload first, which the
// older pointer overloads chain down from.

class ofBaseSoundInput {
public:
    virtual ~ofBaseSoundInput() = default;

    // The pointer passed down is the buffer's own storage, so writes through it change the buffer.
    virtual void audioIn(ofSoundBuffer& buffer) {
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
    // Left alone this writes nothing, and the output keeps what it held before the call.
    virtual void audioRequested([[maybe_unused]] float* output, [[maybe_unused]] int bufferSize,
                                [[maybe_unused]] int nChannels) {}
};
