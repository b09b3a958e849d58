/*
 * Opens a sound device and cuts its callbacks into listener buffers of exactly bufferSize frames.
 * setup() checks the settings, prepares the buffers, opens the device, registers the core and
 * starts it; from then on the device's callback leads to process(), which hands input to one
 * listener and asks the other for output. The audio thread only counts trouble, in atomics.
 * ofSoundStreamReport() walks the registry of open cores on the caller's thread and logs what was
 * added since the last time. Settings and buffers change only in setup(), after the old device is
 * closed, apart from the listeners, which can be swapped while the stream runs.
 */
#include "ofSoundStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

#include "ofLog.h"
#include "ofSoundDevices.h"

namespace {
const char* const moduleName = "ofSoundStream";

using Clock = std::chrono::steady_clock;

// The limits setup() checks before it allocates anything or opens a device.
constexpr int maxChannels = 256;
constexpr int minRate = 1000;
constexpr int maxRate = 768000;
constexpr std::size_t maxBufferSize = 65536;
constexpr int maxBuffers = 64;
} // namespace

void ofSoundStreamSettings::setOutDevice(const ofSoundDevice& device) {
    // A copy, so the caller's device description need not outlive the settings; copies of the
    // settings share it.
    outDevice = std::make_shared<ofSoundDevice>(device);
}

void ofSoundStreamSettings::setInDevice(const ofSoundDevice& device) {
    inDevice = std::make_shared<ofSoundDevice>(device);
}

namespace of {
namespace priv {

// What the audio thread and the main thread share. The audio thread touches only the
// buffers made in setup and atomics.
class SoundStreamCore {
public:
    // Members are destroyed in reverse order, which would free the buffers before the device that
    // fills them, so the device is closed first.
    ~SoundStreamCore() { close(); }

    bool setup(const ofSoundStreamSettings& wanted);
    void close();
    void report();

    // The device takes a plain function and a pointer; user is the core that setup() passed, so a
    // core must keep its address while its device is open.
    static void deviceCallback(void* user, float* out, const float* in, unsigned int frames, bool underflow,
                               bool overflow) {
        static_cast<SoundStreamCore*>(user)->process(out, in, frames, underflow, overflow);
    }

    // The audio thread reads the channel counts and bufferSize from here, but takes the listeners
    // from the atomics below.
    ofSoundStreamSettings settings;
    std::unique_ptr<SoundDevice> device;
    std::string deviceName;
    std::atomic<ofBaseSoundOutput*> outListener{nullptr};
    std::atomic<ofBaseSoundInput*> inListener{nullptr};
    std::atomic<unsigned long long> ticks{0};
    std::atomic<unsigned long long> underruns{0};
    std::atomic<unsigned long long> overruns{0};
    // Set when the stream starts again: the pause is no xrun.
    std::atomic<bool> restarted{false};

private:
    void process(float* out, const float* in, unsigned int frames, bool underflow, bool overflow);
    void countLateness(bool underflow, bool overflow);

    ofSoundBuffer outBuffer;
    ofSoundBuffer inBuffer;
    // Frames of outBuffer already handed to the device, of inBuffer already filled; they
    // differ from 0 only when the device's buffers are not bufferSize frames.
    std::size_t outUsed = 0;
    std::size_t inFilled = 0;
    // The size the device granted, which may differ from settings.bufferSize.
    std::size_t deviceFrames = 0;
    // Device buffers since the clock's anchor, to tell a late callback (an xrun) apart.
    Clock::time_point anchor{};
    unsigned long long deviceBuffers = 0;
    double slackSeconds = 0;
    double deviceSeconds = 0;

