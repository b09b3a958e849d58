#include "ofGlibcRandom.h"

void of::priv::ofGlibcRandom::seed(std::uint32_t seed) {
    // A signed 32-bit word, as glibc keeps it: seeds from 2^31 up start negative.
    std::int64_t word = static_cast<std::int32_t>(seed == 0 ? 1 : seed);
    state[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < 31; ++i) {
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) {
            word += 2147483647;
        }
        state[i] = static_cast<std::uint32_t>(word);
    }
    for (int i = 31; i < 34; ++i) {
        state[i] = state[i - 31];
    }
    next = 34;
    // The first 310 values only stir the state.
    for (int i = 0; i < 310; ++i) {
        step();
    }
}
