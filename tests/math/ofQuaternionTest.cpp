/*
 * Judges rotations mostly by what they do: quaternions are built from an angle in degrees and an
 * axis, or from two directions, applied to vectors with q * v, and compared with turns worked out
 * by hand. Products are also compared with the matrices made from the same quaternions, which ties
 * the two multiplication orders together. Degenerate input, such as a zero axis or a zero
 * direction, is expected to give the identity (0, 0, 0, 1).
 */
#include "ofMatrix4x4.h"
#include "ofQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// A quaternion holds the sine and cosine of half its angle, so a turn of 90 degrees about z is (0,
// 0, 0.7071, 0.7071).
const float kSin45 = static_cast<float>(std::sin(M_PI / 4));
const float kCos45 = static_cast<float>(std::cos(M_PI / 4));

void expectNear(const ofVec3f& a, const ofVec3f& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(ofQuaternionTest, DefaultIsTheIdentityRotation) {
    const ofQuaternion q;
    EXPECT_EQ(q.asVec4(), ofVec4f(0, 0, 0, 1));
    EXPECT_TRUE(q.zeroRotation());
}

TEST(ofQuaternionTest, MakeRotateNormalisesTheAxis) {
    ofQuaternion q;
    q.makeRotate(90, 0, 0, 2);
    EXPECT_EQ(q.x(), 0.f);
    EXPECT_EQ(q.y(), 0.f);
    EXPECT_NEAR(q.z(), kSin45, 1e-7f);
    EXPECT_NEAR(q.w(), kCos45, 1e-7f);

    ofQuaternion viaVector(90, ofVec3f(0, 0, 2));
    EXPECT_EQ(viaVector, q);
}

TEST(ofQuaternionTest, AxisShorterThanTheThresholdGivesIdentity) {
    // The cut-off lies between 5e-8 here and the 2e-7 used below.
    for (float component : {0.f, 5e-8f}) {
        SCOPED_TRACE(component);
        // Starting from a value other than the identity shows that makeRotate writes all four
        // components.
        ofQuaternion q(1, 2, 3, 4);
        q.makeRotate(90, component, 0, 0);
        EXPECT_EQ(q.asVec4(), ofVec4f(0, 0, 0, 1));
    }
    ofQuaternion justAbove;
    justAbove.makeRotate(90, 2e-7f, 0, 0);
    EXPECT_NEAR(justAbove.x(), kSin45, 1e-6f);
}

TEST(ofQuaternionTest, ProductAppliesTheLeftRotationFirst) {
    const ofQuaternion aboutZ(90, ofVec3f(0, 0, 1));
    const ofQuaternion aboutX(90, ofVec3f(1, 0, 0));
    // x turns to y about z, then y turns to z about x.
    expectNear((aboutZ * aboutX) * ofVec3f(1, 0, 0), ofVec3f(0, 0, 1));
    // In the other order x stays put about x, and the turn about z then takes it to y.
    expectNear((aboutX * aboutZ) * ofVec3f(1, 0, 0), ofVec3f(0, 1, 0));

    // The same order as the matrices with row vectors: v . Mz . Mx.
    const ofMatrix4x4 mz(aboutZ);
    const ofMatrix4x4 mx(aboutX);
    const ofVec3f v(0.3f, -1.2f, 2.f);
    expectNear((aboutZ * aboutX) * v, v * mz * mx);
    expectNear(ofMatrix4x4(aboutZ * aboutX).preMult(v), v * mz * mx);

    ofQuaternion three;
    // The third turn is by 0 degrees, so the result must equal aboutZ * aboutX.
    three.makeRotate(90, ofVec3f(0, 0, 1), 90, ofVec3f(1, 0, 0), 0, ofVec3f(0, 1, 0));
    expectNear(three * ofVec3f(1, 0, 0), ofVec3f(0, 0, 1));
}

TEST(ofQuaternionTest, RotateFromToTurnsOneDirectionIntoTheOther) {
    struct Row {
        ofVec3f from, to;
    };
    const Row rows[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 3}, {1, 1, 0}},
        {{1, 2, 3}, {1, 2, 3}},  {{1, 0, 0}, {-2, 0, 0}}, // opposite: half a turn
        {{0, 1, 0}, {0, -1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.to.x));
        ofQuaternion q;
        q.makeRotate(row.from, row.to);
        EXPECT_NEAR(q.length(), 1.f, 1e-6f);
        // A rotation keeps lengths, so {0, 0, 3} and {1, 1, 0} are only comparable once both are
        // unit vectors.
        expectNear(q * row.from.getNormalized(), row.to.getNormalized());
    }
    ofQuaternion zero;
    zero.makeRotate(ofVec3f(), ofVec3f(1, 0, 0));
    EXPECT_TRUE(zero.zeroRotation());
}

TEST(ofQuaternionTest, GetRotateInvertsMakeRotate) {
    const ofQuaternion q(120, ofVec3f(1, 1, 1));
    float angle = 0;
    ofVec3f axis;
    q.getRotate(angle, axis);
    EXPECT_NEAR(angle, 120.f, 1e-4f);
    // The axis comes back at unit length, not as the (1, 1, 1) passed in.
    expectNear(axis, ofVec3f(1, 1, 1).getNormalized());
}

TEST(ofQuaternionTest, SlerpHalfwayIsHalfTheAngle) {
    ofQuaternion half;
    half.slerp(0.5f, ofQuaternion(), ofQuaternion(90, ofVec3f(0, 0, 1)));
    expectNear(half * ofVec3f(1, 0, 0), ofVec3f(kCos45, kSin45, 0));
    // Identical ends must not divide by a vanishing sine.
    ofQuaternion same;
    same.slerp(0.3f, ofQuaternion(), ofQuaternion());
    EXPECT_TRUE(same.zeroRotation());
}
