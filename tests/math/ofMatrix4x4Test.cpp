/*
 * Checks the 4 x 4 float matrix: memory layout, multiplication, inversion, projections, rotation
 * and the view matrix. Vectors are rows multiplied from the left, so translation sits in the last
 * row and a product applies its left factor first. Expected values come from closed forms, from a
 * separate product computed in double, or from multiplying an inverse back to the identity. Random
 * matrices use fixed seeds, so a failure can be repeated. Inversion returns false when it fails,
 * and several tests cover the two routes it can take, one for affine matrices and one for general
 * ones.
 */
#include "ofMatrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

// The tests walk the matrix as sixteen consecutive floats through getPtr(), which an extra member
// or a vtable pointer would upset.
static_assert(sizeof(ofMatrix4x4) == 16 * sizeof(float), "sixteen floats, no vtable");
static_assert(std::is_trivially_copyable<ofMatrix4x4>::value, "copied as raw GL memory");

// Kept out of the unnamed namespace because GoogleTest finds PrintTo by argument-dependent lookup
// in the namespace of the type. The leading line break puts the first row under the label instead
// of beside it.
void PrintTo(const ofMatrix4x4& m, std::ostream* os) {
    *os << "\n" << m;
}

namespace {

::testing::AssertionResult matrixNear(const ofMatrix4x4& actual, const ofMatrix4x4& expected,
                                      float tolerance) {
    for (int i = 0; i < 16; ++i) {
        const float a = actual.getPtr()[i];
        const float e = expected.getPtr()[i];
        // Written as a negated <= so that NaN fails: each comparison with NaN is false, and a
        // plain "greater than" test would let it pass. Two infinities of the same sign fail too,
        // as their difference is NaN.
        if (!(std::fabs(a - e) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << a << " vs " << e << "\nactual:\n"
                   << actual << "\nexpected:\n"
                   << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// Diagonally dominant, so well conditioned; element 3 non-zero keeps it off the affine path.
ofMatrix4x4 randomWellConditioned(std::mt19937& rng, bool affine) {
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    ofMatrix4x4 m;
    // Indices 0, 5, 10 and 15 are the diagonal. They end up between 3 and 5, while the other
    // elements stay within -1 to 1.
    for (int i = 0; i < 16; ++i)
        m.getPtr()[i] = dist(rng) + ((i % 5) == 0 ? 4.f : 0.f);
    if (affine) {
        // A last column of 0, 0, 0, 1 is what makes the matrix affine. It is set exactly, since
        // random values would not hit it.
        m(0, 3) = m(1, 3) = m(2, 3) = 0.f;
        m(3, 3) = 1.f;
        m(3, 0) *= 50.f; // a real translation
    } else {
        // A fixed value, so the matrix is certain to be non-affine whatever the generator
        // returned.
        m(0, 3) = 0.75f;
    }
    return m;
}

// Element (i, j) is row i of a times column j of b. The sums are kept in double and rounded once,
// and the result is a separate object, so no input is overwritten while it is still being read.
ofMatrix4x4 referenceProduct(const ofMatrix4x4& a, const ofMatrix4x4& b) {
    ofMatrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += double(a(i, k)) * b(k, j);
            r(i, j) = float(sum);
        }
    }
    return r;
}

} // namespace

TEST(ofMatrix4x4Test, LayoutIsRowMajorWithTranslationInElementsTwelveToFourteen) {
    const ofMatrix4x4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.getPtr()[i], float(i));
    // Row 2, column 1 is element 2 * 4 + 1 = 9.
    EXPECT_EQ(m(2, 1), 9.f);
    EXPECT_TRUE(ofMatrix4x4().isIdentity());

    const ofMatrix4x4 t = ofMatrix4x4::newTranslationMatrix(3, 4, 5);
    EXPECT_EQ(t.getPtr()[12], 3.f);
    EXPECT_EQ(t.getPtr()[14], 5.f);
    // Row vectors on the left: the point moves by the translation.
    EXPECT_EQ(ofVec3f(1, 1, 1) * t, ofVec3f(4, 5, 6));
}

TEST(ofMatrix4x4Test, ProductAppliesTheLeftMatrixFirst) {
    const ofMatrix4x4 translate = ofMatrix4x4::newTranslationMatrix(1, 2, 3);
    const ofMatrix4x4 scale = ofMatrix4x4::newScaleMatrix(2, 2, 2);
    // The origin moves to (1, 2, 3) and is then doubled. With the factors swapped, scaling leaves
    // the origin where it is and only the translation shows.
    EXPECT_EQ(ofVec3f(0, 0, 0) * (translate * scale), ofVec3f(2, 4, 6));
    EXPECT_EQ(ofVec3f(0, 0, 0) * (scale * translate), ofVec3f(1, 2, 3));
}

TEST(ofMatrix4x4Test, MultiplicationGivesTheSameResultWhicheverOperandIsThis) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const ofMatrix4x4 a = randomWellConditioned(rng, false);
        // Even trials use an affine right factor and odd ones a general one, so both kinds pass
        // through the product.
        const ofMatrix4x4 b = randomWellConditioned(rng, trial % 2 == 0);

