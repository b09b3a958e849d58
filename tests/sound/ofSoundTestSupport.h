#pragma once

// What the sound suites share: the skip when no sound server runs, files written with
// libsndfile, and measures of recorded samples.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <atomic>

#include "ofSoundStream.h"

// Skips the test, saying why, unless scripts/with-audio started a server for it.
#define OF_REQUIRE_SOUND_SERVER()                                                                            \
    do {                                                                                                     \
        if (const char* reason = std::getenv("OF_SOUND_UNAVAILABLE")) {                                      \
            GTEST_SKIP() << "no sound server: " << reason;                                                   \
        }                                                                                                    \
        if (!std::getenv("PULSE_SERVER")) {                                                                  \
            GTEST_SKIP()                                                                                     \
                << "no sound server: PULSE_SERVER is not set (run the suite under scripts/with-audio)";      \
        }                                                                                                    \
    } while (false)

namespace sound_test {

// libsndfile's major formats by name: "wav", "aiff", "flac", "ogg", "opus", "mp3".
// Writes frames of `channels` channels; `sample(frame, channel)` gives each value.
bool writeSound(const std::string& path, const std::string& format, int rate, int channels,
                std::size_t frames, const std::function<float(std::size_t, int)>& sample);
bool writeTone(const std::string& path, const std::string& format, int rate, int channels, double seconds,
               double frequency, float amplitude);

// A folder of the test's own under the system's temporary one, removed with the object.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// One channel of interleaved samples.
std::vector<float> channelOf(const std::vector<float>& interleaved, int channels, int channel);
float rms(const std::vector<float>& samples, std::size_t from = 0, std::size_t count = std::size_t(-1));
// The frequency of the strongest tone (zero crossings of a steady stretch, interpolated).
double frequencyOf(const std::vector<float>& samples, int rate, std::size_t from = 0,
                   std::size_t count = std::size_t(-1));
// Frequency and level of a steady tone over `count` samples from `from`: the medians of quarter
// seconds, so that one dropout of a loaded machine does not move them.
struct Steady {
    double frequency;
    float rms;
};
Steady steadyTone(const std::vector<float>& samples, int rate, std::size_t from, std::size_t count);
// The first sample whose magnitude reaches `level`, or -1.
long firstAbove(const std::vector<float>& samples, float level, std::size_t from = 0);

// Records the default input (the null sink's monitor under with-audio) into memory made
// beforehand, so its audio thread allocates nothing.
class Recorder : public ofBaseSoundInput {
public:
    explicit Recorder(double seconds = 10, int channels = 2, int rate = 44100);
    // The stream stops before the storage it writes goes.
    ~Recorder() override { stream.close(); }
    bool start(std::size_t bufferSize = 256);
    void audioIn(ofSoundBuffer& buffer) override;
    // Waits up to `timeout` seconds for `frames` more frames than there are now.
    bool waitFrames(std::size_t frames, double timeout = 20);
    std::size_t frames() const { return filled.load() / static_cast<std::size_t>(channels); }
    // What was recorded so far, interleaved.
    std::vector<float> samples() const;
    ofSoundStream stream;
    const int channels;
    const int rate;

private:
    std::vector<float> storage;
    std::atomic<std::size_t> filled{0};
};

} // namespace sound_test
