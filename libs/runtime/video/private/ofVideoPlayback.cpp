/*
 * Decodes a movie ahead of time on one worker thread and hands its frames over through a short
 * queue. After open has started the worker, plan says where to begin, which way to go and how to
 * loop, while takeDue and waitFirst pop what was made and wake the worker to refill. Each frame's
 * seq counts from 0 within a plan, apart from its index in the movie, so loops and reversals still
 * give one rising order. One mutex guards the queue and plan, another the sound; the decoder,
 * cursor and batch belong to the worker once it runs.
 */
#include "ofVideoPlayback.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Frames decoded ahead of the one shown.
constexpr std::size_t kQueueLength = 4;
// Frames a backwards stretch keeps: the rest of a long group is decoded again for the next.
constexpr std::size_t kBatchLength = 8;
// Loops and seeks of one produce() before it gives up (a movie with no decodable frame left).
constexpr int kMaxDepth = 4;

} // namespace

namespace of {
namespace priv {

void FrameDeleter::operator()(AVFrame* frame) const {
    // Takes the address because av_frame_free also nulls the pointer; here that is only the local
    // copy.
    av_frame_free(&frame);
}

VideoPlayback::~VideoPlayback() {
    {
        // Set under the lock, so the worker cannot miss the wake between testing its condition and
        // going to sleep. The decoder holds the same flag, which makes a decode in progress give
        // up and keeps the join short.
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_all();
    // Not joinable when open was never called or failed.
    if (worker.joinable()) {
        worker.join();
    }
}

bool VideoPlayback::open(const std::string& path, PlanLoop startLoop, std::string& error) {
    // Before openFile, so that the flag already applies while the file is being opened.
    decoder.setStopFlag(&quit);
    decoder.setKeepAudio(true);
    if (!decoder.openFile(path, error)) {
        return false;
    }
    movie = decoder.info();
    knownTotal = movie.totalFrames;
    // A fresh decoder stands at frame 0, so the plan below starts without a seek.
    nextDecoded = 0;
    // Queued before the thread exists, so the worker finds a plan at its first wait.
    plan(0, 1, startLoop);
    worker = std::thread([this] { run(); });
    return true;
}

unsigned long long VideoPlayback::plan(int first, int planDirection, PlanLoop planLoop) {
    std::lock_guard<std::mutex> lock(mutex);
    planPending = true;
    pendingFirst = first;
    pendingDirection = planDirection < 0 ? -1 : 1;
    pendingLoop = planLoop;
    // A new number marks whatever the worker is decoding right now as stale; run compares it
    // before queueing the result.
    currentGeneration = ++pendingGeneration;
    queue.clear();
    planFinished = false;
    finishedSeq = -1;
    {
        // Taken inside mutex. The worker takes audioMutex only while it has mutex released, so the
        // two cannot deadlock.
        std::lock_guard<std::mutex> audioLock(audioMutex);
        audio.clear();
    }
    wake.notify_all();
    return currentGeneration;
}

unsigned long long VideoPlayback::generation() const {
    std::lock_guard<std::mutex> lock(mutex);
    return currentGeneration;
}

bool VideoPlayback::finished(long long& lastSeq) const {
    std::lock_guard<std::mutex> lock(mutex);
    lastSeq = finishedSeq;
    return planFinished && !planPending;
}

int VideoPlayback::totalFrames() const {
    std::lock_guard<std::mutex> lock(mutex);
    return knownTotal;
}

PlanFrame VideoPlayback::takeDue(long long seq) {
    PlanFrame due;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Late frames are skipped: with 3, 4, 5 and 6 queued and seq 5, frames 3 and 4 are
        // dropped, 5 is returned and 6 stays. With nothing due the result holds no frame.
        while (!queue.empty() && queue.front().seq <= seq) {
            due = std::move(queue.front());
            queue.pop_front();
        }
    }
    wake.notify_all();
    return due;
}

PlanFrame VideoPlayback::waitFirst(double seconds) {
    PlanFrame first;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A pending plan has not been picked up yet, so its state says nothing about the first
        // frame. A timeout, or a plan that ended without a frame, returns an empty result.
        ready.wait_for(lock, std::chrono::duration<double>(seconds),
                       [&] { return !planPending && (!queue.empty() || planFinished); });
        if (!queue.empty()) {
            first = std::move(queue.front());
            queue.pop_front();
        }
    }
    wake.notify_all();
    return first;
}

void VideoPlayback::run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        wake.wait(lock,
                  [&] { return quit || planPending || (!planFinished && queue.size() < kQueueLength); });
        if (quit) {
            break;
        }
        if (planPending) {
            planPending = false;
            workGeneration = pendingGeneration;
            cursor = pendingFirst;
            direction = pendingDirection;
            loop = pendingLoop;
            nextSeq = 0;
            batch.clear();
            // Going on from where the decoder stands needs no seek: after frame 5 a forward plan
            // from 6 just decodes on. Backwards, produceBackward does its own seeking.
            seekNeeded = direction > 0 && cursor != nextDecoded;
        }
        const unsigned long long generationWorked = workGeneration;
        // Decoding runs unlocked so that callers can take frames or make a new plan meanwhile.
        lock.unlock();
        PlanFrame frame;
        const bool produced = produce(frame);
        const int total = decoder.info().totalFrames;
        std::vector<float>& decodedAudio = decoder.audio();
        if (!decodedAudio.empty()) {
            // Backwards there is no sound to play.
            if (direction > 0 && movie.audioChannels > 0) {
                AudioChunk chunk;
                chunk.start = decoder.audioStart();
                chunk.samples.swap(decodedAudio);
                std::lock_guard<std::mutex> audioLock(audioMutex);
                audio.push_back(std::move(chunk));
            }
            decodedAudio.clear();
        }
        lock.lock();
        // The decoder corrects its total when it reaches the end, so the count is published again
        // after each step.
        knownTotal = total;
        // A plan arrived during the decode: the frame belongs to the old one and is dropped.
        // nextDecoded still tells where the decoder stands, so the new plan's seek decision stays
        // right.
        if (planPending || generationWorked != currentGeneration) {
            continue;
        }
        if (produced) {
            queue.push_back(std::move(frame));
        } else {
            // The plan's last frame is known only once the next one fails.
            planFinished = true;
            // Stays -1 when the plan gave no frame at all.
            finishedSeq = nextSeq - 1;
        }
        ready.notify_all();
    }
}

