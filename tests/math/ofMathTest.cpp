/*
 * Checks the math helpers: random draws, clamping, mapping, wrapping, angles, powers of two, float
 * truncation and distances. The random tests share one process-wide generator, the C library's, so
 * each seeds it before comparing sequences and the order of calls after a seed matters. Replaying
 * a seed and drawing again is the main technique, while of::priv::randomFromDraw turns a chosen
 * raw draw into a result without any seed. Most other tests walk a table of inputs and expected
 * values, with exact comparison where rounding is part of the contract and EXPECT_FLOAT_EQ where
 * it isn't.
 */
#include "ofGlibcRandom.h"
#include "ofMath.h"
#include "ofTestLogChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

TEST(ofRandomTest, ResultsAtTheGeneratorExtremes) {
    struct Row {
        const char* name;
        int draw;
        float x, y;
        float expected;
    };
    // Floats just below 10 are 2^-20 apart, so this is the largest result a half-open range ending
    // at 10 may give.
    const float belowTen = std::nextafter(10.0f, 0.0f);
    const Row rows[] = {
        // rand()'s maximum converts to 2^31, so steps 3-5 reach hi and only the final scaling keeps it below.
        {"largest draw stays below hi", RAND_MAX, 0.0f, 10.0f, belowTen},
        {"swapped bounds, largest draw", RAND_MAX, 10.0f, 0.0f, belowTen},
        {"smallest draw is lo", 0, 0.0f, 10.0f, 0.0f},
        {"positive lo is lifted back to lo", 0, 2.0f, 3.0f, 2.0f},
        {"empty positive range", 12345, 5.0f, 5.0f, 5.0f},
        {"empty negative range moves toward zero", 12345, -5.0f, -5.0f, -4.9999995f},
        {"negative range can pass hi", RAND_MAX, -10.0f, -5.0f, -5.0f * (1.0f - 0x1p-23f)},
    };
    // Exact comparison is intended, since the rows differ from their bounds by a single float
    // step. For -5..-5, -5 * (1 - 2^-23) is 1.25 steps of 2^-21 above -5 and rounds to one step,
    // -4.9999995.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(of::priv::randomFromDraw(row.draw, row.x, row.y), row.expected);
    }
    // The final scaling pulls toward zero, which for a negative range means upward past hi. The
    // overshoot is bounded by 2^-23 of hi's magnitude.
    EXPECT_GT(of::priv::randomFromDraw(RAND_MAX, -10.0f, -5.0f), -5.0f);
    EXPECT_LE(of::priv::randomFromDraw(RAND_MAX, -10.0f, -5.0f), -5.0f + 5.0f * 0x1p-23f);
}

TEST(ofRandomTest, DrawsStayInHalfOpenRangeForEitherBoundOrder) {
    ofSeedRandom(7u);
    std::vector<float> forward;
    for (int i = 0; i < 20000; ++i) {
        forward.push_back(ofRandom(0.0f, 10.0f));
    }
    // Reseeding replays the same raw draws, so the swapped-bounds pass can be compared with the
    // forward one draw by draw.
    ofSeedRandom(7u);
    for (int i = 0; i < 20000; ++i) {
        const float swapped = ofRandom(10.0f, 0.0f);
        ASSERT_EQ(swapped, forward[static_cast<std::size_t>(i)]) << "draw " << i;
        ASSERT_GE(swapped, 0.0f);
        ASSERT_LT(swapped, 10.0f);
    }
    // With equal bounds the result doesn't depend on the draw, so these two need no particular
    // seed.
    EXPECT_EQ(ofRandom(5.0f, 5.0f), 5.0f);
    EXPECT_EQ(ofRandom(-5.0f, -5.0f), -4.9999995f);
}

