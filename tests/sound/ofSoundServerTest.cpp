/*
 * Runs players, sources and streams against a live sound server; both tests skip when there is
 * none. The first loops a tone file through an ofSoundPlayer while a Recorder captures the default
 * input. After each change of pan or volume, listen() measures the newest part of the recording
 * and the test compares it with a table of expected levels. The second counts the allocations made
 * between callbacks on the audio threads, with players, a bare source and a separate output stream
 * all running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "ofAllocationCounter.h"
#include "ofSoundPlayer.h"
#include "ofSoundTestSupport.h"
#include "ofTestLogChannel.h"

// The mixer and the players through the real sound server: what the null sink's monitor hears.
using namespace std::chrono_literals;

namespace {

struct Levels {
    double frequency;
    float left, right;
};

// The last 1.5 s the monitor heard, after 0.5 s more for a change to arrive.
Levels listen(sound_test::Recorder& recorder) {
    EXPECT_TRUE(recorder.waitFrames(2 * 44100));
    const std::vector<float> heard = recorder.samples();
    const std::size_t frames = heard.size() / 2, span = 3 * 22050;
    const std::vector<float> left = sound_test::channelOf(heard, 2, 0),
                             right = sound_test::channelOf(heard, 2, 1);
    const sound_test::Steady l = sound_test::steadyTone(left, 44100, frames - span, span);
    const sound_test::Steady r = sound_test::steadyTone(right, 44100, frames - span, span);
    return {l.frequency + r.frequency, l.rms, r.rms};
}

} // namespace

TEST(ofSoundServerTest, APlayersToneIsHeardWithItsPanAndVolume) {
    OF_REQUIRE_SOUND_SERVER();
    sound_test::TempFolder folder;
    const std::string path = folder.file("a440.wav");
    // 440 Hz for 4 s is 1760 whole cycles, so the looped tone joins end to start without a jump.
    ASSERT_TRUE(sound_test::writeTone(path, "wav", 44100, 1, 4, 440, 0.5f));
    // 60 s of storage must outlast the five listens of about 2 s each: once it is full, the frame
    // count stops and waitFrames times out.
    sound_test::Recorder recorder(60);
    ASSERT_TRUE(recorder.start());
    ofTestLogCapture log;
    ofSoundPlayer player;
    ASSERT_TRUE(player.load(path));
    player.setLoop(true);
    player.setPan(-1);
    player.play();
    EXPECT_EQ(ofSoundGetMixerSampleRate(), 44100);
    // A sine's RMS is its amplitude over √2, here about 0.354.
    const float a = 0.5f / std::sqrt(2.f);
    struct Step {
        float pan, volume, master;
        float left, right;
    };
    // Centre pan gives each side √0.5 of the level, 0.25 here, which keeps the total power. Volume
    // and master multiply, so 0.5 and 0.5 leave a / 4, about 0.088.
    const Step steps[] = {
        {-1, 1, 1, a, 0},
        {1, 1, 1, 0, a},
        {0, 1, 1, a * std::sqrt(0.5f), a * std::sqrt(0.5f)},
        {-1, 0.5f, 1, a / 2, 0},
        {-1, 0.5f, 0.5f, a / 4, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("pan " + std::to_string(step.pan) + ", volume " + std::to_string(step.volume) +
                     ", master " + std::to_string(step.master));
        player.setPan(step.pan);
        player.setVolume(step.volume);
        ofSoundSetVolume(step.master);
        const Levels heard = listen(recorder);
        // One channel silent gives no crossings: the sum is the tone's frequency either way.
        EXPECT_NEAR(heard.frequency, step.left > 0 && step.right > 0 ? 880 : 440, 2);
        EXPECT_NEAR(heard.left, step.left, 0.01);
        EXPECT_NEAR(heard.right, step.right, 0.01);
    }
    // The message is evaluated only when the check fails, so lines()[0] is not read from an empty
    // log.
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}

TEST(ofSoundServerTest, AudioThreadsAllocateNothing) {
    OF_REQUIRE_SOUND_SERVER();
    // Each callback reads its own thread's allocations: what ran on that thread since the one
    // before, device code included, is the difference.
    struct Synth : ofBaseSoundOutput {
        long last = -1;
        std::atomic<long> calls{0}, allocations{0};
        double phase = 0;
        void audioOut(ofSoundBuffer& buffer) override {
            const long now = ofThreadAllocationCount();
            // The first eleven calls are let pass as warm-up, which also keeps the starting -1 in
            // last out of the sum.
            if (calls++ > 10) {
                allocations += now - last;
            }
            for (std::size_t i = 0; i < buffer.size(); ++i, phase += 0.02) {
                buffer[i] = 0.1f * static_cast<float>(std::sin(phase));
            }
            last = ofThreadAllocationCount();
        }
    } synth;
    struct Probe : ofSoundSource {
        long last = -1;
        std::atomic<long> calls{0}, allocations{0};
        // Adds nothing to the mix; it only sits on the mixer's thread to read the count.
        void mixInto(float*, std::size_t, int, int) override {
            const long now = ofThreadAllocationCount();
            if (calls++ > 10) {
                allocations += now - last;
            }
            last = ofThreadAllocationCount();
        }
    };
    auto probe = std::make_shared<Probe>();
    sound_test::TempFolder folder;
    const std::string path = folder.file("t.ogg");
    ASSERT_TRUE(sound_test::writeTone(path, "ogg", 48000, 2, 3, 330, 0.2f));
    ofSoundPlayer whole, faster, streamed;
    ASSERT_TRUE(whole.load(path));
    ASSERT_TRUE(faster.load(path));
    ASSERT_TRUE(streamed.load(path, true));
    for (ofSoundPlayer* player : {&whole, &faster, &streamed}) {
        player->setLoop(true);
        player->play();
    }
    faster.setSpeed(1.5f);
    faster.setMultiPlay(true);
    faster.play();
    ASSERT_TRUE(ofSoundAddSource(probe));
    // Declared after synth, so it is destroyed first, while its listener still exists.
    ofSoundStream stream;
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.setOutListener(&synth);
    ASSERT_TRUE(stream.setup(settings));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The deadline only ends a hung run; the two ASSERT_GE checks below then tell a timeout from a
    // finished one.
    while ((synth.calls < 400 || probe->calls < 400) && std::chrono::steady_clock::now() < deadline) {
        // Changes from the main thread while the mixer runs.
        faster.setPan(std::sin(static_cast<float>(probe->calls) * 0.1f));
        whole.setVolume(0.5f + 0.5f * std::cos(static_cast<float>(probe->calls) * 0.1f));
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_GE(synth.calls, 400);
    ASSERT_GE(probe->calls, 400);
    EXPECT_EQ(synth.allocations, 0);
    EXPECT_EQ(probe->allocations, 0);
    ofSoundRemoveSource(probe);
}
