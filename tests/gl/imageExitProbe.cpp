// Ends while asynchronous loads are still decoding: one into a global image and one into a
// function's static image, both destroyed after main returns. Prints how many were in flight.
// argv[1]: a PNG to load.
#include <cstdio>

#include "ofImage.h"

ofImage globalImage;

namespace {

ofImage& staticImage() {
    static ofImage image;
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    globalImage.loadAsync(argv[1]);
    staticImage().loadAsync(argv[1]);
    std::printf("in flight: %zu\n", of::priv::pendingImageLoads());
    return 0;
}