TEST(ofRandomTest, SeedMixesTheWallClockWithTheProcessId) {
    timeval before{};
    timeval after{};
    // The seed can't be read back, so the test brackets the call between two clock readings and
    // searches for a seed that reproduces the first draw.
    gettimeofday(&before, nullptr);
    ofSeedRandom();
    const int first = std::rand();
    gettimeofday(&after, nullptr);

    // Some microsecond between the two readings gave the seed.
    const auto pid = static_cast<std::uint32_t>(getpid());
    bool matched = false;
    // The end is inclusive because both readings can fall in the same microsecond. The search
    // stops at the first match.
    for (timeval t = before; !matched && timercmp(&t, &after, <=);) {
        std::srand(static_cast<std::uint32_t>(t.tv_usec) ^ static_cast<std::uint32_t>(t.tv_sec) ^ pid);
        matched = std::rand() == first;
        // Carry into the seconds, so that 999999 is followed by 0 of the next second and timercmp
        // keeps comparing valid times.
        if (++t.tv_usec == 1000000) {
            t.tv_usec = 0;
            ++t.tv_sec;
        }
    }
    EXPECT_TRUE(matched);
}

TEST(ofRandomTest, SameSeedRepeatsTheSequence) {
    ofSeedRandom(1234u);
    const float a = ofRandom(0.0f, 1024.0f);
    const float b = ofRandom(-2.0f, 2.0f);
    ofSeedRandom(1234u);
    EXPECT_EQ(ofRandom(0.0f, 1024.0f), a);
    EXPECT_EQ(ofRandom(-2.0f, 2.0f), b);
}

// ofRandom is the C library's generator: the sketch's srand() steers it, its own rand()
// calls take their turns in the same sequence, and ofSeedRandom(seed) is srand(seed).
TEST(ofRandomTest, SharesTheCLibrarysGeneratorWithTheSketch) {
    // The four calls alternate raw and scaled draws, which shows that ofRandom takes exactly one
    // rand() value per call: a different number would shift the third and fourth values.
    std::srand(42u);
    const int before = std::rand();
    const float drawn = ofRandom(0.0f, 100.0f);
    const int after = std::rand();
    const float drawnAgain = ofRandom(-1.0f, 1.0f);

    // Replay with rand() alone and scale the second and fourth values by hand. Equality here ties
    // ofRandom to randomFromDraw over the same draw.
    std::srand(42u);
    EXPECT_EQ(std::rand(), before);
    EXPECT_EQ(of::priv::randomFromDraw(std::rand(), 0.0f, 100.0f), drawn);
    EXPECT_EQ(std::rand(), after);
    EXPECT_EQ(of::priv::randomFromDraw(std::rand(), -1.0f, 1.0f), drawnAgain);

    ofSeedRandom(42u);
    EXPECT_EQ(std::rand(), before);
}

// The browser build's rand() (math/web/) must draw what the desktop's does, so that one
// seed gives one sketch on both.
TEST(ofRandomTest, CarriedGeneratorDrawsTheDesktopSequenceForEverySeed) {
    // The seeds cover zero, which glibc treats as 1, and values on both sides of the sign bit. The
    // comparison presumes that the test itself runs on glibc.
    for (unsigned seed : {0u, 1u, 7u, 1234u, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        of::priv::ofGlibcRandom carried;
        carried.seed(seed);
        std::srand(seed);
        // A thousand draws go far beyond glibc's 31-word state, so errors in the feedback step
        // show up as well as errors in seeding.
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(carried.draw(), std::rand()) << "draw " << i;
        }
    }
}

// The order of the two tests matters only when min exceeds max: 0 with bounds 1 and -1 is both
// below min and above max, and the result 1 shows that min wins.
TEST(ofMathTest, ClampTestsTheLowerBoundFirst) {
    struct Row {
        float value, min, max, expected;
    };
    const Row rows[] = {
        {-1, 0, 1, 0},
        {2, 0, 1, 1},
        {0.5f, 0, 1, 0.5f},
        {0, 0, 1, 0},
        {1, 0, 1, 1},
        // Inverted bounds: below min gives min, anything else gives max.
        {0, 1, -1, 1},
        {5, 1, -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " in " << row.min << ".." << row.max);
        EXPECT_EQ(ofClamp(row.value, row.min, row.max), row.expected);
    }
}

