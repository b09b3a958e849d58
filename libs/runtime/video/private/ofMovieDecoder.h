#pragma once

// One movie's demuxer and decoders, used from one thread at a time: the player's worker, the
// fuzz target. Reads a file or bytes in memory (through a custom AVIOContext), refuses a
// picture larger than the pixel limit before anything of that size is allocated, numbers the
// frames from 0 by their timestamps, and seeks exactly: seekTo(n) goes to the keyframe before
// frame n and decodes forward to it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ofPixels.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVIOContext;
struct SwsContext;
struct SwrContext;

namespace of {
namespace priv {

struct MovieInfo {
    int width = 0;
    int height = 0;
    double fps = 0;
    // Seconds; from the header, or the frame count over the rate.
    double duration = 0;
    // From the header until the end is reached, then the frames decoded.
    int totalFrames = 0;
    bool totalFramesExact = false;
    std::string codec;
    // The audio track's, 0 without one.
    int audioRate = 0;
    int audioChannels = 0;
};

// The libav error text of `code`.
std::string libavErrorText(int code);
// Keeps libav's own messages off stderr; every user of libav calls it first.
void quietLibav();

class MovieDecoder {
public:
    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // False with the reason in `error`: not readable, no video stream, no decoder for its
    // codec, a picture above the pixel limit, or no frame that decodes.
    bool openFile(const std::string& path, std::string& error);
    // The bytes must outlive the decoder.
    bool openMemory(const unsigned char* data, std::size_t size, std::string& error);
    void close();
    bool isOpen() const { return format != nullptr; }

    const MovieInfo& info() const { return movie; }

    // The next frame in decoding order into `frame` (its number in `index`); false at the end
    // of the stream or at the first error that ends it (a truncated file ends there).
    bool decodeNext(AVFrame* frame, int& index);
    // Positions so that the next decodeNext gives frame `target` (or the first one after it
    // that exists); false when nothing at or after it decodes.
    bool seekTo(int target);
    // The last frame's number once the end was reached, else -1.
    int lastFrame() const { return last; }

    // Reads and decoding give up (as at an error) after this instant, and when `stop` is set.
    void setDeadline(std::chrono::steady_clock::time_point when) { deadline = when; }
    void setStopFlag(const std::atomic<bool>* flag) { stop = flag; }
    // Decoder threads inside libavcodec; 1 for the fuzz target.
    void setDecoderThreads(int threads) { decoderThreads = threads; }

    // Audio decoded alongside the picture, as interleaved floats at the track's own rate and
    // channel count, appended as packets arrive; empty without an audio track.
    void setKeepAudio(bool keep) { keepAudio = keep; }
    std::vector<float>& audio() { return audioSamples; }
    // Seconds of the first sample in audio(), set at every seek.
    double audioStart() const { return audioStartSeconds; }

private:
    bool open(const char* url, std::string& error);
    bool openAudio();
    int indexOf(const AVFrame* frame);
    void decodeAudio(AVPacket* packet);
    bool interrupted() const;
    static int interruptCallback(void* opaque);
    static int readMemory(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence);

    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audioCodec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* audioFrame = nullptr;
    SwrContext* resampler = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    std::int64_t startPts = 0;
    bool startKnown = false;
    int lastIndex = -1;
    int last = -1;
    bool draining = false;
    bool ended = false;
    // A frame seekTo decoded to find its place, handed out by the next decodeNext.
    AVFrame* held = nullptr;
    int heldIndex = -1;
    MovieInfo movie;

    const unsigned char* memory = nullptr;
    std::size_t memorySize = 0;
    std::size_t memoryPos = 0;

    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* stop = nullptr;
    int decoderThreads = 0;
    bool keepAudio = false;
    std::vector<float> audioSamples;
    double audioStartSeconds = 0;
};

// Converts decoded frames to RGB pixels with swscale, straight into the pixels' own buffer.
class FrameConverter {
public:
    FrameConverter() = default;
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // False with the reason when the frame is above the pixel limit or cannot be converted;
    // the pixels are then left as they were. A size > 0 scales the frame to it.
    bool convert(const AVFrame* frame, ofPixels& pixels, std::string& error, int toWidth = 0,
                 int toHeight = 0);

private:
    SwsContext* context = nullptr;
};

// Frames written into pixels by every FrameConverter since the start: the copies made
// between a decoder and a texture.
std::uint64_t videoFrameCopies();

} // namespace priv
} // namespace of
