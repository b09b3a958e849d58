/*
 * Drives the sound mixer by hand and measures the samples that come out. A test writes sound files
 * into its own temporary folder, loads them into an ofSoundPlayer and calls render, which stands
 * in for the device: half a second passes for a voice when 22050 frames are rendered, however long
 * that takes. Level, pitch and position are then compared with values worked out from the file's
 * amplitude, pan and volume. Streamed players also need real time, because a worker thread fills
 * their blocks. The mixer and the master volume are shared by the tests, so the fixture resets
 * them after each one.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cmath>
#include <fstream>
#include <random>

#include "ofSoundMixerVoices.h"
#include "ofSoundPlayer.h"
#include "ofSoundTestSupport.h"
#include "ofTestLogChannel.h"

// The mixer rendered with no device: what a listener would hear, sample for sample.
namespace {

constexpr int rate = 44100;

class ofSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { of::priv::setSoundMixerDeviceEnabled(false); }
    // What still plays, or a lowered master volume, would carry over into the next test's levels.
    // The block of 256 frames lets the stop reach the mixer, as in the tests that expect silence
    // after one.
    void TearDown() override {
        seedFuzzer();
        ofSoundStopAll();
        render(256);
        ofSoundUpdate();
        ofSoundSetVolume(1);
    }

    // Returns interleaved samples, so 512 stereo frames are 1024 floats. The mixer is asked for at
    // most 256 frames at a time: 1000 frames become three blocks of 256 and one of 232.
    static std::vector<float> render(std::size_t frames, int channels = 2) {
        std::vector<float> out(frames * static_cast<std::size_t>(channels));
        for (std::size_t at = 0; at < frames; at += 256) {
            of::priv::renderSoundMixer(out.data() + at * static_cast<std::size_t>(channels),
                                       std::min<std::size_t>(256, frames - at), channels, rate);
        }
        return out;
    }

    // Returns the path even when writing fails: an ASSERT cannot be used in a function that
    // returns a value, so the failure is recorded here and the caller's load fails next.
    std::string tone(const std::string& name, double frequency = 440, float amplitude = 0.5f,
                     int channels = 1, double seconds = 1, const std::string& format = "wav",
                     int fileRate = rate) {
        const std::string path = folder.file(name);
        EXPECT_TRUE(sound_test::writeTone(path, format, fileRate, channels, seconds, frequency, amplitude));
        return path;
    }

    // With RUNTIME_FUZZ_SEEDS naming a folder, the files a test wrote that fit the fuzzer's
    // input size become seeds of the decoder's fuzz target.
    void seedFuzzer() const {
        const char* seeds = std::getenv("RUNTIME_FUZZ_SEEDS");
        if (!seeds) {
            return;
        }
        for (const auto& entry : boost::filesystem::directory_iterator(folder.path)) {
            if (boost::filesystem::is_regular_file(entry) && boost::filesystem::file_size(entry) <= 65536) {
                boost::system::error_code ignored;
                // Copying is best effort: an error goes into `ignored` and does not fail the test.
                // Files of the same name from different tests replace one another.
                boost::filesystem::copy_file(entry.path(),
                                             boost::filesystem::path(seeds) / entry.path().filename(),
                                             boost::filesystem::copy_options::overwrite_existing, ignored);
            }
        }
    }

    // A member, so it outlives TearDown and seedFuzzer still finds the files there.
    sound_test::TempFolder folder;
};

} // namespace

TEST_F(ofSoundPlayerTest, EveryFormatLoadsAndPlaysItsTone) {
    for (const std::string format : {"wav", "aiff", "flac", "ogg", "opus", "mp3"}) {
        SCOPED_TRACE(format);
        ofTestLogCapture log;
        ofSoundPlayer player;
        // Opus has no 44100 Hz mode, so its file is written at 48000 Hz and this case also goes
        // through rate conversion.
        const int fileRate = format == "opus" ? 48000 : rate;
        ASSERT_TRUE(player.load(tone("tone." + format, 440, 0.5f, 1, 1, format, fileRate)));
        EXPECT_TRUE(player.isLoaded());
        EXPECT_NEAR(player.getDurationMS(), 1000, 60);
        player.play();
        EXPECT_TRUE(player.isPlaying());
        const std::vector<float> left = sound_test::channelOf(render(rate / 2), 2, 0);
        // Past the codecs' start-up delay.
        EXPECT_NEAR(sound_test::frequencyOf(left, rate, 8192), 440, 1.5);
        // A mono file at the centre reaches each side at the square root of one half: 0.5 / 1.414
        // * 0.707 = 0.25.
        EXPECT_NEAR(sound_test::rms(left, 8192), 0.5f / std::sqrt(2.f) * std::sqrt(0.5f), 0.02);
        // The streamed message is evaluated only when the check fails, so lines()[0] is not read
        // from an empty log.
        EXPECT_TRUE(log.empty()) << log.lines()[0];
    }
}

TEST_F(ofSoundPlayerTest, VolumeIsLinearAndTheMasterMultiplies) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.load(tone("a.wav", 440, 0.8f, 2)));
    player.setLoop(true);
    player.play();
    // The file is stereo, so no pan factor enters: 0.8 / 1.414 = 0.566.
    const float full = sound_test::rms(sound_test::channelOf(render(8192), 2, 0), 2048);
    EXPECT_NEAR(full, 0.8f / std::sqrt(2.f), 0.01);
    player.setVolume(0.5f);
    // These 512 frames are thrown away so that the measurement starts clear of the volume change.
    render(512);
    EXPECT_NEAR(sound_test::rms(sound_test::channelOf(render(8192), 2, 0)), full * 0.5f, 0.01);
    ofSoundSetVolume(0.5f);
    render(512);
    // Player and master multiply: 0.5 * 0.5 leaves a quarter, about 0.141. The getters below show
    // that each keeps its own 0.5.
    EXPECT_NEAR(sound_test::rms(sound_test::channelOf(render(8192), 2, 0)), full * 0.25f, 0.01);
    EXPECT_FLOAT_EQ(player.getVolume(), 0.5f);
    EXPECT_FLOAT_EQ(ofSoundGetVolume(), 0.5f);
}

TEST_F(ofSoundPlayerTest, PanIsEqualPowerAndStereoKeepsItsChannelsAtTheCentre) {
    struct Case {
        int channels;
        float pan;
        float left, right;
    };
    // RMS of the left tone, 0.424. Mono follows cos and sin of (pan + 1) * 45 degrees: pan 0.5
    // gives 67.5 degrees, so 0.162 left and 0.392 right. Stereo panned hard only silences the far
    // channel; were it folded into the near one, the left at pan -1 would read about 0.474 and not
    // 0.424.
    const float a = 0.6f / std::sqrt(2.f);
    const Case cases[] = {
        {1, -1, a, 0},
        {1, 0, a * std::sqrt(0.5f), a * std::sqrt(0.5f)},
        {1, 1, 0, a},
        {1, 0.5f, a * std::cos(3.14159265f * 3 / 8), a * std::sin(3.14159265f * 3 / 8)},
        // Left 440 Hz at 0.6, right 660 Hz at 0.3.
        {2, 0, a, a / 2},
        {2, -1, a, 0},
        {2, 1, 0, a / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at pan " + std::to_string(c.pan));
        const std::string path = folder.file("pan" + std::to_string(c.channels) + ".wav");
        ASSERT_TRUE(sound_test::writeSound(path, "wavf", rate, c.channels, rate, [](std::size_t f, int ch) {
            return ch == 0 ? 0.6f * static_cast<float>(std::sin(2 * M_PI * 440 * f / rate))
                           : 0.3f * static_cast<float>(std::sin(2 * M_PI * 660 * f / rate));
        }));
        // Made anew for each case and destroyed with most of its second unplayed. The next case's
        // levels hold only if that voice ends with its player.
        ofSoundPlayer player;
        ASSERT_TRUE(player.load(path));
        player.setPan(c.pan);
        player.play();
        const std::vector<float> out = render(8192);
        const std::vector<float> left = sound_test::channelOf(out, 2, 0),
                                 right = sound_test::channelOf(out, 2, 1);
        EXPECT_NEAR(sound_test::rms(left), c.left, 0.005);
        EXPECT_NEAR(sound_test::rms(right), c.right, 0.005);
        // Only here do both sides carry their own tone; in the other cases a side is silent or
        // both come from one mono channel.
        if (c.channels == 2 && c.pan == 0) {
            EXPECT_NEAR(sound_test::frequencyOf(left, rate), 440, 1);
            EXPECT_NEAR(sound_test::frequencyOf(right, rate), 660, 1);
        }
        EXPECT_FLOAT_EQ(player.getPan(), c.pan);
    }
}

TEST_F(ofSoundPlayerTest, SpeedTwoIsTwiceAsFastAndAnOctaveUpAndOtherRatesAreConverted) {
    ofSoundPlayer fast;
    ASSERT_TRUE(fast.load(tone("fast.wav", 440, 0.5f, 1, 1)));
    fast.setSpeed(2);
    fast.play();
    std::vector<float> left = sound_test::channelOf(render(rate), 2, 0);
    // The measured stretch has to end before the sound does: 2048 + 16384 = 18432, short of the
    // 22050 frames the file lasts at double speed.
    EXPECT_NEAR(sound_test::frequencyOf(left, rate, 2048, 16384), 880, 2);
    // Done after half a second of output.
    const long lastSound = [&] {
        // Stays -1 when nothing was heard, which then fails the check on the length.
        long last = -1;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (std::fabs(left[i]) > 0.05f) {
                last = static_cast<long>(i);
            }
        }
        return last;
    }();
    EXPECT_NEAR(lastSound, rate / 2, 512);
    // A voice that runs out by itself is looked at after ofSoundUpdate; the tests that stop voices
    // explicitly do without it.
    ofSoundUpdate();
    EXPECT_FALSE(fast.isPlaying());

    // A file at 22050 Hz plays at its own pitch and length.
    ofSoundPlayer slow;
    ASSERT_TRUE(slow.load(tone("half.wav", 300, 0.5f, 1, 1, "wav", 22050)));
    EXPECT_NEAR(slow.getDurationMS(), 1000, 1);
    slow.play();
    // Played without conversion, the file would sound at 600 Hz and be over within this half
    // second.
    left = sound_test::channelOf(render(rate / 2), 2, 0);
    EXPECT_NEAR(sound_test::frequencyOf(left, rate, 2048), 300, 1);
    EXPECT_NEAR(slow.getPositionMS(), 500, 30);
}

TEST_F(ofSoundPlayerTest, MultiPlayOverlapsVoicesAndPlayOtherwiseRestarts) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.load(tone("m.wav", 440, 0.25f, 1, 1)));
    player.play();
    render(1024);
    player.play();
    // Restarted: one voice, at the start again.
    EXPECT_LT(player.getPositionMS(), 5);
    const float one = sound_test::rms(sound_test::channelOf(render(4096), 2, 0));
    player.stop();
    // Clears the stopped voice out of the mixer, so that it does not add to the two started next.
    render(256);
    player.setMultiPlay(true);
    player.play();
    // Nothing is rendered between the two plays, so both voices run in phase and their levels add
    // up to exactly double. Started apart, the sum would depend on the phase between them.
    player.play();
    const float two = sound_test::rms(sound_test::channelOf(render(4096), 2, 0));
    EXPECT_NEAR(two, 2 * one, 0.01);
    EXPECT_TRUE(player.isPlaying());
    ofSoundStopAll();
    render(256);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(sound_test::rms(render(1024)), 0, 1e-6);
}

TEST_F(ofSoundPlayerTest, PositionsPauseAndLoop) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.load(tone("p.wav", 440, 0.5f, 1, 2)));
    EXPECT_EQ(player.getDurationMS(), 2000);
    player.setPosition(0.5f);
    EXPECT_FLOAT_EQ(player.getPosition(), 0.5f);
    player.play();
    render(rate / 2);
    // Play starts from the position set before it: 1000 ms plus the 500 ms rendered.
    EXPECT_NEAR(player.getPositionMS(), 1500, 10);
    player.setPositionMS(200);
    render(256);
    // 200 ms plus one block, 256 / 44100 = 5.8 ms.
    EXPECT_NEAR(player.getPositionMS(), 206, 10);
    player.setPaused(true);
    EXPECT_NEAR(sound_test::rms(render(4096)), 0, 1e-6);
    EXPECT_NEAR(player.getPositionMS(), 206, 10);
    EXPECT_TRUE(player.isPaused());
    player.setPaused(false);
    player.setLoop(true);
    // Exactly one length of the file, so a looping voice comes back to where it was, 206 ms.
    render(rate * 2);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.getPositionMS(), 206, 15);
    player.setLoop(false);
    // About 1794 ms are left of this pass, so two seconds run past the end now that the loop is
    // off.
    render(rate * 2);
    ofSoundUpdate();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(ofSoundPlayerTest, StreamedFromDiskSoundsAsDecodedWhole) {
    const std::string path = tone("s.flac", 440, 0.5f, 2, 3, "flac");
    ofSoundPlayer whole, streamed;
    ASSERT_TRUE(whole.load(path));
    ASSERT_TRUE(streamed.load(path, true));
    EXPECT_EQ(streamed.getDurationMS(), 3000);
    whole.play();
    const std::vector<float> expected = render(rate);
    // The reference voice must be gone before the streamed one is measured, or the two would be
    // heard together.
    whole.stop();
    render(256);
    streamed.play();
    // The worker fills its blocks ahead; give it a moment before listening.
    std::vector<float> heard;
    // Waits up to about a second. Silent blocks are dropped and the first one with sound is kept,
    // so `heard` begins where the stream does and, with the rest, is as long as `expected`.
    for (int i = 0; i < 200 && heard.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<float> block = render(256);
        if (sound_test::rms(block) > 0) {
            heard = block;
        }
    }
    ASSERT_FALSE(heard.empty());
    std::vector<float> rest = render(rate - 256);
    heard.insert(heard.end(), rest.begin(), rest.end());
    const std::vector<float> left = sound_test::channelOf(heard, 2, 0);
    EXPECT_NEAR(sound_test::frequencyOf(left, rate), 440, 0.5);
    // A gap left by the worker falling behind would lower this level.
    EXPECT_NEAR(sound_test::rms(left), sound_test::rms(sound_test::channelOf(expected, 2, 0)), 0.005);
    streamed.setPosition(0.9f);
    // Gives the worker time to refill from the new place, 2700 ms. The 300 ms left there are fewer
    // than the half second rendered below, so the stream ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    render(256);
    EXPECT_NEAR(streamed.getPosition(), 0.9f, 0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    render(rate / 2);
    ofSoundUpdate();
    EXPECT_FALSE(streamed.isPlaying());
}

TEST_F(ofSoundPlayerTest, BadFilesGetOneErrorAndStayUnloaded) {
    const std::string good = tone("good.wav", 440, 0.5f, 1, 1);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto write = [&](const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is used.
        std::ofstream(folder.file(name), std::ios::binary) << content;
        return folder.file(name);
    };
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    // A header saying ten hours of 8 channels, over 1 KB of data.
    std::string hours = bytes.substr(0, 44 + 1024);
    // Writes a value low byte first, as WAV stores it: 0xfffffff0 becomes f0 ff ff ff. In a plain
    // 44-byte header, offset 4 holds the size of the RIFF chunk and 40 that of the sample data.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            hours[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    put32(4, 0xfffffff0u);
    put32(40, 0xffffff00u);
    struct Case {
        const char* name;
        std::string path;
    };
    // Each must be refused outright: the file cut in half is an error too, not a shorter sound.
    const Case cases[] = {
        {"missing", folder.file("nothing-here.wav")},
        {"empty", write("empty.wav", "")},
        {"truncated", write("cut.wav", bytes.substr(0, bytes.size() / 2))},
        {"random bytes", write("noise.wav", noise)},
        {"header claiming hours", write("hours.wav", hours)},
        {"unsupported format", write("notes.txt", "these are not sounds\n")},
        // Found by the fuzzer: an Ogg stream whose Vorbis headers break off.
        {"vorbis headers cut", SOUND_TEST_DATA "/vorbis-header-cut.ogg"},
    };
    for (const bool stream : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stream ? ", streamed" : ", whole"));
            ofTestLogCapture log;
            ofSoundPlayer player;
            EXPECT_FALSE(player.load(c.path, stream));
            EXPECT_FALSE(player.isLoaded());
            // One failed load gives one entry, however many decoding steps went wrong; the capture
            // is new for each case, so entries do not add up.
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
            EXPECT_NE(log.entries()[0].message.find(c.path), std::string::npos) << log.entries()[0].message;
            player.play();
            EXPECT_FALSE(player.isPlaying());
            EXPECT_EQ(player.getDurationMS(), 0);
        }
    }
}

TEST_F(ofSoundPlayerTest, SpectrumShowsThePlayedToneInLinearBands) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.load(tone("sp.wav", 1000, 0.5f, 2, 1)));
    player.play();
    render(4096);
    const int bands = 256;
    const float* spectrum = ofSoundGetSpectrum(bands);
    ASSERT_NE(spectrum, nullptr);
    const int peak = static_cast<int>(std::max_element(spectrum, spectrum + bands) - spectrum);
    // 1000 Hz of 22050 in 256 bands.
    EXPECT_EQ(peak, static_cast<int>(1000.0 / (rate / 2.0) * bands));
    // The bands are scaled so that a sine reads about its amplitude; the tolerance leaves room for
    // a tone off the middle of its band.
    EXPECT_NEAR(spectrum[peak], 0.5f, 0.1f);
    EXPECT_LT(spectrum[peak + 10], 0.01f);
    ofTestLogCapture log;
    // Zero bands is logged once and still gives a pointer that is not null.
    EXPECT_NE(ofSoundGetSpectrum(0), nullptr);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ofSoundPlayerTest, SourcesPlayBesideThePlayersAndStopWhenRemoved) {
    struct Dc : ofSoundSource {
        std::atomic<int> calls{0};
        void mixInto(float* out, std::size_t frames, int channels, int) override {
            ++calls;
            for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
                // Adds to the buffer and does not assign, since whatever else is playing shares
                // it.
                out[i] += 0.25f;
            }
        }
    };
    auto source = std::make_shared<Dc>();
    ASSERT_TRUE(ofSoundAddSource(source));
    ofSoundSetVolume(0.5f);
    const std::vector<float> out = render(512);
    // 0.25 times the master's 0.5: the master volume covers sources as well, from the first sample
    // to the last of 512 stereo frames.
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    EXPECT_FLOAT_EQ(out[1023], 0.125f);
    ofSoundRemoveSource(source);
    const int calls = source->calls;
    EXPECT_FLOAT_EQ(render(512)[0], 0.f);
    // Silence alone could also come from a source that is called and then ignored; the count shows
    // it is no longer called.
    EXPECT_EQ(source->calls, calls);
}