TEST(ofMathTest, MapRemapsAndClampsInEitherDirection) {
    struct Row {
        float value, inMin, inMax, outMin, outMax;
        bool clamp;
        float expected;
    };
    // Unclamped values extrapolate, so 15 from 0..10 gives 150. With output 100..0 the same input
    // gives -50, and clamping must stop it at 0 although the output bounds are reversed. An input
    // range of zero or almost zero width returns outMin: dividing by 1e-7 would give about 6e7
    // instead of 7.
    const Row rows[] = {
        {5, 0, 10, 0, 100, false, 50},   {15, 0, 10, 0, 100, false, 150}, {15, 0, 10, 0, 100, true, 100},
        {-5, 0, 10, 0, 100, true, 0},    {15, 0, 10, 100, 0, true, 0},    {-5, 0, 10, 100, 0, true, 100},
        {2.5f, 0, 10, 100, 0, true, 75}, {3, 2, 2, 7, 9, false, 7},       {3, 0, 1e-7f, 7, 9, false, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " from " << row.inMin << ".." << row.inMax << " to "
                                        << row.outMin << ".." << row.outMax << (row.clamp ? " clamped" : ""));
        EXPECT_FLOAT_EQ(ofMap(row.value, row.inMin, row.inMax, row.outMin, row.outMax, row.clamp),
                        row.expected);
    }
}

TEST(ofMathTest, WrapFoldsIntoTheRange) {
    struct Row {
        float value, from, to, expected;
    };
    // The upper end is excluded, so 360 becomes 0, and reversed bounds behave as if sorted. For
    // 7.5 in 2..4, the offset 5.5 leaves 1.5 after removing whole widths of 2, giving 3.5. An
    // empty range returns its bound.
    const Row rows[] = {
        {370, 0, 360, 10}, {-10, 0, 360, 350}, {360, 0, 360, 0},   {0, 0, 360, 0},
        {370, 360, 0, 10}, {5, 3, 3, 3},       {7.5f, 2, 4, 3.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " into " << row.from << ".." << row.to);
        EXPECT_FLOAT_EQ(ofWrap(row.value, row.from, row.to), row.expected);
    }
}

TEST(ofMathTest, DegToRadRoundsTheDoubleProduct) {
    // Exact equality requires the product to be formed in double and rounded to float once. The
    // round trip below rounds twice, so it gets the usual few-ulp tolerance.
    EXPECT_EQ(ofDegToRad(180.0f), static_cast<float>(3.14159265358979323846));
    EXPECT_EQ(ofDegToRad(90.0f), static_cast<float>(3.14159265358979323846 / 2.0));
    EXPECT_EQ(ofDegToRad(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ofRadToDeg(ofDegToRad(37.0f)), 37.0f);
}

TEST(ofMathTest, NextPow2) {
    struct Row {
        int a, expected;
    };
    // Zero and negative input give 1, and an exact power is returned unchanged. 1 << 30 is the
    // largest power an int can hold and must still pass without a warning.
    const Row rows[] = {{-7, 1},           {0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {1000, 1024},
                        {1 << 30, 1 << 30}};
    ofTestLogCapture log;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.a);
        EXPECT_EQ(ofNextPow2(row.a), row.expected);
    }
    EXPECT_TRUE(log.empty());
}

TEST(ofMathTest, NextPow2BeyondIntRangeWarnsInsteadOfOverflowing) {
    ofTestLogCapture log;
    // The next power would be 2^31, which doesn't fit an int. The result is then smaller than the
    // argument, so a caller can't rely on it being at least as large.
    EXPECT_EQ(ofNextPow2((1 << 30) + 1), 1 << 30);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[warning] ofMath: ofNextPow2(): 1073741825 has no power of two "
                                        "in int range, returning 1073741824"}));
}

