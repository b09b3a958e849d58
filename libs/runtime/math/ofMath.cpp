/*
 * Draws random floats from the C library's generator and provides stateless scalar helpers for
 * mapping, wrapping, distances and rounding to powers of two. Each random function ends in one
 * std::rand() draw, or two for the Gaussian, shaped by randomFromDraw. The generator's state is
 * the only state shared here, so seeding fixes the sequence for all of them, and an extra draw
 * anywhere shifts every later result.
 */
#include "ofMath.h"

#include "ofLog.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sys/time.h>
#include <unistd.h>

namespace {

const char* const moduleName = "ofMath";

} // namespace

void ofSeedRandom() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // The process id keeps two processes started at the same instant from sharing a seed.
    const auto seed = static_cast<std::uint32_t>(now.tv_usec) ^ static_cast<std::uint32_t>(now.tv_sec) ^
                      static_cast<std::uint32_t>(getpid());
    std::srand(seed);
}

void ofSeedRandom(unsigned int seed) {
    std::srand(seed);
}

// The C library's generator: a sketch's srand() steers ofRandom and its own rand() calls
// take turns with it (the browser build's rand() is the desktop's, math/web/).
float ofRandom(float x, float y) {
    return of::priv::randomFromDraw(std::rand(), x, y);
}

float of::priv::randomFromDraw(int draw, float x, float y) {
    // Every step is rounded to float, in this order; the results at the bounds depend on it.
    const float hi = x > y ? x : y;
    const float lo = x > y ? y : x;
    const float range = hi - lo;
    const float r = static_cast<float>(draw);
    float v = r * range;
    // Scales by 2^-31, the span of rand(). With bounds 2 and 4, a draw of 2^30 gives 2^31 above, 1
    // here, and just under 3 at the end.
    v = v * 0x1p-31f;
    v = v + lo;
    // rand() at its maximum rounds up to 2^31, which would reach hi; this pulls it back below.
    v = v * (1.0f - FLT_EPSILON);
    // The pull-back shrinks the whole value, not just the offset: a draw of 0 with lo = 5 lands
    // slightly below 5, and this returns 5.
    return v > lo ? v : lo;
}

float ofRandom(float max) {
    return ofRandom(0.0f, max);
}

float ofRandomf() {
    return ofRandom(-1.f, 1.f);
}

float ofRandomuf() {
    return ofRandom(0.f, 1.f);
}

float ofRandomGaussian(float mean, float deviation) {
    // 1 - u lies in (0, 1], where the logarithm is finite.
    const double u1 = 1.0 - static_cast<double>(ofRandomuf());
    const double u2 = static_cast<double>(ofRandomuf());
    // u1 sets the radius and u2 the angle. u1 is never below 2^-23, so results stay within about
    // 5.65 deviations of the mean.
    const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * of::priv::pi * u2);
    return static_cast<float>(mean + deviation * normal);
}

float ofClamp(float value, float min, float max) {
    if (min > value) {
        return min;
    }
    // A NaN value fails both tests and comes back as NaN.
    return max < value ? max : value;
}

float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax, bool clamp) {
    if (std::fabs(inputMin - inputMax) < FLT_EPSILON) {
        return outputMin;
    }
    const float t = (value - inputMin) / (inputMax - inputMin);
    const float out = (outputMax - outputMin) * t + outputMin;
    if (clamp) {
        // With a falling output range the bounds swap roles: mapping -5 from 0..10 to 100..0 gives
        // 150, which is clamped to outputMin, 100.
        if (outputMax < outputMin) {
            if (out < outputMax) {
                return outputMax;
            }
            if (out > outputMin) {
                return outputMin;
            }
        } else {
            if (out > outputMax) {
                return outputMax;
            }
            if (out < outputMin) {
                return outputMin;
            }
        }
    }
    return out;
}

float ofWrap(float value, float from, float to) {
    const float lo = from > to ? to : from;
    const float hi = from > to ? from : to;
    const float cycle = hi - lo;
    if (cycle == 0.0f) {
        return hi;
    }
    // floor rather than truncation keeps values below lo correct: -1 in 0..10 gives floor(-0.1) =
    // -1, hence 9. A value equal to hi wraps to lo.
    return value - std::floor((value - lo) / cycle) * cycle;
}

float ofDegToRad(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * (of::priv::pi / 180.0));
}

float ofRadToDeg(float radians) {
    return static_cast<float>(static_cast<double>(radians) * (180.0 / of::priv::pi));
}

int ofNextPow2(int a) {
    constexpr int largest = 1 << 30;
    if (a > largest) {
        // Doubling further would overflow int.
        ofLogWarning(moduleName) << "ofNextPow2(): " << a << " has no power of two in int range, returning "
                                 << largest;
        return largest;
    }
    int pow2 = 1;
    // The check above caps a at 2^30, so the doubling cannot overflow. For 5 it runs 1, 2, 4, 8.
    while (pow2 < a) {
        pow2 *= 2;
    }
    return pow2;
}

// NaN or beyond the int range.
int of::priv::truncateOutOfRange(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    // Assumes the caller has ruled out values in range, as truncateToInt does; even 5.0 would
    // saturate here. Infinities saturate by sign.
    return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

float ofLerp(float start, float stop, float amount) {
    return start + (stop - start) * amount;
}

float ofDist(float x1, float y1, float x2, float y2) {
    return std::sqrt(ofDistSquared(x1, y1, x2, y2));
}

float ofDist(float x1, float y1, float z1, float x2, float y2, float z2) {
    return std::sqrt(ofDistSquared(x1, y1, z1, x2, y2, z2));
}

float ofDistSquared(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    // Enough for comparing distances without a square root: (0, 0) to (3, 4) gives 25, to be held
    // against a squared radius.
    return dx * dx + dy * dy;
}

float ofDistSquared(float x1, float y1, float z1, float x2, float y2, float z2) {
    const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    return dx * dx + dy * dy + dz * dz;
}

bool ofInRange(float value, float a, float b) {
    // A NaN bound fails a <= b and then the second pair too, so the result is false.
    return a <= b ? (value >= a && value <= b) : (value >= b && value <= a);
}