// Fills out with silence, then copies in the part of each chunk that overlaps the span; out must
// hold frames times channels floats. At 48000 Hz, a chunk starting at 10.5 read from 10.0 has
// offset 24000, so its first sample lands half a second in. Chunks stay stored until dropped.
void VideoPlayback::readAudio(double seconds, float* out, std::size_t frames, float gain) {
    const int channels = std::max(movie.audioChannels, 1);
    const double rate = std::max(movie.audioRate, 1);
    std::fill(out, out + frames * static_cast<std::size_t>(channels), 0.f);
    std::lock_guard<std::mutex> lock(audioMutex);
    for (const AudioChunk& chunk : audio) {
        const std::size_t chunkFrames = chunk.samples.size() / static_cast<std::size_t>(channels);
        // Where the chunk lies against the frames asked for, in frames of the track.
        const long long offset = std::llround((chunk.start - seconds) * rate);
        for (std::size_t i = 0; i < chunkFrames; ++i) {
            const long long at = offset + static_cast<long long>(i);
            if (at < 0) {
                continue;
            }
            if (at >= static_cast<long long>(frames)) {
                break;
            }
            for (int c = 0; c < channels; ++c) {
                out[static_cast<std::size_t>(at) * channels + c] = chunk.samples[i * channels + c] * gain;
            }
        }
    }
}

void VideoPlayback::dropAudioOutside(double seconds) {
    const int channels = std::max(movie.audioChannels, 1);
    const double rate = std::max(movie.audioRate, 1);
    // Played, or so far ahead that it is from before a loop went round: the worker decodes a
    // few frames ahead, and files interleave their audio within a second or two.
    audio.erase(std::remove_if(audio.begin(), audio.end(),
                               [&](const AudioChunk& chunk) {
                                   const double end =
                                       chunk.start +
                                       static_cast<double>(chunk.samples.size() / channels) / rate;
                                   return end <= seconds || chunk.start > seconds + 3.0;
                               }),
                audio.end());
}

