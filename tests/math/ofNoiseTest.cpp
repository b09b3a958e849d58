#include <gtest/gtest.h>

#include <glm/gtc/noise.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "ofNoise.h"
#include "ofVec4f.h"

// Near the origin the field is the published mod-289 formulation's, computed here by GLM.
TEST(ofNoiseTest, MatchesPublishedReferenceNearOrigin) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> in(0.f, 95.f);
    // The reference strays a little past +-1, where ours is clamped.
    auto ref = [](float v) { return std::max(-1.f, std::min(1.f, v)); };
    double worst2 = 0, worst3 = 0, worst4 = 0;
    for (int i = 0; i < 20000; ++i) {
        const float x = in(gen), y = in(gen), z = in(gen), w = in(gen);
        worst2 =
            std::max(worst2, double(std::fabs(ofSignedNoise(x, y) - ref(glm::simplex(glm::vec2(x, y))))));
        worst3 = std::max(worst3,
                          double(std::fabs(ofSignedNoise(x, y, z) - ref(glm::simplex(glm::vec3(x, y, z))))));
        worst4 = std::max(
            worst4, double(std::fabs(ofSignedNoise(x, y, z, w) - ref(glm::simplex(glm::vec4(x, y, z, w))))));
    }
    EXPECT_LT(worst2, 1e-4);
    EXPECT_LT(worst3, 1e-4);
    EXPECT_LT(worst4, 1e-4);
    // One dimension is the 2D field along y = 0; ofNoise is the signed value moved onto 0..1.
    EXPECT_FLOAT_EQ(ofSignedNoise(3.7f), ofSignedNoise(3.7f, 0.f));
    EXPECT_FLOAT_EQ(ofNoise(1.5f, 2.5f, 3.5f), ofSignedNoise(1.5f, 2.5f, 3.5f) * 0.5f + 0.5f);
}

// Range, continuity over small steps and repeatability, far from the origin too.
TEST(ofNoiseTest, StaysInRangeAndIsContinuousEverywhere) {
    for (float base : {0.f, -1234.5f, 98765.f, -999999.f}) {
        SCOPED_TRACE(base);
        std::mt19937 gen(11);
        std::uniform_real_distribution<float> in(base, base + 500.f);
        float lo = 2, hi = -2;
        for (int i = 0; i < 4000; ++i) {
            const float x = in(gen), y = in(gen), z = in(gen), w = in(gen);
            const float step = 1e-3f * (1.f + std::fabs(base) * 1e-4f);
            const float v[3] = {ofSignedNoise(x, y), ofSignedNoise(x, y, z), ofSignedNoise(x, y, z, w)};
            const float n[3] = {ofSignedNoise(x + step, y), ofSignedNoise(x, y + step, z),
                                ofSignedNoise(x, y, z, w + step)};
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(v[k], -1.f);
                ASSERT_LE(v[k], 1.f);
                lo = std::min(lo, v[k]);
                hi = std::max(hi, v[k]);
                // The gradient of the field is bounded (a few units), so a small step moves it little.
                ASSERT_LT(std::fabs(v[k] - n[k]), 40.f * step) << k << " at " << x << ", " << y;
            }
            ASSERT_EQ(ofNoise(x, y, z), ofNoise(x, y, z));
            ASSERT_GE(ofNoise(x, y, z, w), 0.f);
            ASSERT_LE(ofNoise(x, y, z, w), 1.f);
        }
        // The field spans most of its range, not a flat patch.
        EXPECT_LT(lo, -0.6f);
        EXPECT_GT(hi, 0.6f);
    }
}

// The reference repeats every 289 lattice cells: in 3D, a shift of 144.5 along the diagonal.
// This field must not, in any block out to 1e6.
TEST(ofNoiseTest, HasNoPeriodOfTheReferenceRing) {
    const float shift = 144.5f;
    auto repeats = [shift](auto noise, float x, float y, float z) {
        return std::fabs(noise(x, y, z) - noise(x + shift, y + shift, z + shift)) < 1e-3f;
    };
    auto ours = [](float x, float y, float z) { return ofSignedNoise(x, y, z); };
    auto reference = [](float x, float y, float z) { return glm::simplex(glm::vec3(x, y, z)); };
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> in(-1e6f, 1e6f);
    int same = 0, referenceSame = 0;
    const int samples = 2000;
    for (int i = 0; i < samples; ++i) {
        // Quarter steps, so the shifted point is exact in float.
        const float x = std::floor(in(gen)) + 0.25f, y = std::floor(in(gen)) + 0.5f,
                    z = std::floor(in(gen)) + 0.75f;
        same += repeats(ours, x, y, z);
        referenceSame += repeats(reference, x / 1e4f, y / 1e4f, z / 1e4f);
    }
    EXPECT_LT(same, samples / 50);
    // The check can tell: the reference repeats.
    EXPECT_EQ(referenceSame, samples);
}

TEST(ofNoiseTest, NonFiniteInputGivesMiddleValue) {
    const float nan = std::nanf(""), inf = INFINITY;
    EXPECT_EQ(ofSignedNoise(nan), 0.f);
    EXPECT_EQ(ofSignedNoise(1.f, inf), 0.f);
    EXPECT_EQ(ofNoise(ofVec4f(0, 0, nan, 0)), 0.5f);
    EXPECT_FALSE(std::isnan(ofSignedNoise(3e38f, -3e38f, 1e30f)));
}