TEST(ofMathTest, TruncateToIntIsACastWhereACastIsDefinedAndSaturatesElsewhere) {
    const float inf = std::numeric_limits<float>::infinity();
    const int maxInt = std::numeric_limits<int>::max();
    const int minInt = std::numeric_limits<int>::min();
    // Converting a float outside int's range is undefined behaviour in C++, so the rows sit right
    // at the edges. Floats are 128 apart just below 2^31 and 256 apart just beyond it, and NaN has
    // no nearest int and maps to 0.
    const struct {
        float in;
        int out;
    } rows[] = {
        {1.9f, 1},
        {-1.9f, -1},
        {-0.5f, 0},
        {2147483520.f, 2147483520}, // the largest float below 2^31
        {2147483648.f, maxInt},
        {-2147483648.f, minInt}, // -2^31 itself fits
        {-2147483904.f, minInt}, // the next float below it does not
        {inf, maxInt},
        {-inf, minInt},
        {std::nanf(""), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(of::priv::truncateToInt(row.in), row.out);
    }
}

TEST(ofMathTest, LerpDistanceAndRange) {
    EXPECT_FLOAT_EQ(ofLerp(10, 20, 0.25f), 12.5f);
    // Lerp extrapolates: an amount of 1.5 goes half the span past the end, to 25.
    EXPECT_FLOAT_EQ(ofLerp(10, 20, 1.5f), 25);
    EXPECT_FLOAT_EQ(ofDist(1, 2, 4, 6), 5);
    EXPECT_FLOAT_EQ(ofDist(0, 0, 0, 2, 3, 6), 7);
    EXPECT_FLOAT_EQ(ofDistSquared(1, 2, 4, 6), 25);
    EXPECT_FLOAT_EQ(ofDistSquared(0, 0, 0, 2, 3, 6), 49);
    // Both ends count as inside and the bounds may come in either order. NaN is never in range.
    const struct {
        float v, a, b;
        bool in;
    } cases[] = {{5, 0, 10, true},   {0, 0, 10, true},   {10, 10, 0, true},
                 {-1, 10, 0, false}, {11, 0, 10, false}, {std::nanf(""), 0, 10, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ofInRange(c.v, c.a, c.b), c.in) << c.v << " in " << c.a << ", " << c.b;
    }
}

TEST(ofRandomTest, UnitAndGaussianDrawsComeFromTheSeededGenerator) {
    ofSeedRandom(1234);
    // Stored in triples, so round i of the replay finds its values at 3 * i, 3 * i + 1 and 3 * i +
    // 2. The replay has to make the calls in the same order.
    std::vector<float> first;
    for (int i = 0; i < 4; ++i) {
        first.push_back(ofRandomf());
        first.push_back(ofRandomuf());
        first.push_back(ofRandomGaussian(5.f, 2.f));
    }
    ofSeedRandom(1234);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ofRandomf(), first[3 * i]);
        EXPECT_EQ(ofRandomuf(), first[3 * i + 1]);
        EXPECT_EQ(ofRandomGaussian(5.f, 2.f), first[3 * i + 2]);
    }
    // The same draws as ofRandom's: one seed steers all of them.
    ofSeedRandom(99);
    const float viaRandom = ofRandom(-1.f, 1.f);
    ofSeedRandom(99);
    EXPECT_EQ(ofRandomf(), viaRandom);

    // A fixed seed makes the statistics below repeatable from run to run.
    ofSeedRandom(7);
    double sum = 0;
    double squares = 0;
    float lowest = 1;
    float highest = -1;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float u = ofRandomuf();
        const float f = ofRandomf();
        ASSERT_GE(u, 0.f);
        ASSERT_LT(u, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LT(f, 1.f);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
        const float g = ofRandomGaussian(10.f, 3.f);
        ASSERT_TRUE(std::isfinite(g));
        sum += g;
        squares += static_cast<double>(g) * g;
    }
    // About 100 of the 20000 draws should fall within 0.01 of each end, so missing either end
    // means that the range is not covered.
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 0.99f);
    const double mean = sum / n;
    // Variance is the mean square less the squared mean, here about 109 - 100 = 9. The standard
    // error of the mean is 3 / sqrt(20000), about 0.02, so a tolerance of 0.1 leaves ample room.
    const double deviation = std::sqrt(squares / n - mean * mean);
    EXPECT_NEAR(mean, 10.0, 0.1);
    EXPECT_NEAR(deviation, 3.0, 0.1);
}

// The constants are checked against each other through PI, within float rounding.
TEST(ofMathTest, AngleConstants) {
    EXPECT_FLOAT_EQ(TWO_PI, 2 * PI);
    EXPECT_FLOAT_EQ(HALF_PI, PI / 2);
    EXPECT_FLOAT_EQ(180.f * DEG_TO_RAD, PI);
    EXPECT_FLOAT_EQ(PI * RAD_TO_DEG, 180.f);
    EXPECT_FLOAT_EQ(std::sin(HALF_PI), 1.f);
}