        ofMatrix4x4 third;
        third.makeFromMultiplicationOf(a, b);
        // The destination is also an operand here, first the left and then the right one. Each
        // needs different values kept until they have been used, so both are tried.
        ofMatrix4x4 isA = a;
        isA.makeFromMultiplicationOf(isA, b);
        ofMatrix4x4 isB = b;
        isB.makeFromMultiplicationOf(a, isB);

        EXPECT_EQ(isA, third);
        EXPECT_EQ(isB, third);
        EXPECT_TRUE(matrixNear(third, referenceProduct(a, b), 1e-4f));

        ofMatrix4x4 post = a;
        // postMult puts its argument on the right and preMult puts it on the left, so both of
        // these give a * b.
        post.postMult(b);
        ofMatrix4x4 pre = b;
        pre.preMult(a);
        EXPECT_EQ(post, third);
        EXPECT_EQ(pre, third);

        // Squaring in place must not read rows it has already overwritten.
        ofMatrix4x4 squared = a;
        squared.makeFromMultiplicationOf(squared, squared);
        EXPECT_EQ(squared, a * a);
        ofMatrix4x4 selfPost = a;
        selfPost.postMult(selfPost);
        EXPECT_EQ(selfPost, a * a);
    }
}

TEST(ofMatrix4x4Test, InverseTimesMatrixIsIdentity) {
    std::mt19937 rng(42);
    for (bool affine : {true, false}) {
        for (int trial = 0; trial < 50; ++trial) {
            SCOPED_TRACE(::testing::Message() << (affine ? "affine " : "general ") << trial);
            const ofMatrix4x4 m = randomWellConditioned(rng, affine);
            ofMatrix4x4 inverse;
            ASSERT_TRUE(inverse.makeInvertOf(m));
            // The product is checked from both sides, so an error that shows up on one side only
            // is still caught.
            EXPECT_TRUE(matrixNear(m * inverse, ofMatrix4x4(), 1e-5f));
            EXPECT_TRUE(matrixNear(inverse * m, ofMatrix4x4(), 1e-5f));

            // In place: the source is copied before it is overwritten.
            ofMatrix4x4 inPlace = m;
            ASSERT_TRUE(inPlace.makeInvertOf(inPlace));
            EXPECT_EQ(inPlace, inverse);
            EXPECT_EQ(m.getInverse(), inverse);
        }
    }
}

