/*
 * Checks ofSoundStream from refused settings to live callbacks, and at the end ofSoundBuffer on
 * its own. Listeners defined here run on the audio side and publish through atomics, which the
 * test thread polls with waitFor until enough has happened or time runs out. Tests that need real
 * callbacks skip without a sound server; the ones on bad settings, a missing device and the buffer
 * do not ask for one. Refusals are checked through a log capture: setup() has to return false,
 * leave the stream closed and log one error.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "ofSoundStream.h"
#include "ofSoundTestSupport.h"
#include "ofTestLogChannel.h"

using namespace std::chrono_literals;

namespace {

// Counts what each callback carried; the first mismatch is kept.
struct ProbeOutput : ofBaseSoundOutput {
    std::atomic<int> calls{0};
    std::atomic<bool> wrongShape{false};
    std::atomic<bool> onMainThread{false};
    // Taken when the probe is built, so it must be built on the test's thread.
    std::thread::id mainThread = std::this_thread::get_id();
    // These three are plain fields: set them before setup() starts the callbacks that read them.
    std::size_t frames = 0;
    int channels = 0;
    int rate = 0;
    void audioOut(ofSoundBuffer& buffer) override {
        // calls is not yet raised here, so the first buffer must carry tick 0 and the twentieth
        // tick 19.
        if (buffer.getNumFrames() != frames || buffer.getNumChannels() != channels ||
            buffer.getSampleRate() != rate ||
            buffer.getTickCount() != static_cast<unsigned long long>(calls.load())) {
            wrongShape = true;
        }
        if (std::this_thread::get_id() == mainThread) {
            onMainThread = true;
        }
        // Raised last, so a test that has seen 20 calls also sees what those calls put in the
        // flags.
        ++calls;
    }
};

// Polls every 2 ms and looks at the condition before the clock, so one that already holds succeeds
// whatever the timeout. False means that time ran out.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A tone of `frequency` Hz on the channels set in `mask` (bit 0 left, bit 1 right).
struct ToneOutput : ofBaseSoundOutput {
    // Kept from one buffer to the next; restarting it would put a jump in the wave at each border.
    double phase = 0;
    double frequency = 440;
    float amplitude = 0.5f;
    void audioOut(ofSoundBuffer& buffer) override {
        const int channels = buffer.getNumChannels();
        for (std::size_t f = 0; f < buffer.getNumFrames(); ++f) {
            const float value = amplitude * static_cast<float>(std::sin(phase));
            phase += 2 * M_PI * frequency / buffer.getSampleRate();
            for (int c = 0; c < channels; ++c) {
                // Channel 0 gets the full value and the others half, so swapped channels would
                // show in the measured levels.
                buffer[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                    c == 0 ? value : 0.5f * value;
            }
        }
    }
};

} // namespace

TEST(ofSoundStreamTest, BadSettingsGetOneErrorAndFalse) {
    struct Case {
        const char* name;
        int out, in, rate;
        std::size_t buffer;
        int buffers;
        const char* says;
    };
    // Each row spoils one aspect of settings that are otherwise plain, so the error can be tied to
    // it.
    const Case cases[] = {
        {"no channels", 0, 0, 44100, 256, 4, "both 0"},
        {"negative channels", -2, 0, 44100, 256, 4, "must be 0 to"},
        {"rate of 0", 2, 0, 0, 256, 4, "sampleRate 0"},
        {"absurd rate", 2, 0, 50000000, 256, 4, "sampleRate 50000000"},
        {"buffer of 0", 2, 0, 44100, 0, 4, "bufferSize 0"},
        {"no buffers", 2, 0, 44100, 256, 0, "numBuffers 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofTestLogCapture log;
        ofSoundStream stream;
        ofSoundStreamSettings settings;
        settings.numOutputChannels = c.out;
        settings.numInputChannels = c.in;
        settings.sampleRate = c.rate;
        settings.bufferSize = c.buffer;
        settings.numBuffers = c.buffers;
        EXPECT_FALSE(stream.setup(settings));
        EXPECT_FALSE(stream.isOpen());
        EXPECT_EQ(stream.getSampleRate(), 0);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_NE(log.entries()[0].message.find(c.says), std::string::npos) << log.entries()[0].message;
    }
}

TEST(ofSoundStreamTest, MissingDeviceGetsOneErrorNamingIt) {
    ofTestLogCapture log;
    ofSoundStream stream;
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    // The entry is made up instead of taken from getDeviceList; setup() has to look for it and
    // fail by name.
    ofSoundDevice gone;
    gone.name = "the unplugged card";
    gone.deviceID = 97;
    gone.api = ofSoundDevice::Api::ALSA;
    settings.setOutDevice(gone);
    EXPECT_FALSE(stream.setup(settings));
    EXPECT_FALSE(stream.isOpen());
    ASSERT_EQ(log.size(), 1u);
    const std::string message = log.entries()[0].message;
    EXPECT_NE(message.find("the unplugged card"), std::string::npos) << message;
    EXPECT_NE(message.find("no such device"), std::string::npos) << message;
    // The sketch goes on: start on a closed stream says so and does nothing.
    log.clear();
    EXPECT_FALSE(stream.start());
    EXPECT_EQ(log.size(), 1u);
}

TEST(ofSoundStreamTest, SettingsTheDeviceRefusesGetOneErrorNamingIt) {
    OF_REQUIRE_SOUND_SERVER();
    // More channels than the null sink or its monitor has (the server converts any rate).
    struct Case {
        const char* name;
        int out, in, rate;
    };
    const Case cases[] = {{"eight output channels", 8, 0, 44100}, {"eight input channels", 0, 8, 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofTestLogCapture log;
        ofSoundStream stream;
        ofSoundStreamSettings settings;
        settings.numOutputChannels = c.out;
        settings.numInputChannels = c.in;
        settings.sampleRate = c.rate;
        settings.api = ofSoundDevice::Api::PULSE;
        EXPECT_FALSE(stream.setup(settings));
        EXPECT_FALSE(stream.isOpen());
        ASSERT_EQ(log.size(), 1u);
        const std::string message = log.entries()[0].message;
        EXPECT_NE(message.find("PulseAudio"), std::string::npos) << message;
        // A nonzero c.out marks the output case; the message must name the side that was refused.
        EXPECT_NE(message.find(c.out ? "output" : "input"), std::string::npos) << message;
    }
}

TEST(ofSoundStreamTest, ListsTheServersDevice) {
    OF_REQUIRE_SOUND_SERVER();
    ofSoundStream stream;
    const std::vector<ofSoundDevice> devices = stream.getDeviceList(ofSoundDevice::Api::PULSE);
    // The null sink and its monitor.
    const auto sink = std::find_if(devices.begin(), devices.end(),
                                   [](const ofSoundDevice& d) { return d.outputChannels == 2; });
    const auto monitor = std::find_if(devices.begin(), devices.end(),
                                      [](const ofSoundDevice& d) { return d.inputChannels == 2; });
    // These two must stop the test: sink is dereferenced next, and end() cannot be.
    ASSERT_NE(sink, devices.end());
    ASSERT_NE(monitor, devices.end());
    EXPECT_TRUE(sink->isDefaultOutput);
    EXPECT_EQ(sink->api, ofSoundDevice::Api::PULSE);
    EXPECT_NE(std::find(sink->sampleRates.begin(), sink->sampleRates.end(), 44100u), sink->sampleRates.end());
    // A listed device opens by its entry.
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.setOutDevice(*sink);
    EXPECT_TRUE(stream.setup(settings));
    EXPECT_NE(stream.getDeviceName().find(sink->name), std::string::npos) << stream.getDeviceName();
}

TEST(ofSoundStreamTest, CallbacksCarryExactlyTheSettingsOnTheAudioThread) {
    OF_REQUIRE_SOUND_SERVER();
    // An odd size and a rate the sink does not run at: the server converts, the buffers stay as asked.
    ProbeOutput probe;
    probe.frames = 300;
    probe.channels = 2;
    probe.rate = 48000;
    ofSoundStream stream;
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.sampleRate = 48000;
    // 300 frames at 48000 Hz last 6.25 ms, so the 20 callbacks awaited below take about 125 ms.
    settings.bufferSize = 300;
    settings.setOutListener(&probe);
    ofTestLogCapture log;
    ASSERT_TRUE(stream.setup(settings));
    EXPECT_EQ(stream.getBufferSize(), 300u);
    EXPECT_EQ(stream.getSampleRate(), 48000);
    EXPECT_EQ(stream.getNumOutputChannels(), 2);
    EXPECT_EQ(stream.getNumInputChannels(), 0);
    ASSERT_TRUE(waitFor([&] { return probe.calls >= 20; }));
    EXPECT_FALSE(probe.wrongShape);
    EXPECT_FALSE(probe.onMainThread);
    EXPECT_GE(stream.getTickCount(), 20u);

    stream.stop();
    const int stopped = probe.calls;
    std::this_thread::sleep_for(200ms);
    // A callback already under way when stop() returns may still finish, hence the allowance of
    // one.
    EXPECT_LE(probe.calls - stopped, 1);
    EXPECT_TRUE(stream.start());
    ASSERT_TRUE(waitFor([&] { return probe.calls >= stopped + 20; }));
    stream.close();
    const int closed = probe.calls;
    std::this_thread::sleep_for(200ms);
    // close() is held to more than stop(): not one callback may follow it.
    EXPECT_EQ(probe.calls, closed);
    EXPECT_FALSE(stream.isOpen());
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}

TEST(ofSoundStreamTest, ToneComesBackThroughTheMonitorAtItsPitchAndLevel) {
    OF_REQUIRE_SOUND_SERVER();
    sound_test::Recorder recorder(6);
    ASSERT_TRUE(recorder.start());
    ToneOutput tone;
    ofSoundStream stream;
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.setOutListener(&tone);
    ASSERT_TRUE(stream.setup(settings));
    // Past the start-up, a second of steady tone.
    ASSERT_TRUE(recorder.waitFrames(44100 * 3));
    const std::vector<float> recorded = recorder.samples();
    const std::size_t frames = recorded.size() / 2;
    const std::vector<float> left = sound_test::channelOf(recorded, 2, 0);
    const std::vector<float> right = sound_test::channelOf(recorded, 2, 1);
    // At least three seconds were recorded by now, so this cannot go below zero, and a second or
    // more of start-up is left out.
    const std::size_t from = frames - 2 * 44100;
    const sound_test::Steady l = sound_test::steadyTone(left, 44100, from, 2 * 44100);
    const sound_test::Steady r = sound_test::steadyTone(right, 44100, from, 2 * 44100);
    EXPECT_NEAR(l.frequency, 440, 1);
    EXPECT_NEAR(r.frequency, 440, 1);
    // 0.5 / √2 is about 0.354; the right channel was sent at half that, about 0.177.
    EXPECT_NEAR(l.rms, 0.5 / std::sqrt(2), 0.02);
    EXPECT_NEAR(r.rms, 0.25 / std::sqrt(2), 0.01);
}

TEST(ofSoundStreamTest, InputAndOutputInOneStreamMakeARoundTrip) {
    OF_REQUIRE_SOUND_SERVER();
    // Output clicks once when the input first hears silence; the click comes back in the input.
    struct Loop : ofBaseSoundInput, ofBaseSoundOutput {
        // -1 means not yet. Both are atomic because the test thread reads them while callbacks
        // run.
        std::atomic<long long> clickAt{-1};
        std::atomic<long long> heardAt{-1};
        long long inputFrame = 0;
        long long outputFrame = 0;
        void audioIn(ofSoundBuffer& buffer) override {
            for (std::size_t f = 0; f < buffer.getNumFrames(); ++f, ++inputFrame) {
                // Only sound after the click counts, and heardAt keeps its first value. The
                // threshold of 0.5 leaves room for the 0.9 click to come back weaker.
                if (clickAt >= 0 && heardAt < 0 && std::fabs(buffer.getSample(f, 0)) > 0.5f) {
                    heardAt = inputFrame;
                }
            }
        }
        void audioOut(ofSoundBuffer& buffer) override {
            // The click goes into the first buffer that starts past frame 44100, after about a
            // second of output. With 256-frame buffers that is frame 44288, as 44032 is still too
            // early.
            if (clickAt < 0 && outputFrame > 44100) {
                clickAt = outputFrame;
                // Touches samples 0 to 63, so a buffer must hold at least 32 stereo frames.
                for (std::size_t f = 0; f < 32; ++f) {
                    buffer[f * 2] = buffer[f * 2 + 1] = 0.9f;
                }
            }
            // Moved on last, so during a callback it is the frame the buffer starts at, which is
            // what clickAt records.
            outputFrame += static_cast<long long>(buffer.getNumFrames());
        }
    } loop;
    ofSoundStream stream;
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.numInputChannels = 2;
    settings.setOutListener(&loop);
    settings.setInListener(&loop);
    ASSERT_TRUE(stream.setup(settings));
    ASSERT_TRUE(waitFor([&] { return loop.heardAt >= 0; }, 30s));
    // Input and output count the same frames, so the difference is the trip through the server.
    const double seconds = static_cast<double>(loop.heardAt - loop.clickAt) / 44100;
    // A click sent at frame 44288 and heard at 55000 gives 10712 / 44100, about 0.24 s.
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 2.0);
}

TEST(ofSoundStreamTest, LateCallbacksAreCountedAndReportedOnceASecond) {
    OF_REQUIRE_SOUND_SERVER();
    struct Stall : ofBaseSoundOutput {
        std::atomic<int> calls{0};
        void audioOut(ofSoundBuffer&) override {
            // One callback in the whole run sleeps, long enough to let the device run dry.
            if (++calls == 50) {
                std::this_thread::sleep_for(400ms);
            }
        }
    } stall;
    ofSoundStream stream;
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.setOutListener(&stall);
    ofTestLogCapture log;
    ASSERT_TRUE(stream.setup(settings));
    ASSERT_TRUE(waitFor([&] { return stall.calls > 150; }));
    EXPECT_GE(stream.getUnderrunCount(), 1u);
    EXPECT_LE(stream.getUnderrunCount(), 3u);
    // Logged by the report, not by the audio thread.
    EXPECT_TRUE(log.empty());
    ofSoundStreamReport();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("underrun"), std::string::npos) << log.entries()[0].message;
    // Called again at once, the report must not repeat itself.
    ofSoundStreamReport();
    EXPECT_EQ(log.size(), 1u);
}

TEST(ofSoundBufferTest, SamplesChannelsAndLevels) {
    ofSoundBuffer buffer;
    // Four frames of two channels make eight interleaved samples, frame f of channel c at f * 2 +
    // c.
    buffer.allocate(4, 2);
    buffer.setSampleRate(48000);
    EXPECT_EQ(buffer.size(), 8u);
    EXPECT_EQ(buffer.getSampleRate(), 48000);
    for (std::size_t f = 0; f < 4; ++f) {
        buffer[f * 2] = f % 2 ? -0.5f : 0.5f;
        buffer[f * 2 + 1] = 0.f;
    }
    EXPECT_FLOAT_EQ(buffer.getSample(2, 0), 0.5f);
    EXPECT_FLOAT_EQ(buffer.getSample(3, 0), -0.5f);
    // Frame 4 and channel 2 are one past the end, and reading there must give 0.
    EXPECT_FLOAT_EQ(buffer.getSample(4, 0), 0.f);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 2), 0.f);
    EXPECT_FLOAT_EQ(buffer.getRMSAmplitudeChannel(0), 0.5f);
    EXPECT_FLOAT_EQ(buffer.getRMSAmplitudeChannel(1), 0.f);
    EXPECT_FLOAT_EQ(buffer.getRMSAmplitudeChannel(5), 0.f);
    // Over both channels: four squares of 0.25 and four zeros average 0.125, whose root is about
    // 0.354.
    EXPECT_FLOAT_EQ(buffer.getRMSAmplitude(), 0.5f / std::sqrt(2.f));
    buffer.setSampleRate(0);
    EXPECT_EQ(buffer.getSampleRate(), 48000);
    // An empty buffer has no samples to divide by and must still give 0.
    EXPECT_FLOAT_EQ(ofSoundBuffer().getRMSAmplitude(), 0.f);
}