    // The counts as they stood at the last report, so that report() can log the difference; the
    // audio thread does not touch them.
    unsigned long long reportedUnderruns = 0;
    unsigned long long reportedOverruns = 0;
    Clock::time_point lastReport{};
};

// Never destroyed: a stream closed at exit (the mixer's, a sketch's static one) may come after
// any static destructor.
std::mutex& registryMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
// Holds the cores whose device is open; every access takes registryMutex() first.
std::vector<SoundStreamCore*>& registry() {
    static auto* cores = new std::vector<SoundStreamCore*>();
    return *cores;
}

// Compares the time since the anchor with the playing time of the buffers since then. With 256
// frames at 44100 Hz and 4 buffers, a buffer lasts about 5.8 ms and the slack is about 65 ms, so
// the callback after 100 buffers counts as late beyond about 645 ms.
void SoundStreamCore::countLateness(bool underflow, bool overflow) {
    const Clock::time_point now = Clock::now();
    // The exchange reads and clears the flag in one step, so each restart drops the old anchor
    // once.
    if (restarted.exchange(false, std::memory_order_acq_rel)) {
        deviceBuffers = 0;
    }
    if (deviceBuffers == 0) {
        anchor = now;
    }
    bool late = false;
    // When the device itself reports the fault the clock is not consulted, so the fault is counted
    // once. The first buffer after an anchor has nothing to be compared with.
    if (!underflow && !overflow && deviceBuffers > 0) {
        // A device consumes (or fills) its buffers in real time: a callback later than the
        // queued buffers allow means it ran dry or dropped input.
        const double elapsed = std::chrono::duration<double>(now - anchor).count();
        late = elapsed > static_cast<double>(deviceBuffers) * deviceSeconds + slackSeconds;
    }
    // A late callback carries no direction: it counts as an underrun when the stream has output,
    // otherwise as an overrun.
    if (underflow || (late && settings.numOutputChannels > 0)) {
        underruns.fetch_add(1, std::memory_order_relaxed);
    }
    if (overflow || (late && settings.numOutputChannels == 0)) {
        overruns.fetch_add(1, std::memory_order_relaxed);
    }
    // Measuring starts again from here; with the old anchor, one long delay would make the
    // following callbacks count as late too.
    if (late || underflow || overflow) {
        anchor = now;
        deviceBuffers = 0;
    }
    ++deviceBuffers;
}

// Fits device buffers of any size to blocks of bufferSize. With blocks of 256 and device buffers
// of 100 frames, the first callback asks the output listener for a block and uses 100 frames, the
// second uses 100 more, and the third uses the last 56, asks for a new block and takes 44 from it.
// Input gathers the same way and reaches its listener in the third callback, with 44 frames left
// over for the next block.
void SoundStreamCore::process(float* out, const float* in, unsigned int frames, bool underflow,
                              bool overflow) {
    countLateness(underflow, overflow);
    // Each listener is loaded once, so a swap during this callback takes effect at the next one.
    ofBaseSoundInput* input = inListener.load(std::memory_order_acquire);
    ofBaseSoundOutput* output = outListener.load(std::memory_order_acquire);
    const std::size_t block = settings.bufferSize;
    // Input goes first, so a listener for both directions has the input completed in this callback
    // before it is asked for output.
    if (in) {
        const std::size_t channels = static_cast<std::size_t>(settings.numInputChannels);
        std::size_t done = 0;
        while (done < frames) {
            // Stops at the end of the block or of the device's data, whichever comes first.
            const std::size_t n = std::min<std::size_t>(block - inFilled, frames - done);
            std::memcpy(inBuffer.data() + inFilled * channels, in + done * channels,
                        n * channels * sizeof(float));
            inFilled += n;
            done += n;
            if (inFilled == block) {
                inFilled = 0;
                inBuffer.setTickCount(ticks.load(std::memory_order_relaxed));
                // Without a listener the block is dropped, and gathering goes on.
                if (input) {
                    input->audioIn(inBuffer);
                }
                // With output present the ticks are counted there; counting here too would double
                // them.
                if (!out) {
                    ticks.fetch_add(1, std::memory_order_relaxed);
                }
            }
        }
    }
    if (out) {
        const std::size_t channels = static_cast<std::size_t>(settings.numOutputChannels);
        std::size_t done = 0;
        while (done < frames) {
            // Also true at the first callback, since setup() marks the block as used up.
            if (outUsed == block) {
                // Cleared for each block, so a missing listener gives silence and one that adds to
                // the buffer starts from zero.
                outBuffer.set(0.f);
                outBuffer.setTickCount(ticks.load(std::memory_order_relaxed));
                if (output) {
                    output->audioOut(outBuffer);
                }
                ticks.fetch_add(1, std::memory_order_relaxed);
                outUsed = 0;
            }
            const std::size_t n = std::min<std::size_t>(block - outUsed, frames - done);
            // A listener that resized the buffer gets silence rather than a read past its end.
            if (outBuffer.size() == block * channels) {
                std::memcpy(out + done * channels, outBuffer.data() + outUsed * channels,
                            n * channels * sizeof(float));
            } else {
                std::memset(out + done * channels, 0, n * channels * sizeof(float));
            }
            outUsed += n;
            done += n;
        }
    }
}

bool SoundStreamCore::setup(const ofSoundStreamSettings& wanted) {
    // Ends the old callbacks before the settings and buffers they read are replaced. It also means
    // that bad settings leave a stream closed that was open before.
    close();
    // Logs and returns false, so that a check can return its result directly.
    const auto fail = [](const std::string& why) {
        ofLogError(moduleName) << "setup(): " << why << ", the stream stays closed";
        return false;
    };
    if (wanted.numOutputChannels < 0 || wanted.numInputChannels < 0 ||
        wanted.numOutputChannels > maxChannels || wanted.numInputChannels > maxChannels) {
        return fail("numOutputChannels " + std::to_string(wanted.numOutputChannels) +
                    " and numInputChannels " + std::to_string(wanted.numInputChannels) + " must be 0 to " +
                    std::to_string(maxChannels));
    }
    if (wanted.numOutputChannels == 0 && wanted.numInputChannels == 0) {
        return fail("numOutputChannels and numInputChannels are both 0");
    }
    if (wanted.sampleRate < minRate || wanted.sampleRate > maxRate) {
        return fail("sampleRate " + std::to_string(wanted.sampleRate) + " is not between " +
                    std::to_string(minRate) + " and " + std::to_string(maxRate));
    }
    // With a size of 0 the loops in process() would never advance.
    if (wanted.bufferSize == 0 || wanted.bufferSize > maxBufferSize) {
        return fail("bufferSize " + std::to_string(wanted.bufferSize) + " is not between 1 and " +
                    std::to_string(maxBufferSize));
    }
    if (wanted.numBuffers < 1 || wanted.numBuffers > maxBuffers) {
        return fail("numBuffers " + std::to_string(wanted.numBuffers) + " is not between 1 and " +
                    std::to_string(maxBuffers));
    }
    settings = wanted;
    // A direction without channels still gets a buffer of one channel; process() uses it only if
    // the device passes data for that direction.
    outBuffer.allocate(settings.bufferSize, std::max(1, settings.numOutputChannels));
    outBuffer.setSampleRate(settings.sampleRate);
    inBuffer.allocate(settings.bufferSize, std::max(1, settings.numInputChannels));
    inBuffer.setSampleRate(settings.sampleRate);
    // Marks the output block as used up, so the first callback asks the listener instead of
    // playing an empty block.
    outUsed = settings.bufferSize;
    inFilled = 0;
    ticks = 0;
    underruns = 0;
    overruns = 0;
    // Reset together with the counts; older values here would make the unsigned differences in
    // report() wrap around.
    reportedUnderruns = reportedOverruns = 0;
    deviceBuffers = 0;
    outListener = settings.outListener;
    inListener = settings.inListener;

    SoundDeviceRequest request;
    request.api = settings.api;
    // A chosen device is ignored when its direction has no channels.
    if (settings.outDevice && settings.numOutputChannels > 0) {
        request.outDeviceID = settings.outDevice->deviceID;
        // An API named by the device itself takes precedence over settings.api, as its ID belongs
        // to that API.
        if (settings.outDevice->api != ofSoundDevice::Api::DEFAULT) {
            request.api = settings.outDevice->api;
        }
    }
    if (settings.inDevice && settings.numInputChannels > 0) {
        request.inDeviceID = settings.inDevice->deviceID;
        // The request has room for one API, so the output device decides and the input device's
        // API counts only while no output ID is set.
        if (settings.inDevice->api != ofSoundDevice::Api::DEFAULT && request.outDeviceID < 0) {
            request.api = settings.inDevice->api;
        }
    }
    request.outChannels = settings.numOutputChannels;
    request.inChannels = settings.numInputChannels;
    request.sampleRate = settings.sampleRate;
    request.bufferFrames = static_cast<unsigned int>(settings.bufferSize);
    request.numBuffers = static_cast<unsigned int>(settings.numBuffers);
    std::string error;
    OpenedSoundDevice opened = openSoundDevice(request, &SoundStreamCore::deviceCallback, this, error);
    if (!opened.device) {
        // The error names the output device if there is one with a name, otherwise the input
        // device.
        std::string named;
        if (settings.outDevice && settings.numOutputChannels > 0 && !settings.outDevice->name.empty()) {
            named = "\"" + settings.outDevice->name + "\" ";
        } else if (settings.inDevice && settings.numInputChannels > 0 && !settings.inDevice->name.empty()) {
            named = "\"" + settings.inDevice->name + "\" ";
        }
        return fail("cannot open " + named + "(" + std::to_string(settings.numOutputChannels) + " out, " +
                    std::to_string(settings.numInputChannels) + " in, " +
                    std::to_string(settings.sampleRate) + " Hz, " + std::to_string(settings.bufferSize) +
                    " frames): " + error);
    }
    deviceFrames = opened.bufferFrames;
    // Taken from the granted size, not the requested one, because callbacks arrive at the device's
    // pace.
    deviceSeconds = static_cast<double>(deviceFrames) / settings.sampleRate;
    // What the device queues plus a margin for the scheduler.
    slackSeconds = deviceSeconds * (settings.numBuffers + 2) + 0.03;
    deviceName = opened.name;
    // Everything process() reads has to be in place before start() below, as callbacks may begin
    // during that call.
    device = std::move(opened.device);
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().push_back(this);
    }
    if (!device->start(error)) {
        // Logged before close(), which clears deviceName.
        fail("cannot start " + deviceName + ": " + error);
        close();
        return false;
    }
    return true;
}

void SoundStreamCore::close() {
    // Makes a second call harmless, as when close() is followed by the destructor.
    if (!device) {
        return;
    }
    // No report here: a stream closed at exit would log after the log itself is gone. What was
    // not reported stays in the counts.
    device->close();
    device.reset();
    deviceName.clear();
    // Taken only once the device is gone, so closing it does not hold up other users of the
    // registry.
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& cores = registry();
    cores.erase(std::remove(cores.begin(), cores.end(), this), cores.end());
}

// Logs only what is new. If 3 underruns were logged and 2 more come half a second later, they wait
// until the second is over and are then logged as 2, with 5 in all.
void SoundStreamCore::report() {
    const unsigned long long under = underruns.load(std::memory_order_relaxed);
    const unsigned long long over = overruns.load(std::memory_order_relaxed);
    if (under == reportedUnderruns && over == reportedOverruns) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // An unset lastReport lets the first report out at once. Returning here leaves the reported
    // counts alone, so nothing is lost by waiting.
    if (device && lastReport != Clock::time_point{} && now - lastReport < std::chrono::seconds(1)) {
        return;
    }
    ofLogWarning(moduleName) << deviceName << ": " << (under - reportedUnderruns) << " buffer underruns and "
                             << (over - reportedOverruns) << " overruns since the last report (" << under
                             << " and " << over << " in all)";
    reportedUnderruns = under;
    reportedOverruns = over;
    lastReport = now;
}

} // namespace priv
} // namespace of

