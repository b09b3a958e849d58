/*
 * Streams a sound file through a ring of 16 blocks of 4096 frames. The worker fills blocks in turn
 * at writeBlock, while peek() and consume() walk the same ring at readBlock; a block's `full` flag
 * says which side may touch it. seek() only stores a target and raises the generation: the worker
 * then jumps in the file, and peek() throws away what was decoded before.
 */
#include "ofSoundFileStream.h"

#include <algorithm>
#include <chrono>

std::shared_ptr<of::priv::SoundFileStream> of::priv::SoundFileStream::open(const std::string& path,
                                                                           std::string& error) {
    std::shared_ptr<SoundFileStream> stream(new SoundFileStream());
    if (!stream->reader.open(path, error)) {
        return nullptr;
    }
    stream->channelCount = stream->reader.channels();
    stream->rate = stream->reader.sampleRate();
    stream->length = stream->reader.frames();
    for (Block& block : stream->blocks) {
        block.samples.assign(blockFrames * static_cast<std::size_t>(stream->channelCount), 0.f);
    }
    // The worker gets a raw pointer, as a shared one would keep the stream alive for ever. It
    // starts last, once the format and the blocks it uses are set.
    stream->worker = std::thread([raw = stream.get()] { raw->work(); });
    return stream;
}

of::priv::SoundFileStream::~SoundFileStream() {
    {
        // Set under the mutex, so the worker cannot check the flag, miss the change and sleep
        // through the wake-up.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
}

void of::priv::SoundFileStream::seek(long long frame) {
    seekTarget.store(std::clamp<long long>(frame, 0, length), std::memory_order_relaxed);
    // Raised after the target is stored: the release here pairs with the worker's acquire, so a
    // worker that sees the new generation sees the target too.
    generation.fetch_add(1, std::memory_order_release);
    readPosition.store(frame, std::memory_order_relaxed);
    wake.notify_all();
}

void of::priv::SoundFileStream::setLoop(bool loop) {
    looping.store(loop, std::memory_order_relaxed);
    wake.notify_all();
}

void of::priv::SoundFileStream::work() {
    // One off the current generation, so the first pass always takes the seek branch.
    unsigned writing = generation.load(std::memory_order_acquire) - 1;
    std::size_t writeBlock = 0;
    long long filePosition = 0;
    bool ended = false;
    for (;;) {
        const unsigned wanted = generation.load(std::memory_order_acquire);
        if (wanted != writing) {
            writing = wanted;
            filePosition = seekTarget.load(std::memory_order_relaxed);
            reader.seek(filePosition);
            ended = false;
        }
        Block& block = blocks[writeBlock];
        if (!ended && !block.full.load(std::memory_order_acquire)) {
            std::size_t count = reader.read(block.samples.data(), blockFrames);
            // At the end of a looping file the same block is filled again from 0. The filePosition
            // test stops an empty file from being retried.
            if (count == 0 && looping.load(std::memory_order_relaxed) && filePosition > 0) {
                filePosition = 0;
                reader.seek(0);
                count = reader.read(block.samples.data(), blockFrames);
            }
            block.count = count;
            block.start = filePosition;
            block.generation = writing;
            block.end = count == 0;
            ended = block.end;
            filePosition += static_cast<long long>(count);
            // Stored last with release, so a reader that sees `full` also sees the samples and
            // fields written above.
            block.full.store(true, std::memory_order_release);
            writeBlock = (writeBlock + 1) % blockCount;
            continue;
        }
        std::unique_lock<std::mutex> lock(mutex);
        if (stopping) {
            return;
        }
        // The reader frees blocks without waking the worker (the audio thread does not
        // notify): a few milliseconds of polling keeps 16 blocks well ahead of it.
        wake.wait_for(lock, std::chrono::milliseconds(5));
        if (stopping) {
            return;
        }
        if (ended && looping.load(std::memory_order_relaxed)) {
            ended = false;
        }
    }
}

const float* of::priv::SoundFileStream::peek(std::size_t& frames, bool& ended) {
    ended = false;
    frames = 0;
    const unsigned wanted = generation.load(std::memory_order_acquire);
    for (;;) {
        Block& block = blocks[readBlock];
        if (!block.full.load(std::memory_order_acquire)) {
            return nullptr;
        }
        if (block.generation != wanted || readOffset >= block.count) {
            // The end block is not released, so later calls report the end again until a seek.
            if (block.generation == wanted && block.end) {
                ended = true;
                return nullptr;
            }
            readOffset = 0;
            block.full.store(false, std::memory_order_release);
            readBlock = (readBlock + 1) % blockCount;
            continue;
        }
        frames = block.count - readOffset;
        readPosition.store(block.start + static_cast<long long>(readOffset), std::memory_order_relaxed);
        // Frames become samples here: in stereo, offset 1000 points at sample 2000, with 3096 of
        // 4096 frames left.
        return block.samples.data() + readOffset * static_cast<std::size_t>(channelCount);
    }
}

void of::priv::SoundFileStream::consume(std::size_t frames) {
    readOffset += frames;
    readPosition.fetch_add(static_cast<long long>(frames), std::memory_order_relaxed);
}