TEST(ofMatrix4x4Test, TranslationInvertsOnTheAffinePath) {
    ofMatrix4x4 inverse;
    ASSERT_TRUE(inverse.makeInvertOf(ofMatrix4x4::newTranslationMatrix(3, 4, 5)));
    EXPECT_EQ(inverse, ofMatrix4x4::newTranslationMatrix(-3, -4, -5));

    // A singular block still gives the cofactor path's infinities, but is reported as a failure,
    // as is a block whose determinant underflows or is not a number.
    ofMatrix4x4 flat = ofMatrix4x4::newScaleMatrix(1, 0, 1);
    ofMatrix4x4 affineResult;
    EXPECT_FALSE(affineResult.makeInvertOf(flat));
    // Both outcomes are accepted: a non-zero cofactor times 1 / 0 is infinite, while a zero
    // cofactor times it is NaN.
    EXPECT_TRUE(std::isinf(affineResult(0, 0)) || std::isnan(affineResult(0, 0)));
    // The determinant would be 1e-60, below the smallest float, so it becomes zero although no
    // element is.
    EXPECT_FALSE(affineResult.makeInvertOf(ofMatrix4x4::newScaleMatrix(1e-20f, 1e-20f, 1e-20f)));
    EXPECT_FALSE(affineResult.makeInvertOf(ofMatrix4x4::newScaleMatrix(1, std::nanf(""), 1)));
    // Very uneven scales are still invertible: the determinant is 1e-5 * 1e5 * 3 = 3, so a small
    // element alone must not count as failure.
    EXPECT_TRUE(affineResult.makeInvertOf(ofMatrix4x4::newScaleMatrix(1e-5f, 1e5f, 3)));

    // The same matrix with element 15 = 0.5 is not affine; elimination finds the zero pivot.
    flat(3, 3) = 0.5f;
    ofMatrix4x4 general;
    EXPECT_FALSE(general.makeInvertOf(flat));

    // Element 15 = 0.5 alone: a uniform scale by 2 in homogeneous terms.
    ofMatrix4x4 half;
    half(3, 3) = 0.5f;
    ofMatrix4x4 halfInverse;
    ASSERT_TRUE(halfInverse.makeInvertOf(half));
    EXPECT_EQ(halfInverse(3, 3), 2.f);
    EXPECT_EQ(halfInverse(0, 0), 1.f);
}

TEST(ofMatrix4x4Test, GeneralInverseFailsOnAZeroRowOrColumn) {
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // The last column is 0.5, 0, 1, 5. Whichever row is cleared, 0.5 or 1 remains there, so
        // the matrix stays non-affine and takes the general route.
        ofMatrix4x4 m(2, 1, 0, 0.5f, 1, 3, 1, 0, 0, 1, 4, 1, 1, 0, 1, 5);
        for (int j = 0; j < 4; ++j)
            m(row, j) = 0.f;
        ofMatrix4x4 result;
        EXPECT_FALSE(result.makeInvertOf(m));
        // getInverse reports nothing but must not crash either.
        (void)m.getInverse();
    }
    ofMatrix4x4 zeroColumn(2, 1, 0, 0.5f, 1, 3, 1, 0, 0, 1, 4, 1, 1, 0, 1, 5);
    for (int i = 0; i < 4; ++i)
        zeroColumn(i, 2) = 0.f;
    ofMatrix4x4 result;
    EXPECT_FALSE(result.makeInvertOf(zeroColumn));

    ofMatrix4x4 allNaN;
    for (int i = 0; i < 16; ++i)
        allNaN.getPtr()[i] = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal to zero, so a pivot check that only looked for zero would accept it.
    EXPECT_FALSE(result.makeInvertOf(allNaN));
}

TEST(ofMatrix4x4Test, GeneralInverseNeedsPivotingForAZeroDiagonal) {
    // A permutation with w: no diagonal element is usable without row and column swaps.
    const ofMatrix4x4 m(0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 5, 0, 0, 0);
    // The inverse moves each element to its mirrored position and takes the reciprocal: 5 at (3,
    // 0) becomes 0.2 at (0, 3).
    ofMatrix4x4 inverse;
    ASSERT_TRUE(inverse.makeInvertOf(m));
    EXPECT_EQ(inverse, ofMatrix4x4(0, 0, 0, 0.2f, 0.5f, 0, 0, 0, 0, 1.f / 3.f, 0, 0, 0, 0, 0.25f, 0));
}

