// Sound devices through RtAudio's PulseAudio and ALSA back ends.
#include <RtAudio.h>

#include <array>
#include <atomic>
#include <cstring>

#include "ofSoundDevices.h"

namespace {

using Api = ofSoundDevice::Api;

RtAudio::Api rtApi(Api api) {
    return api == Api::ALSA ? RtAudio::LINUX_ALSA : RtAudio::LINUX_PULSE;
}

const char* apiName(Api api) {
    return api == Api::ALSA ? "ALSA" : "PulseAudio";
}

// RtAudio's error callback has no user pointer. On the thread that opens a stream the error
// goes to that thread's capture; on an audio thread into one fixed slot that the main loop
// empties (no allocation, no lock).
thread_local std::string* openCapture = nullptr;
// Holds one message, cut to fit and null-terminated. While threadErrorFull is false the audio side
// may write it; while true it belongs to takeSoundDeviceError.
std::array<char, 512> threadError{};
std::atomic<bool> threadErrorFull{false};

// Sorts an error by the calling thread: a live Capture there receives the text, otherwise it goes
// to the shared slot. Warnings are dropped because the stream goes on.
void rtErrorCallback(RtAudioError::Type type, const std::string& text) {
    if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING) {
        return;
    }
    if (openCapture) {
        *openCapture = text;
        return;
    }
    // While the slot is full a new error is discarded, so the first one is kept until the main
    // loop collects it.
    if (!threadErrorFull.load(std::memory_order_acquire)) {
        // A text of 600 characters is cut to 511, and the terminator takes the last byte.
        const std::size_t n = std::min(text.size(), threadError.size() - 1);
        std::memcpy(threadError.data(), text.data(), n);
        threadError[n] = '\0';
        // The release store comes after the text is complete; paired with the acquire load in
        // takeSoundDeviceError, it makes the whole message visible to the reader.
        threadErrorFull.store(true, std::memory_order_release);
    }
}

// Collects this thread's errors for the length of a scope. Scopes must not be nested on one
// thread: the inner destructor sets the pointer to null and does not restore the outer one.
struct Capture {
    std::string text;
    Capture() { openCapture = &text; }
    ~Capture() { openCapture = nullptr; }
};

// What RtAudio's single user pointer leads to. It lives on the heap so that its address stays the
// same when ownership moves from openWith to RtSoundDevice.
struct CallbackTarget {
    of::priv::SoundDeviceCallback callback = nullptr;
    void* user = nullptr;
};

// Runs on the audio thread and passes the buffers on, splitting the status bits into two flags.
// Returning 0 tells RtAudio to keep the stream going.
int rtCallback(void* out, void* in, unsigned int frames, double, RtAudioStreamStatus status, void* data) {
    auto* target = static_cast<CallbackTarget*>(data);
    target->callback(target->user, static_cast<float*>(out), static_cast<const float*>(in), frames,
                     (status & RTAUDIO_OUTPUT_UNDERFLOW) != 0, (status & RTAUDIO_INPUT_OVERFLOW) != 0);
    return 0;
}

// Owns an open stream together with the target its callback reads. The destructor closes the
// stream, so the callback has ended before either member is destroyed.
class RtSoundDevice : public of::priv::SoundDevice {
public:
    RtSoundDevice(std::unique_ptr<RtAudio> audio, std::unique_ptr<CallbackTarget> target)
        : audio(std::move(audio)), target(std::move(target)) {}
    ~RtSoundDevice() override { close(); }

    bool start(std::string& error) override {
        Capture capture;
        try {
            if (!audio->isStreamRunning()) {
                audio->startStream();
            }
        } catch (const RtAudioError& e) {
            error = e.getMessage();
            return false;
        }
        // A failure can arrive through the error callback instead of an exception, so the stream's
        // state decides, and the captured text gives the reason if there is one.
        if (!audio->isStreamRunning()) {
            error = capture.text.empty() ? "the stream did not start" : capture.text;
            return false;
        }
        return true;
    }

