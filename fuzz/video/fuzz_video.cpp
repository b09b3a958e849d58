// libFuzzer entry for the movie demuxers and decoders, read from memory through the decoder's
// own AVIOContext: any bytes must give frames or an error, never a crash, undefined behaviour
// or a hang. Each input gets a time limit that reads and decoding check; then frames are
// decoded, converted to pixels and sought as the player does.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

#include "ofMovieDecoder.h"
#include "ofPixels.h"

namespace {
// FUZZ_VIDEO_DEADLINE_MS replays an input with a shorter limit, to reach the paths a limit cuts.
std::chrono::milliseconds deadline{2000};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Room for any test movie; far larger pictures only cost time decoding.
    ofSetMaxPixelBytes(std::size_t(16) << 20);
    if (const char* ms = std::getenv("FUZZ_VIDEO_DEADLINE_MS")) {
        deadline = std::chrono::milliseconds(std::atoi(ms));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    of::priv::MovieDecoder decoder;
    decoder.setDecoderThreads(1);
    decoder.setKeepAudio(true);
    decoder.setDeadline(std::chrono::steady_clock::now() + deadline);
    std::string error;
    if (!decoder.openMemory(data, size, error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    AVFrame* frame = av_frame_alloc();
    of::priv::FrameConverter converter;
    ofPixels pixels;
    int index = 0;
    int decoded = 0;
    int lastIndex = 0;
    while (decoded < 48 && decoder.decodeNext(frame, index)) {
        converter.convert(frame, pixels, error);
        lastIndex = index;
        ++decoded;
        if (decoder.audio().size() > (1u << 20)) {
            decoder.audio().clear();
        }
    }
    // Seeks as the player makes them: into the middle, back to the start, past the end.
    for (int target : {lastIndex / 2, 0, lastIndex + 5}) {
        if (decoder.seekTo(target) && decoder.decodeNext(frame, index)) {
            converter.convert(frame, pixels, error);
        }
    }
    av_frame_free(&frame);
    return 0;
}