TEST(ofMatrix4x4Test, PerspectiveMatchesTheClosedForm) {
    ofMatrix4x4 p;
    // Half of 90 degrees is 45, whose cotangent is 1, so the y scale is 1 and the x scale is 1 /
    // 2. The depth terms are -(10 + 1) / 9 and -2 * 10 * 1 / 9.
    p.makePerspectiveMatrix(90, 2, 1, 10);
    const ofMatrix4x4 expected(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, float(-11.0 / 9.0), -1, 0, 0,
                               float(-20.0 / 9.0), 0);
    EXPECT_EQ(p, expected);

    // The general case against its closed form, computed here in double.
    const double fovy = 60, aspect = 1024.0 / 768.0, n = 0.5, f = 2000;
    p.makePerspectiveMatrix(fovy, aspect, n, f);
    // Dividing by 360 instead of 180 halves the angle while converting to radians: 60 degrees
    // gives the cotangent of 30, about 1.732.
    const double cot = 1.0 / std::tan(fovy * M_PI / 360.0);
    EXPECT_FLOAT_EQ(p(0, 0), float(cot / aspect));
    EXPECT_FLOAT_EQ(p(1, 1), float(cot));
    EXPECT_FLOAT_EQ(p(2, 2), float(-(f + n) / (f - n)));
    EXPECT_EQ(p(2, 3), -1.f);
    EXPECT_FLOAT_EQ(p(3, 2), float(-2 * f * n / (f - n)));
    EXPECT_EQ(p(3, 3), 0.f);
}

TEST(ofMatrix4x4Test, OrthoAndFrustumMatchTheirClosedForms) {
    // The bottom is larger than the top, as in screen coordinates with y pointing down, so the y
    // scale is negative. The near distance is negative too, which an orthographic projection
    // allows.
    const double l = -3, r = 5, b = 768, t = 0, n = -1, f = 7;
    ofMatrix4x4 o;
    o.makeOrthoMatrix(l, r, b, t, n, f);
    const ofMatrix4x4 expectedOrtho(float(2 / (r - l)), 0, 0, 0, 0, float(2 / (t - b)), 0, 0, 0, 0,
                                    float(-2 / (f - n)), 0, float(-(r + l) / (r - l)),
                                    float(-(t + b) / (t - b)), float(-(f + n) / (f - n)), 1);
    EXPECT_EQ(o, expectedOrtho);
    // One unit per pixel: the corners land on the clip cube.
    EXPECT_TRUE((ofVec3f(-3, 768, 1) * o).match(ofVec3f(-1, -1, -1), 1e-6f));
    // Distances are measured along negative z, so near -1 lies at z = 1 and far 7 at z = -7. For
    // the latter, 14 / 8 - 6 / 8 = 1.
    EXPECT_TRUE((ofVec3f(5, 0, -7) * o).match(ofVec3f(1, 1, 1), 1e-6f));

    // The frustum gets a positive near distance of its own, because a perspective projection
    // cannot start behind the eye. Its bottom and top are -2 and 4, hence the height of 6 below.
    const double fn = 2;
    ofMatrix4x4 fr;
    fr.makeFrustumMatrix(l, r, -2, 4, fn, f);
    const ofMatrix4x4 expectedFrustum(float(2 * fn / (r - l)), 0, 0, 0, 0, float(2 * fn / 6.0), 0, 0,
                                      float((r + l) / (r - l)), float(2.0 / 6.0), float(-(f + fn) / (f - fn)),
                                      -1, 0, 0, float(-2 * f * fn / (f - fn)), 0);
    EXPECT_EQ(fr, expectedFrustum);
}