    void stop() override {
        Capture capture;
        try {
            if (audio->isStreamRunning()) {
                // stopStream lets queued output play out, unlike the abortStream in close(), which
                // drops it.
                audio->stopStream();
            }
        } catch (const RtAudioError&) {
        }
    }

    void close() override {
        // Keeps errors raised while closing out of the shared slot, where they would look like
        // errors from the audio thread.
        Capture capture;
        try {
            if (audio->isStreamRunning()) {
                audio->abortStream();
            }
            if (audio->isStreamOpen()) {
                audio->closeStream();
            }
        } catch (const RtAudioError&) {
        }
    }

    bool isRunning() const override { return audio->isStreamRunning(); }

private:
    std::unique_ptr<RtAudio> audio;
    // Members are destroyed in reverse order, so the target goes before the RtAudio object; this
    // is why the destructor must call close() first.
    std::unique_ptr<CallbackTarget> target;
};

// Builds the name used in messages, such as: ALSA output device 3 (not present). It doesn't throw
// on a failed query, since it also has to describe devices that can't be opened.
std::string deviceLabel(RtAudio& audio, int id, bool output, Api api) {
    std::string label = std::string(apiName(api)) + (output ? " output " : " input ");
    if (id < 0) {
        return label + "default device";
    }
    try {
        if (static_cast<unsigned int>(id) < audio.getDeviceCount()) {
            return label + "device " + std::to_string(id) + " \"" + audio.getDeviceInfo(id).name + "\"";
        }
    } catch (const RtAudioError&) {
    }
    return label + "device " + std::to_string(id) + " (not present)";
}

// Tries one back end. Success is a non-null device in the result; every failure leaves it null and
// puts the reason in the error, prefixed with the device label, or with the API's name if no label
// was built yet.
of::priv::OpenedSoundDevice openWith(Api api, const of::priv::SoundDeviceRequest& request,
                                     of::priv::SoundDeviceCallback callback, void* user, std::string& error) {
    of::priv::OpenedSoundDevice opened;
    // Declared before the RtAudio object and so destroyed after it: on an early return, errors
    // from its teardown still land here.
    Capture capture;
    std::unique_ptr<RtAudio> audio;
    std::string name;
    try {
        audio = std::make_unique<RtAudio>(rtApi(api));
        audio->showWarnings(false);
        const unsigned int count = audio->getDeviceCount();
        RtAudio::StreamParameters out, in;
        const bool hasOut = request.outChannels > 0, hasIn = request.inChannels > 0;
        const std::string outLabel = hasOut ? deviceLabel(*audio, request.outDeviceID, true, api) : "";
        const std::string inLabel = hasIn ? deviceLabel(*audio, request.inDeviceID, false, api) : "";
        name = hasOut && hasIn ? outLabel + " and " + inLabel : hasOut ? outLabel : inLabel;
        // Checks just the directions that were asked for. This comes before the test for an empty
        // list, so asking for device 2 when none exist reports no such device (0 listed).
        for (const auto& [wanted, isOut] :
             {std::pair{request.outDeviceID, true}, std::pair{request.inDeviceID, false}}) {
            if ((isOut ? hasOut : hasIn) && wanted >= 0 && static_cast<unsigned int>(wanted) >= count) {
                error = name + ": no such device (" + std::to_string(count) + " listed)";
                return opened;
            }
        }
        if (count == 0) {
            error = name + ": no devices";
            return opened;
        }
        out.deviceId = request.outDeviceID >= 0 ? static_cast<unsigned int>(request.outDeviceID)
                                                : audio->getDefaultOutputDevice();
        out.nChannels = static_cast<unsigned int>(request.outChannels);
        in.deviceId = request.inDeviceID >= 0 ? static_cast<unsigned int>(request.inDeviceID)
                                              : audio->getDefaultInputDevice();
        in.nChannels = static_cast<unsigned int>(request.inChannels);
        RtAudio::StreamOptions options;
        options.numberOfBuffers = request.numBuffers;
        options.streamName = "runtime";
        auto target = std::make_unique<CallbackTarget>();
        target->callback = callback;
        target->user = user;
        // Both input and output: RtAudio may replace the requested size with the one the device
        // uses, and that value is returned to the caller.
        unsigned int frames = request.bufferFrames;
        audio->openStream(hasOut ? &out : nullptr, hasIn ? &in : nullptr, RTAUDIO_FLOAT32,
                          static_cast<unsigned int>(request.sampleRate), &frames, rtCallback, target.get(),
                          &options, rtErrorCallback);
        // The error callback may have taken the failure without an exception, so an open stream is
        // the real test.
        if (!audio->isStreamOpen()) {
            error = name + ": " + (capture.text.empty() ? "the device refused the stream" : capture.text);
            return opened;
        }
        opened.bufferFrames = frames;
        opened.name = name;
        // Both owners move together; RtAudio already holds the raw target pointer, which the move
        // does not change.
        opened.device = std::make_unique<RtSoundDevice>(std::move(audio), std::move(target));
    } catch (const RtAudioError& e) {
        error = (name.empty() ? std::string(apiName(api)) : name) + ": " + e.getMessage();
    }
    return opened;
}

} // namespace

