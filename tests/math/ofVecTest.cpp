/*
 * Fixes the memory layout of the vector types at compile time and their arithmetic at run time.
 * The layout matters because arrays of vectors are read as plain floats, which padding or
 * reordered members would break. The run-time tests favour the edge cases: zero vectors, zero
 * divisors and indices out of range all have defined results instead of NaN or a failure.
 */
#include "ofVec2f.h"
#include "ofVec3f.h"
#include "ofVec4f.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <vector>

static_assert(sizeof(ofVec3f) == 12 && alignof(ofVec3f) == alignof(float), "packed vertex of stride 12");
static_assert(offsetof(ofVec3f, x) == 0 && offsetof(ofVec3f, y) == 4 && offsetof(ofVec3f, z) == 8,
              "x, y, z order");
static_assert(std::is_trivially_copyable<ofVec3f>::value, "copied as raw memory into vertex arrays");
static_assert(std::is_trivially_copyable<ofVec4f>::value && sizeof(ofVec4f) == 16, "matrix row");
static_assert(std::is_trivially_copyable<ofVec2f>::value && sizeof(ofVec2f) == 8, "two floats");

TEST(ofVecTest, ArrayOfVec3fIsATightFloatArray) {
    std::vector<ofVec3f> vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // One pointer taken from the first element walks over all nine floats, across the borders
    // between elements.
    const float* raw = vertices.data()->getPtr();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(raw[i], float(i + 1));
}

TEST(ofVecTest, CrossProductIsRightHanded) {
    EXPECT_EQ(ofVec3f(1, 0, 0).getCrossed(ofVec3f(0, 1, 0)), ofVec3f(0, 0, 1));
    EXPECT_EQ(ofVec3f(0, 1, 0).getCrossed(ofVec3f(1, 0, 0)), ofVec3f(0, 0, -1));
    // 1 * 4 - 2 * 5 + 3 * 6 = 12.
    EXPECT_EQ(ofVec3f(1, 2, 3).dot(ofVec3f(4, -5, 6)), 12.f);
}

TEST(ofVecTest, NormalisingAZeroVectorKeepsItZero) {
    EXPECT_EQ(ofVec3f().getNormalized(), ofVec3f());
    EXPECT_EQ(ofVec4f().getNormalized(), ofVec4f());
    EXPECT_EQ(ofVec2f().getNormalized(), ofVec2f());
    EXPECT_TRUE(ofVec3f(3, 0, 4).getNormalized().match(ofVec3f(0.6f, 0, 0.8f)));
    EXPECT_FLOAT_EQ(ofVec3f(2, 3, 6).length(), 7.f);
}

TEST(ofVecTest, IndexOutOfRangeReadsTheFirstComponent) {
    ofVec3f v(1, 2, 3);
    EXPECT_EQ(v[2], 3.f);
    EXPECT_EQ(v[5], 1.f);
    ofVec4f w(1, 2, 3, 4);
    EXPECT_EQ(w[3], 4.f);
    EXPECT_EQ(w[-1], 1.f);
}

TEST(ofVecTest, DivisionByZeroLeavesTheComponent) {
    EXPECT_EQ(ofVec3f(2, 4, 6) / 0.f, ofVec3f(2, 4, 6));
    // Each component is divided by its own divisor: 2 / 2 = 1, 4 is kept, 6 / 3 = 2.
    EXPECT_EQ(ofVec3f(2, 4, 6) / ofVec3f(2, 0, 3), ofVec3f(1, 4, 2));
}

TEST(ofVecTest, LimitHeadingAngleAndRotation) {
    // The limit only shortens: a length of 5 is under 10 and stays, while a limit of 1 scales it
    // to (0.6, 0.8).
    EXPECT_EQ(ofVec2f(3, 4).getLimited(10), ofVec2f(3, 4));
    EXPECT_TRUE(ofVec2f(3, 4).getLimited(1).match(ofVec2f(0.6f, 0.8f)));
    EXPECT_EQ(ofVec2f().getLimited(1), ofVec2f());
    EXPECT_TRUE(ofVec3f(0, 0, 5).limit(2).match(ofVec3f(0, 0, 2)));
    EXPECT_FLOAT_EQ(ofVec2f(0, 2).heading(), 90);
    // The 2D angle is signed, so a clockwise quarter turn is -90.
    EXPECT_FLOAT_EQ(ofVec2f(1, 0).angle(ofVec2f(0, -1)), -90);
    EXPECT_FLOAT_EQ(ofVec3f(1, 0, 0).angle(ofVec3f(0, 0, -3)), 90);
    EXPECT_TRUE(ofVec2f(1, 0).getRotated(90).match(ofVec2f(0, 1)));
    // Relative to the pivot (1, 1) the point is (1, 0), which half a turn makes (-1, 0), hence (0,
    // 1).
    EXPECT_TRUE(ofVec2f(2, 1).getRotated(180, ofVec2f(1, 1)).match(ofVec2f(0, 1)));
    // Right-handed about +z: x goes to y.
    EXPECT_TRUE(ofVec3f(1, 0, 0).getRotated(90, ofVec3f(0, 0, 2)).match(ofVec3f(0, 1, 0)));
    // A zero axis gives no direction to turn about, so the vector is unchanged.
    EXPECT_EQ(ofVec3f(1, 2, 3).getRotated(45, ofVec3f()), ofVec3f(1, 2, 3));
    EXPECT_TRUE(ofVec2f(0, 0).interpolate(ofVec2f(10, 20), 0.5f).match(ofVec2f(5, 10)));
    EXPECT_FLOAT_EQ(ofVec3f(1, 1, 1).distance(ofVec3f(1, 4, 5)), 5);
}
