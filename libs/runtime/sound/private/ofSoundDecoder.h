#pragma once

// Sound files through libsndfile: decoded whole, or read a block at a time for streaming.
// Files of more than two channels come out as stereo (even channels left, odd right).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace of {
namespace priv {

struct DecodedSound {
    std::vector<float> samples;
    int channels = 0;
    int sampleRate = 0;
    std::size_t frames = 0;
};

// Longest sound decoded whole, in samples (the rest streams): about 50 minutes of stereo.
constexpr std::size_t maxDecodedSamples = std::size_t(1) << 28;

// False with the reason in `error`. A file shorter than its header says is an error, and
// memory grows with what the file holds, never with what its header claims.
bool decodeSoundFile(const std::string& path, DecodedSound& sound, std::string& error);
bool decodeSoundMemory(const void* data, std::size_t size, DecodedSound& sound, std::string& error);

class SoundFileReader {
public:
    SoundFileReader();
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // Checks that the file's last frame can be read, so a truncated file fails here.
    bool open(const std::string& path, std::string& error);
    // Up to `frames` frames of channels() channels; fewer only at the end or on an error.
    std::size_t read(float* out, std::size_t frames);
    bool seek(long long frame);
    int channels() const { return outChannels; }
    int sampleRate() const { return rate; }
    long long frames() const { return length; }

private:
    struct File;
    std::unique_ptr<File> file;
    int outChannels = 0;
    int rate = 0;
    long long length = 0;
    std::vector<float> raw;
};

} // namespace priv
} // namespace of
