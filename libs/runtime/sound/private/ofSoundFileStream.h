#pragma once

// A sound file played from disk: a worker decodes blocks ahead into a ring that the audio
// thread reads without locking. A seek tags the blocks after it with a new generation; the
// reader drops blocks of an older one.

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofSoundDecoder.h"

namespace of {
namespace priv {

class SoundFileStream {
public:
    // Null with the reason in `error`.
    static std::shared_ptr<SoundFileStream> open(const std::string& path, std::string& error);
    ~SoundFileStream();

    int channels() const { return channelCount; }
    int sampleRate() const { return rate; }
    long long frames() const { return length; }

    // Main thread.
    void seek(long long frame);
    void setLoop(bool loop);

    // Audio thread. The frames ready in the current block (null when none is ready yet);
    // `ended` is set once the file is done and not looping.
    const float* peek(std::size_t& frames, bool& ended);
    void consume(std::size_t frames);
    // The frame the reader is at.
    long long position() const { return readPosition.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t blockFrames = 4096;
    static constexpr std::size_t blockCount = 16;
    struct Block {
        std::vector<float> samples;
        std::size_t count = 0;
        long long start = 0;
        unsigned generation = 0;
        bool end = false;
        std::atomic<bool> full{false};
    };

    SoundFileStream() = default;
    void work();

    SoundFileReader reader;
    int channelCount = 0;
    int rate = 0;
    long long length = 0;
    std::array<Block, blockCount> blocks;
    std::size_t readBlock = 0;
    std::size_t readOffset = 0;
    std::atomic<long long> readPosition{0};
    std::atomic<unsigned> generation{0};
    std::atomic<long long> seekTarget{0};
    std::atomic<bool> looping{false};

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread worker;
};

} // namespace priv
} // namespace of
