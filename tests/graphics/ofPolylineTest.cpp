#include <gtest/gtest.h>

#include <cmath>

#include "ofPolyline.h"

// The renderer's circle template: a closed turn of the unit circle.
TEST(ofPolylineTest, FullTurnArcHoldsResolutionPlusOnePointsTurningTowardsPositiveY) {
    const double pi = 3.14159265358979323846;
    for (int resolution : {2, 3, 4, 20, 100}) {
        SCOPED_TRACE(resolution);
        ofPolyline circle;
        circle.arc(ofVec3f(0, 0, 0), 1, 1, 0, 360, true, resolution);
        ASSERT_EQ(circle.size(), static_cast<std::size_t>(resolution) + 1);
        for (std::size_t i = 0; i < circle.size(); ++i) {
            const double angle = 2 * pi * double(i) / resolution;
            EXPECT_NEAR(circle[i].x, std::cos(angle), 1e-5) << "point " << i;
            EXPECT_NEAR(circle[i].y, std::sin(angle), 1e-5) << "point " << i;
            EXPECT_EQ(circle[i].z, 0.f);
        }
        EXPECT_EQ(circle[0], ofVec3f(1, 0, 0));
    }
}

TEST(ofPolylineTest, ResolutionBelowTwoCountsAsTwo) {
    for (int resolution : {1, 0, -5}) {
        ofPolyline circle;
        circle.arc(ofVec3f(0, 0, 0), 1, 1, 0, 360, true, resolution);
        EXPECT_EQ(circle.size(), 3u) << resolution;
    }
}

TEST(ofPolylineTest, ArcIsPlacedScaledAndAppended) {
    ofPolyline line;
    line.addVertex(ofVec3f(9, 9, 9));
    // A quarter turn counter-clockwise on screen: towards negative y.
    line.arc(ofVec3f(10, 20, 3), 2, 4, 0, 270, false, 8);
    ASSERT_EQ(line.size(), 1u + 3u);
    EXPECT_EQ(line[0], ofVec3f(9, 9, 9));
    EXPECT_TRUE(line[1].match(ofVec3f(12, 20, 3)));
    EXPECT_TRUE(line[3].match(ofVec3f(10, 16, 3), 1e-4f));

    line.clear();
    EXPECT_EQ(line.size(), 0u);
}