TEST(ofMatrix4x4Test, SetRotateAboutZIsTheClosedFormRotation) {
    // Includes negative angles and 1000 degrees, which is two full turns plus 280, so the angle
    // need not be reduced first.
    for (float degrees : {0.f, 30.f, 90.f, -45.f, 180.f, 270.f, 1000.f}) {
        SCOPED_TRACE(degrees);
        ofMatrix4x4 m;
        m.makeRotationMatrix(degrees, 0, 0, 1);
        const double rad = degrees * M_PI / 180.0;
        const float c = float(std::cos(rad));
        const float s = float(std::sin(rad));
        EXPECT_TRUE(matrixNear(m, ofMatrix4x4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 1e-6f));
    }
}

TEST(ofMatrix4x4Test, SetRotateTouchesOnlyTheUpperBlock) {
    ofMatrix4x4 m;
    // Gives each element a different value, so an overwritten or moved one is noticed.
    for (int i = 0; i < 16; ++i)
        m.getPtr()[i] = float(i + 1) * 1.5f;
    const ofMatrix4x4 before = m;
    m.setRotate(ofQuaternion(0.1f, 0.7f, -0.2f, 0.6f));
    // These are the last column and the bottom row, the part outside the 3 x 3 block. The
    // quaternion above is not of unit length, its squares adding up to 0.9.
    for (int i : {3, 7, 11, 12, 13, 14, 15})
        EXPECT_EQ(m.getPtr()[i], before.getPtr()[i]) << i;

    // A zero quaternion yields an identity block, nothing else changes.
    m.setRotate(ofQuaternion(0, 0, 0, 0));
    EXPECT_EQ(m.getRowAsVec3f(0), ofVec3f(1, 0, 0));
    EXPECT_EQ(m.getRowAsVec3f(1), ofVec3f(0, 1, 0));
    EXPECT_EQ(m.getRowAsVec3f(2), ofVec3f(0, 0, 1));
    EXPECT_EQ(m.getRowAsVec4f(3), before.getRowAsVec4f(3));

    // A scaled quaternion is the same rotation.
    ofMatrix4x4 unit;
    ofMatrix4x4 scaled;
    const ofQuaternion q(40, ofVec3f(1, 2, 3));
    unit.setRotate(q);
    // Three times the quaternion has three times the length, so its elements cannot be used
    // without dividing the length out.
    scaled.setRotate(q * 3.f);
    EXPECT_TRUE(matrixNear(scaled, unit, 1e-6f));
}

TEST(ofMatrix4x4Test, LookAtBuildsTheViewMatrix) {
    ofMatrix4x4 view;
    view.makeLookAtViewMatrix(ofVec3f(0, 0, 5), ofVec3f(0, 0, 0), ofVec3f(0, 1, 0));
    // Looking from z = 5 down the negative z axis with y up needs no rotation, so only the shift
    // by -5 remains.
    EXPECT_EQ(view, ofMatrix4x4::newTranslationMatrix(0, 0, -5));

    // The eye maps to the origin and the centre onto the negative z axis.
    const ofVec3f eye(3, 4, 5), center(-1, 2, 0);
    view.makeLookAtViewMatrix(eye, center, ofVec3f(0, 1, 0));
    const ofVec3f e = eye * view;
    const ofVec3f c = center * view;
    EXPECT_NEAR(e.length(), 0.f, 1e-5f);
    EXPECT_NEAR(c.x, 0.f, 1e-5f);
    EXPECT_NEAR(c.y, 0.f, 1e-5f);
    // The distance is kept, as a view matrix only turns and shifts: the difference (4, 2, 5) has
    // length sqrt(45), so z is about -6.708.
    EXPECT_NEAR(c.z, -(eye - center).length(), 1e-5f);

    // With the eye at the centre there is no viewing direction. The expected result is zero except
    // for the last element, so no NaN from normalising a zero vector may get into the matrix.
    view.makeLookAtViewMatrix(ofVec3f(1, 2, 3), ofVec3f(1, 2, 3), ofVec3f(0, 1, 0));
    EXPECT_EQ(view, ofMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
}
