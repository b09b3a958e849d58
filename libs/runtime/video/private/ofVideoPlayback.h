#pragma once

// The player's worker: decodes a movie ahead in the order it is to be shown (a plan: a first
// frame, a direction and a loop type), numbering the frames of that order 0, 1, 2, ... Playing
// forwards it decodes straight on; backwards it decodes each stretch from the keyframe before
// it and hands the frames out last first. The main thread takes them from a short queue.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofMovieDecoder.h"

struct AVFrame;

namespace of {
namespace priv {

struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct PlanFrame {
    FramePtr frame;
    int index = 0;
    long long seq = 0;
};

enum class PlanLoop { none, normal, palindrome };

class VideoPlayback {
public:
    VideoPlayback() = default;
    ~VideoPlayback();
    VideoPlayback(const VideoPlayback&) = delete;
    VideoPlayback& operator=(const VideoPlayback&) = delete;

    // Opens and starts the worker on a plan from frame 0 forwards.
    bool open(const std::string& path, PlanLoop loop, std::string& error);
    const MovieInfo& info() const { return movie; }
    // The main thread's, for the frames it takes.
    FrameConverter& converter() { return frameConverter; }

    // A new plan; returns its generation. Frames of older plans are dropped.
    unsigned long long plan(int first, int direction, PlanLoop loop);
    // The newest frame of the current plan with a place <= `seq`, dropping older ones; null
    // when none is ready.
    PlanFrame takeDue(long long seq);
    // Waits (at most `seconds`) for the plan's first frame and takes it.
    PlanFrame waitFirst(double seconds);
    unsigned long long generation() const;
    // The plan ended (not looping, or nothing more decodes), after the frame of place `seq`.
    bool finished(long long& lastSeq) const;
    int totalFrames() const;

    // Audio of forward plans, in movie time: the worker appends what it decoded with the
    // frames; `read` copies `frames` frames from `seconds` on (silence where there is none),
    // for any number of readers on any thread; the main thread drops what the picture passed.
    void readAudio(double seconds, float* out, std::size_t frames, float gain);
    // Drops audio ending before `seconds`, and audio from before a loop went round.
    void dropAudioBefore(double seconds);

private:
    void run();
    bool produce(PlanFrame& out);
    bool produceForward(PlanFrame& out, int depth);
    bool produceBackward(PlanFrame& out, int depth);
    // Under audioMutex.
    void dropAudioOutside(double seconds);

    MovieDecoder decoder;
    MovieInfo movie;
    FrameConverter frameConverter;
    std::thread worker;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ready;
    std::atomic<bool> quit{false};

    // Shared, under the mutex.
    std::deque<PlanFrame> queue;
    bool planPending = false;
    int pendingFirst = 0;
    int pendingDirection = 1;
    PlanLoop pendingLoop = PlanLoop::normal;
    unsigned long long pendingGeneration = 0;
    unsigned long long currentGeneration = 0;
    bool planFinished = false;
    long long finishedSeq = -1;
    int knownTotal = 0;

    struct AudioChunk {
        double start = 0;
        std::vector<float> samples;
    };
    mutable std::mutex audioMutex;
    std::deque<AudioChunk> audio;

    // The worker's own.
    unsigned long long workGeneration = 0;
    int cursor = 0;
    int direction = 1;
    PlanLoop loop = PlanLoop::normal;
    long long nextSeq = 0;
    int nextDecoded = 0;
    bool seekNeeded = false;
    int lastKnown = -1;
    std::deque<PlanFrame> batch;
};

} // namespace priv
} // namespace of
