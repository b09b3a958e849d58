#pragma once

// The platform's part of a sound stream: opening a device for interleaved float buffers
// and listing devices. The desktop's is RtAudio (ofRtAudioDevices.cpp); the browser build
// has a stand-in that opens nothing.

#include <memory>
#include <string>
#include <vector>

#include "ofSoundDevice.h"

namespace of {
namespace priv {

struct SoundDeviceRequest {
    ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT;
    // -1: the API's default.
    int outDeviceID = -1;
    int inDeviceID = -1;
    int outChannels = 0;
    int inChannels = 0;
    int sampleRate = 44100;
    unsigned int bufferFrames = 256;
    unsigned int numBuffers = 4;
};

// Called on the device's audio thread; `out` and `in` are null for a direction not opened.
// The flags say the device itself reported an under- or overrun before this buffer.
using SoundDeviceCallback = void (*)(void* user, float* out, const float* in, unsigned int frames,
                                     bool underflow, bool overflow);

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // False with the reason in `error`.
    virtual bool start(std::string& error) = 0;
    virtual void stop() = 0;
    // Returns once the callback has run for the last time.
    virtual void close() = 0;
    virtual bool isRunning() const = 0;
};

struct OpenedSoundDevice {
    std::unique_ptr<SoundDevice> device;
    // Frames per device callback, which may differ from the request's.
    unsigned int bufferFrames = 0;
    std::string name;
};

// Null `device` with the device's name and the reason in `error`.
OpenedSoundDevice openSoundDevice(const SoundDeviceRequest& request, SoundDeviceCallback callback, void* user,
                                  std::string& error);
std::vector<ofSoundDevice> listSoundDevices(ofSoundDevice::Api api);
// An error the device reported on its audio thread since the last call (empty if none).
std::string takeSoundDeviceError();

} // namespace priv
} // namespace of
