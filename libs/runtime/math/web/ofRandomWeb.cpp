// The browser build's rand() and srand(), in place of its C library's: the desktop's
// sequence, so a seeded sketch draws the same picture in both. The linker takes these
// before the C library's, for the runtime's ofRandom and for a sketch's own calls.

#include <cstdint>

#include "ofGlibcRandom.h"

namespace {

of::priv::ofGlibcRandom& generator() {
    static of::priv::ofGlibcRandom sequence;
    return sequence;
}

} // namespace

extern "C" {

int rand() {
    return generator().draw();
}

void srand(unsigned int seed) {
    generator().seed(static_cast<std::uint32_t>(seed));
}

} // extern "C"
