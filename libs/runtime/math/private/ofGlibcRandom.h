#pragma once

#include <cstdint>

// The desktop C library's rand(): its additive generator, step for step. The browser
// build's C library draws another sequence, so that build's rand() and srand() are this
// (math/web/ofRandomWeb.cpp) and one seed gives one sketch on both.

namespace of {
namespace priv {

class ofGlibcRandom {
public:
    ofGlibcRandom() { seed(1); }
    // srand(seed); 0 seeds as 1 does.
    void seed(std::uint32_t seed);
    // rand(): 0 to 2^31 - 1.
    int draw() { return static_cast<int>(step() >> 1); }

private:
    std::uint32_t step() {
        const std::uint32_t value = state[(next - 31) % 34] + state[(next - 3) % 34];
        state[next % 34] = value;
        // Kept within [34, 68), where both look-backs stay positive.
        next = next == 67 ? 34 : next + 1;
        return value;
    }

    std::uint32_t state[34] = {};
    unsigned next = 34;
};

} // namespace priv
} // namespace of
