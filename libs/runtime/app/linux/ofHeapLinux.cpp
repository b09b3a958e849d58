#include "ofHeapLinux.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "ofLog.h"

namespace {

const char* const moduleName = "ofHeapLinux";

// Freed memory at the top of the heap beyond this goes back to the system;
// each growth of the heap asks for this much more than it needs. The smallest
// pair that kept 100 000 batched triangles a frame from trimming
// (bench/scenes): 16 MiB of threshold still trimmed every frame.
constexpr int trimThreshold = 64 << 20;
constexpr int topPad = 4 << 20;

} // namespace

void of::priv::keepHeapForFramesLinux() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "malloc") != nullptr) {
        ofLogVerbose(moduleName) << "keepHeapForFramesLinux(): GLIBC_TUNABLES=\"" << tunables
                                 << "\" sets the heap, left to it";
        return;
    }
    if (mallopt(M_TRIM_THRESHOLD, trimThreshold) != 1 || mallopt(M_TOP_PAD, topPad) != 1) {
        // Verbose: an allocator that stands in for the C library's (a sanitizer's) refuses it,
        // and nothing is lost but speed.
        ofLogVerbose(moduleName) << "keepHeapForFramesLinux(): mallopt refused a trim threshold of "
                                 << trimThreshold << " or a top pad of " << topPad
                                 << " bytes, the heap keeps the C library's defaults";
    }
}
