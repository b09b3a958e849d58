#pragma once

// Random numbers on the C library generator, and small scalar helpers.

// Angles in radians: a full turn is TWO_PI.
constexpr float PI = 3.14159265358979323846f;
constexpr float TWO_PI = 6.28318530717958647693f;
constexpr float HALF_PI = 1.57079632679489661923f;
constexpr float DEG_TO_RAD = PI / 180.f;
constexpr float RAD_TO_DEG = 180.f / PI;

// Seeds the generator from the wall clock and the process id.
void ofSeedRandom();
// Fixed seed, for reproducible runs.
void ofSeedRandom(unsigned int seed);

// A float in [min(x, y), max(x, y)) for non-negative bounds; bounds may come in either order.
float ofRandom(float x, float y);
// Same as ofRandom(0, max).
float ofRandom(float max);
// ofRandom's generator too, so a seed fixes them: -1 to 1, and 0 to 1 (the upper bound excluded).
float ofRandomf();
float ofRandomuf();
// Normally distributed around mean (Box-Muller over two draws); a negative deviation mirrors
// the values round the mean as a positive one would.
float ofRandomGaussian(float mean = 0.f, float deviation = 1.f);

// The lower bound is tested first: with min > max, a value below min gives min, any other gives max.
float ofClamp(float value, float min, float max);

// Linear re-mapping; a degenerate input range gives outputMin.
float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp = false);

// Wraps value into [min(from, to), max(from, to)); an empty range gives its bound.
float ofWrap(float value, float from, float to);

float ofDegToRad(float degrees);

// start + (stop - start) * amount; amounts outside 0..1 extrapolate.
float ofLerp(float start, float stop, float amount);
float ofDist(float x1, float y1, float x2, float y2);
float ofDist(float x1, float y1, float z1, float x2, float y2, float z2);
float ofDistSquared(float x1, float y1, float x2, float y2);
float ofDistSquared(float x1, float y1, float z1, float x2, float y2, float z2);
// Within [min(a, b), max(a, b)], bounds included; NaN is in no range.
bool ofInRange(float value, float a, float b);
float ofRadToDeg(float radians);

// Smallest power of two not below a; 1 for a <= 1. Inputs above 2^30 give 2^30 with a warning.
int ofNextPow2(int a);

namespace of {
namespace priv {
constexpr double pi = 3.14159265358979323846;

// The steps of ofRandom for one draw of rand(), so the results at the generator's extremes can be checked.
float randomFromDraw(int draw, float x, float y);

// Truncates toward zero as a cast does, but stays defined where a cast is not:
// NaN gives 0 and values beyond the int range saturate.
// Inline for the values in range, which the renderer truncates several times a frame.
int truncateOutOfRange(double v);
inline int truncateToInt(double v) {
    if (v > -2147483649.0 && v < 2147483648.0) {
        return static_cast<int>(v);
    }
    return truncateOutOfRange(v);
}
// Every float is exact as a double.
inline int truncateToInt(float v) {
    return truncateToInt(static_cast<double>(v));
}
} // namespace priv
} // namespace of
