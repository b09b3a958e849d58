/*
 * Makes the sound files the tests play, records what the server gives back and measures it.
 * writeTone feeds a sine to writeSound, which writes it through libsndfile block by block. A
 * Recorder's audio callback fills storage allocated up front and publishes its progress in one
 * atomic count, which waitFrames and samples read from the test thread. The measuring functions
 * take one channel at a time, so interleaved recordings pass through channelOf first.
 */
#include "ofSoundTestSupport.h"

#include <sndfile.h>

#include <algorithm>
#include <boost/filesystem.hpp>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

namespace sound_test {

// An unknown format name just returns false, while a file that cannot be opened also records a
// test failure with libsndfile's reason.
bool writeSound(const std::string& path, const std::string& format, int rate, int channels,
                std::size_t frames, const std::function<float(std::size_t, int)>& sample) {
    static const std::map<std::string, int> formats = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},   {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}, {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        {"wavf", SF_FORMAT_WAV | SF_FORMAT_FLOAT}};
    const auto found = formats.find(format);
    if (found == formats.end()) {
        return false;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = found->second;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        ADD_FAILURE() << "cannot write " << path << ": " << sf_strerror(nullptr);
        return false;
    }
    std::vector<float> block;
    // Works in blocks of 4096 frames, so 10000 frames go out as 4096, 4096 and 1808; sample()
    // still gets the frame number in the whole file.
    for (std::size_t at = 0; at < frames; at += 4096) {
        const std::size_t n = std::min<std::size_t>(4096, frames - at);
        block.resize(n * static_cast<std::size_t>(channels));
        for (std::size_t f = 0; f < n; ++f) {
            for (int c = 0; c < channels; ++c) {
                block[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                    sample(at + f, c);
            }
        }
        sf_writef_float(file, block.data(), static_cast<sf_count_t>(n));
    }
    return sf_close(file) == 0;
}

bool writeTone(const std::string& path, const std::string& format, int rate, int channels, double seconds,
               double frequency, float amplitude) {
    return writeSound(path, format, rate, channels, static_cast<std::size_t>(seconds * rate),
                      [&](std::size_t f, int) {
                          return amplitude * static_cast<float>(std::sin(2 * M_PI * frequency * f / rate));
                      });
}

TempFolder::TempFolder() {
    // unique_path puts a random hex digit in place of each %, so test runs side by side get
    // folders of their own.
    path = (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("sound-test-%%%%%%%%"))
               .string();
    boost::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    boost::system::error_code ignored;
    boost::filesystem::remove_all(path, ignored);
}

std::vector<float> channelOf(const std::vector<float>& interleaved, int channels, int channel) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(interleaved[i]);
    }
    return out;
}

float rms(const std::vector<float>& samples, std::size_t from, std::size_t count) {
    // The default count is the largest size_t, meaning up to the end. It is singled out because
    // adding it to from would wrap: 5 plus it is 4.
    const std::size_t end =
        std::min(samples.size(), count == std::size_t(-1) ? samples.size() : from + count);
    if (from >= end) {
        return 0;
    }
    double sum = 0;
    for (std::size_t i = from; i < end; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(end - from)));
}

double frequencyOf(const std::vector<float>& samples, int rate, std::size_t from, std::size_t count) {
    const std::size_t end =
        std::min(samples.size(), count == std::size_t(-1) ? samples.size() : from + count);
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < end; ++i) {
        // Only upward crossings count, and a sample of exactly 0 belongs to the upper side, so a
        // period is counted once and silence not at all.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // Straight-line interpolation: -0.25 at index 10 and 0.75 at 11 cross at 10.25.
            const double t = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0) {
                first = t;
            } else {
                ++crossings;
            }
            last = t;
        }
    }
    // The first crossing only opens the span, so crossings counts whole periods: 100 of them over
    // 10022.7 samples at 44100 Hz make 440 Hz.
    return crossings > 0 ? crossings * rate / (last - first) : 0;
}

Steady steadyTone(const std::vector<float>& samples, int rate, std::size_t from, std::size_t count) {
    std::vector<double> frequencies;
    std::vector<float> levels;
    const std::size_t window = static_cast<std::size_t>(rate / 4);
    // A window that would run past the end is dropped; 66150 samples at 44100 Hz give six windows
    // of 11025.
    for (std::size_t at = from; at + window <= std::min(samples.size(), from + count); at += window) {
        frequencies.push_back(frequencyOf(samples, rate, at, window));
        levels.push_back(rms(samples, at, window));
    }
    if (frequencies.empty()) {
        return {0, 0};
    }
    std::sort(frequencies.begin(), frequencies.end());
    std::sort(levels.begin(), levels.end());
    // With six windows this takes index 3, the upper of the middle two. Level and frequency are
    // sorted apart and may come from different windows.
    return {frequencies[frequencies.size() / 2], levels[levels.size() / 2]};
}

long firstAbove(const std::vector<float>& samples, float level, std::size_t from) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) >= level) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

Recorder::Recorder(double seconds, int channelCount, int sampleRate)
    : channels(channelCount), rate(sampleRate),
      storage(static_cast<std::size_t>(seconds * sampleRate) * static_cast<std::size_t>(channelCount)) {}

bool Recorder::start(std::size_t bufferSize) {
    ofSoundStreamSettings settings;
    settings.numInputChannels = channels;
    settings.sampleRate = rate;
    settings.bufferSize = bufferSize;
    settings.setInListener(this);
    return stream.setup(settings);
}

void Recorder::audioIn(ofSoundBuffer& buffer) {
    const std::size_t at = filled.load(std::memory_order_relaxed);
    // Once storage is full n is 0: later sound is dropped and the count stays.
    const std::size_t n = std::min(buffer.size(), storage.size() - at);
    std::memcpy(storage.data() + at, buffer.data(), n * sizeof(float));
    // The release pairs with the acquire in samples(): whoever reads the new count there also sees
    // the samples copied before it.
    filled.store(at + n, std::memory_order_release);
}

bool Recorder::waitFrames(std::size_t count, double timeout) {
    const std::size_t target = frames() + count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (frames() < target) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<float> Recorder::samples() const {
    return std::vector<float>(storage.begin(),
                              storage.begin() + static_cast<long>(filled.load(std::memory_order_acquire)));
}

} // namespace sound_test