void VideoPlayback::dropAudioBefore(double seconds) {
    std::lock_guard<std::mutex> lock(audioMutex);
    dropAudioOutside(seconds);
}

bool VideoPlayback::produce(PlanFrame& out) {
    return direction > 0 ? produceForward(out, 0) : produceBackward(out, 0);
}

bool VideoPlayback::produceForward(PlanFrame& out, int depth) {
    if (depth > kMaxDepth || quit) {
        return false;
    }
    bool positioned = true;
    if (seekNeeded) {
        seekNeeded = false;
        positioned = decoder.seekTo(cursor);
    }
    FramePtr frame(av_frame_alloc());
    int index = 0;
    if (frame && positioned && decoder.decodeNext(frame.get(), index)) {
        nextDecoded = index + 1;
        // Follows the index actually decoded instead of counting up, since numbers come from
        // timestamps and can have gaps.
        cursor = index + 1;
        lastKnown = std::max(lastKnown, index);
        out.frame = std::move(frame);
        out.index = index;
        out.seq = nextSeq++;
        return true;
    }
    // The decoder's position no longer counts as known, so the next forward plan seeks.
    nextDecoded = -1;
    if (decoder.lastFrame() >= 0) {
        lastKnown = decoder.lastFrame();
    }
    // The end: what follows depends on the loop.
    switch (loop) {
    case PlanLoop::none:
        return false;
    case PlanLoop::normal:
        cursor = 0;
        seekNeeded = true;
        return produceForward(out, depth + 1);
    case PlanLoop::palindrome:
        // A single frame has nothing to turn back to.
        if (lastKnown <= 0) {
            return false;
        }
        direction = -1;
        // The last frame was just given, so the way back starts one before it: five frames run 0 1
        // 2 3 4 3 2 1 0 1.
        cursor = lastKnown - 1;
        batch.clear();
        return produceBackward(out, depth + 1);
    }
    return false;
}

bool VideoPlayback::produceBackward(PlanFrame& out, int depth) {
    if (depth > kMaxDepth || quit) {
        return false;
    }
    if (batch.empty()) {
        if (cursor < 0) {
            switch (loop) {
            case PlanLoop::none:
                return false;
            case PlanLoop::normal:
                // The movie's last frame: where the end was reached, else as its header says (the
                // frames decoded so far may not have reached it).
                cursor = decoder.lastFrame() >= 0 ? decoder.lastFrame()
                                                  : std::max(decoder.info().totalFrames - 1, 0);
                break;
            case PlanLoop::palindrome:
                direction = 1;
                // Frame 0 was just shown, so the way forward starts at 1.
                cursor = 1;
                seekNeeded = true;
                return produceForward(out, depth + 1);
            }
        }
        // The stretch from the keyframe before the cursor up to it, its last frames kept.
        if (decoder.seekTo(cursor)) {
            while (true) {
                FramePtr frame(av_frame_alloc());
                int index = 0;
                if (!frame || !decoder.decodeNext(frame.get(), index) || index > cursor) {
                    break;
                }
                PlanFrame kept;
                kept.frame = std::move(frame);
                kept.index = index;
                batch.push_back(std::move(kept));
                if (batch.size() > kBatchLength) {
                    batch.pop_front();
                }
                if (index == cursor) {
                    break;
                }
            }
        }
        nextDecoded = -1;
        // If the header promises 100 frames but the last real one is 89, a start at 99 finds
        // nothing, and the retry starts at 89.
        if (batch.empty()) {
            // Past the real end (a truncated file): from its last frame.
            if (decoder.lastFrame() >= 0 && cursor > decoder.lastFrame()) {
                lastKnown = decoder.lastFrame();
                cursor = lastKnown;
                return produceBackward(out, depth + 1);
            }
            return false;
        }
        // The next stretch ends just before this one: a batch of 5 to 12 leaves the cursor at 4. A
        // batch that begins at frame 0 leaves -1, which brings in the loop rule once the batch is
        // used up.
        cursor = batch.front().index - 1;
    }
    // Decoded in rising order, handed out from the back, so the indices fall.
    out = std::move(batch.back());
    batch.pop_back();
    out.seq = nextSeq++;
    return true;
}

} // namespace priv
} // namespace of