// The core is on the heap, which gives it the fixed address that the device's callback holds.
ofSoundStream::ofSoundStream() : core(std::make_unique<of::priv::SoundStreamCore>()) {}
// Defined here because the unique_ptr needs the complete SoundStreamCore, which the header only
// declares.
ofSoundStream::~ofSoundStream() = default;

std::vector<ofSoundDevice> ofSoundStream::getDeviceList(ofSoundDevice::Api api) const {
    return of::priv::listSoundDevices(api);
}

std::vector<ofSoundDevice> ofSoundStream::getMatchingDevices(const std::string& name, unsigned int inChannels,
                                                             unsigned int outChannels,
                                                             ofSoundDevice::Api api) const {
    std::vector<ofSoundDevice> matching;
    for (ofSoundDevice& device : getDeviceList(api)) {
        // The name matches as a case-sensitive part of the device's name, and an empty one matches
        // every device.
        if (device.name.find(name) != std::string::npos && device.inputChannels >= inChannels &&
            device.outputChannels >= outChannels) {
            // The list is a temporary of this call, so its entries can be moved out.
            matching.push_back(std::move(device));
        }
    }
    return matching;
}

bool ofSoundStream::setup(const ofSoundStreamSettings& settings) {
    return core->setup(settings);
}

void ofSoundStream::setOutput(ofBaseSoundOutput& output) {
    // setup() replaces both this and the atomic with the listener in its own settings, so a
    // listener set before setup() is lost.
    core->settings.outListener = &output;
    // Pairs with the acquire in process(), so the audio thread sees the listener as it was when
    // set. A callback already running may still use the previous one, which has to stay alive
    // until it ends.
    core->outListener.store(&output, std::memory_order_release);
}