// An explicit API is tried alone. DEFAULT tries PulseAudio and then ALSA with the same request, so
// a device number is looked up in each back end's own list.
of::priv::OpenedSoundDevice of::priv::openSoundDevice(const SoundDeviceRequest& request,
                                                      SoundDeviceCallback callback, void* user,
                                                      std::string& error) {
    if (request.api != Api::DEFAULT) {
        return openWith(request.api, request, callback, user, error);
    }
    std::string pulseError;
    OpenedSoundDevice opened = openWith(Api::PULSE, request, callback, user, pulseError);
    if (opened.device) {
        return opened;
    }
    std::string alsaError;
    opened = openWith(Api::ALSA, request, callback, user, alsaError);
    if (!opened.device) {
        // Both reasons are reported only when both attempts failed; if ALSA opens, the PulseAudio
        // error is dropped.
        error = pulseError + "; then " + alsaError;
    }
    return opened;
}

// Lists one back end, or for DEFAULT the first of PulseAudio and ALSA that yields a device. This
// is the order in which openSoundDevice tries them.
std::vector<ofSoundDevice> of::priv::listSoundDevices(Api api) {
    std::vector<ofSoundDevice> devices;
    for (const Api each : {Api::PULSE, Api::ALSA}) {
        if (api != Api::DEFAULT && api != each) {
            continue;
        }
        Capture capture;
        try {
            RtAudio audio(rtApi(each));
            audio.showWarnings(false);
            const unsigned int count = audio.getDeviceCount();
            for (unsigned int i = 0; i < count; ++i) {
                const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
                if (!info.probed) {
                    continue;
                }
                ofSoundDevice device;
                device.name = info.name;
                // The ID is RtAudio's index, not the position in this list: if device 1 of three
                // can't be probed, the entries carry 0 and 2. openWith needs that index.
                device.deviceID = static_cast<int>(i);
                device.inputChannels = info.inputChannels;
                device.outputChannels = info.outputChannels;
                device.isDefaultInput = info.isDefaultInput;
                device.isDefaultOutput = info.isDefaultOutput;
                device.sampleRates = info.sampleRates;
                device.api = each;
                devices.push_back(std::move(device));
            }
        } catch (const RtAudioError&) {
        }
        // An exception above ends only that back end's listing, and entries already added stay.
        // Stopping at the first non-empty list avoids mixing IDs from two back ends.
        if (api == Api::DEFAULT && !devices.empty()) {
            break;
        }
    }
    return devices;
}

// Empties the slot that rtErrorCallback fills.
std::string of::priv::takeSoundDeviceError() {
    if (!threadErrorFull.load(std::memory_order_acquire)) {
        return {};
    }
    // Copy first, then clear the flag: once it is false an audio thread may overwrite the buffer.
    std::string text(threadError.data());
    threadErrorFull.store(false, std::memory_order_release);
    return text;
}
