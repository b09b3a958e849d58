// Writes the example's clip with the movie writer: clip.h's frames, as H.264 in an MP4.
#include <cstdio>

#include "clip.h"
#include "ofVideoWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.mp4\n", argv[0]);
        return 2;
    }
    ofVideoWriter writer;
    // A keyframe every 15 frames keeps scrubbing quick.
    if (!writer.open(argv[1], clip::width, clip::height, clip::fps)) {
        return 1;
    }
    for (int n = 0; n < clip::frames; ++n) {
        if (!writer.addFrame(clip::paintFrame(n))) {
            return 1;
        }
    }
    return writer.close() ? 0 : 1;
}