void ofSoundStream::setInput(ofBaseSoundInput& input) {
    core->settings.inListener = &input;
    core->inListener.store(&input, std::memory_order_release);
}

bool ofSoundStream::start() {
    if (!core->device) {
        ofLogError(moduleName) << "start(): the stream is not open, call setup() first";
        return false;
    }
    std::string error;
    // Set before the device starts, so that the first callback already sees it and does not count
    // the pause as lateness.
    core->restarted = true;
    if (!core->device->start(error)) {
        ofLogError(moduleName) << "start(): cannot start " << core->deviceName << ": " << error;
        return false;
    }
    return true;
}

// The device stays open and the core registered, so start() can resume without another setup().
void ofSoundStream::stop() {
    if (core->device) {
        core->device->stop();
    }
}

void ofSoundStream::close() {
    core->close();
}

bool ofSoundStream::isOpen() const {
    return core->device != nullptr;
}

bool ofSoundStream::isRunning() const {
    return core->device && core->device->isRunning();
}

unsigned long long ofSoundStream::getTickCount() const {
    // Keeps its value after close(), until the next setup() sets it to 0.
    return core->ticks.load(std::memory_order_relaxed);
}

int ofSoundStream::getNumOutputChannels() const {
    // The settings outlive close(), so the device decides whether they still describe an open
    // stream.
    return core->device ? core->settings.numOutputChannels : 0;
}

