#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ofBaseSoundStream.h"
#include "ofSoundDevice.h"

struct ofSoundStreamSettings {
    int sampleRate = 44100;
    // Frames per callback: every buffer a listener gets holds exactly this many.
    std::size_t bufferSize = 256;
    // Buffers the device queues, which sets the latency: bufferSize * numBuffers frames.
    int numBuffers = 4;
    int numOutputChannels = 0;
    int numInputChannels = 0;
    // DEFAULT tries the sound server first, then ALSA.
    ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT;

    void setOutListener(ofBaseSoundOutput* listener) { outListener = listener; }
    void setInListener(ofBaseSoundInput* listener) { inListener = listener; }
    void setOutDevice(const ofSoundDevice& device);
    void setInDevice(const ofSoundDevice& device);
    void setApi(ofSoundDevice::Api value) { api = value; }

    ofBaseSoundOutput* outListener = nullptr;
    ofBaseSoundInput* inListener = nullptr;
    // Unset: the API's default device.
    std::shared_ptr<ofSoundDevice> outDevice;
    std::shared_ptr<ofSoundDevice> inDevice;
};

namespace of {
namespace priv {
class SoundStreamCore;
}
} // namespace of

// A sound device opened for output, input or both. The listeners run on the stream's audio
// thread, with interleaved float buffers of exactly bufferSize frames. That thread never
// allocates, logs or waits on the main thread: buffer under- and overruns are counted and
// logged at most once a second by the main loop (or ofSoundUpdate()).
class ofSoundStream {
public:
    ofSoundStream();
    ~ofSoundStream();
    ofSoundStream(const ofSoundStream&) = delete;
    ofSoundStream& operator=(const ofSoundStream&) = delete;

    // Devices of one API (DEFAULT: the first that lists any).
    std::vector<ofSoundDevice> getDeviceList(ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT) const;
    std::vector<ofSoundDevice> getMatchingDevices(const std::string& name, unsigned int inChannels = 0,
                                                  unsigned int outChannels = 0,
                                                  ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT) const;

    // Opens and starts the stream, closing one open before. False, with one error entry, when
    // the settings are bad or the device refuses them: the stream then stays closed, silent.
    bool setup(const ofSoundStreamSettings& settings);
    void setOutput(ofBaseSoundOutput& output);
    void setInput(ofBaseSoundInput& input);
    // Pause and resume; after close() no listener is called again.
    bool start();
    void stop();
    void close();

    bool isOpen() const;
    bool isRunning() const;
    // Buffers handed to the listeners since setup (output buffers when there is output).
    unsigned long long getTickCount() const;
    int getNumOutputChannels() const;
    int getNumInputChannels() const;
    int getSampleRate() const;
    std::size_t getBufferSize() const;
    // The device that was opened (empty while closed).
    std::string getDeviceName() const;
    unsigned long long getUnderrunCount() const;
    unsigned long long getOverrunCount() const;

private:
    std::unique_ptr<of::priv::SoundStreamCore> core;
};

// Logs what the open streams counted since the last report (at most once a second each) and
// what the mixer's audio thread left to log; the main loop calls it once a pass.
void ofSoundStreamReport();
