/*
 * Checks how ofRectangle ties x and y to its position vector, how it treats the depth in
 * position.z, and how it handles negative sizes. The depth follows its own rules in construction,
 * copying and assignment and takes no part in equality or isZero. Edges and unions are worked out
 * from the smaller and larger coordinate, so a negative width or height is a valid input.
 */
#include "ofRectangle.h"

#include <gtest/gtest.h>

TEST(ofRectangleTest, ConstructorsZeroTheDepth) {
    const ofRectangle empty;
    EXPECT_TRUE(empty.isZero());
    EXPECT_EQ(empty.position.z, 0.f);

    const ofRectangle r(1, 2, 3, 4);
    EXPECT_EQ(r.x, 1.f);
    EXPECT_EQ(r.y, 2.f);
    EXPECT_EQ(r.width, 3.f);
    EXPECT_EQ(r.height, 4.f);
    EXPECT_EQ(r.position.z, 0.f);
    EXPECT_FALSE(r.isZero());

    // The depth of 7 in the given point is dropped.
    const ofRectangle fromPoint(ofVec3f(5, 6, 7), 1, 1);
    EXPECT_EQ(fromPoint.position, ofVec3f(5, 6, 0));
}

TEST(ofRectangleTest, XAndYAreViewsOfTheOwnPosition) {
    ofRectangle r(1, 2, 3, 4);
    r.x = 10;
    r.position.y = 20;
    EXPECT_EQ(r.position.x, 10.f);
    EXPECT_EQ(r.y, 20.f);
    EXPECT_EQ(&r.x, &r.position.x);
    EXPECT_EQ(&r.y, &r.position.y);

    // After a copy or an assignment the references still point into each object's own position.
    ofRectangle copy(r);
    // Reference members cannot be rebound, and a memberwise copy would tie copy.x to the position
    // of r. Writing to both objects below shows that r stays untouched.
    ofRectangle assigned;
    assigned = r;
    EXPECT_EQ(&copy.x, &copy.position.x);
    EXPECT_EQ(&assigned.y, &assigned.position.y);
    copy.x = 99;
    assigned.y = 77;
    EXPECT_EQ(r.x, 10.f);
    EXPECT_EQ(r.y, 20.f);
    EXPECT_EQ(copy.position.x, 99.f);
    EXPECT_EQ(assigned.position.y, 77.f);
}

TEST(ofRectangleTest, CopyZeroesDepthWhileAssignmentKeepsIt) {
    ofRectangle source(1, 2, 3, 4);
    source.position.z = 3;

    const ofRectangle copy(source);
    EXPECT_EQ(copy.position.z, 0.f);
    // The depths are 3 and 0 here, yet the rectangles compare equal.
    EXPECT_EQ(copy, source);

    ofRectangle target(9, 9, 9, 9);
    target.position.z = 5;
    target = source;
    EXPECT_EQ(target.position.z, 5.f);
    EXPECT_EQ(target.x, 1.f);
    EXPECT_EQ(target.height, 4.f);

    target.position.z = 6;
    target.set(7, 8, 9, 10);
    EXPECT_EQ(target.position.z, 6.f);
}

// A negative size extends back from the position: x = 10 with width -4 spans 6 to 10.
TEST(ofRectangleTest, MinAndMaxHandleNegativeSizes) {
    struct Row {
        ofRectangle r;
        float minX, maxX, minY, maxY;
    };
    const Row rows[] = {
        {{10, 10, -4, 6}, 6, 10, 10, 16},
        {{0, 0, 5, -5}, 0, 5, -5, 0},
        {{-3, -3, -1, -1}, -4, -3, -4, -3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.r.x) + "," + ::testing::PrintToString(row.r.width));
        EXPECT_EQ(row.r.getMinX(), row.minX);
        EXPECT_EQ(row.r.getMaxX(), row.maxX);
        EXPECT_EQ(row.r.getMinY(), row.minY);
        EXPECT_EQ(row.r.getMaxY(), row.maxY);
    }
}

TEST(ofRectangleTest, GrowToIncludeGivesANonNegativeCover) {
    ofRectangle r(0, 0, 1, 1);
    // The argument spans x from -5 to 5 and y from 5 to 6; joined with 0 to 1 on both axes that
    // gives width 10 and height 6.
    r.growToInclude(ofRectangle(5, 5, -10, 1));
    EXPECT_EQ(r, ofRectangle(-5, 0, 10, 6));

    // Growing a rectangle with a negative size normalises it.
    ofRectangle negative(10, 10, -4, -4);
    negative.growToInclude(ofRectangle(7, 7, 1, 1));
    EXPECT_EQ(negative, ofRectangle(6, 6, 4, 4));

    const ofRectangle a(0, 0, 2, 2);
    // getUnion returns a new rectangle and leaves its own object as it was.
    const ofRectangle united = a.getUnion(ofRectangle(3, -1, 1, 1));
    EXPECT_EQ(united, ofRectangle(0, -1, 4, 3));
    EXPECT_EQ(a, ofRectangle(0, 0, 2, 2));
}

TEST(ofRectangleTest, IsZeroNeedsAllFourExactlyZero) {
    EXPECT_TRUE(ofRectangle(0, 0, 0, 0).isZero());
    // No tolerance is applied, so even 1e-30 counts as a size.
    EXPECT_FALSE(ofRectangle(0, 0, 0, 1e-30f).isZero());
    EXPECT_FALSE(ofRectangle(-1, 0, 0, 0).isZero());
    ofRectangle r(0, 0, 0, 0);
    r.position.z = 4;
    EXPECT_TRUE(r.isZero());
}