int ofSoundStream::getNumInputChannels() const {
    return core->device ? core->settings.numInputChannels : 0;
}

int ofSoundStream::getSampleRate() const {
    return core->device ? core->settings.sampleRate : 0;
}

std::size_t ofSoundStream::getBufferSize() const {
    return core->device ? core->settings.bufferSize : 0;
}

std::string ofSoundStream::getDeviceName() const {
    return core->deviceName;
}

unsigned long long ofSoundStream::getUnderrunCount() const {
    // Still readable after close(), including what was never logged; setup() clears it.
    return core->underruns.load(std::memory_order_relaxed);
}

unsigned long long ofSoundStream::getOverrunCount() const {
    return core->overruns.load(std::memory_order_relaxed);
}

void ofSoundStreamReport() {
    // Taken even when no stream is registered, as the error does not belong to one core.
    const std::string deviceError = of::priv::takeSoundDeviceError();
    if (!deviceError.empty()) {
        ofLogError(moduleName) << "the audio thread reported: " << deviceError;
    }
    // Held while the cores report, so none can leave the list meanwhile. The mutex is not
    // recursive: report() must not open or close a stream.
    std::lock_guard<std::mutex> lock(of::priv::registryMutex());
    for (of::priv::SoundStreamCore* core : of::priv::registry()) {
        core->report();
    }
}
