/*
 * Checks polylines against values that can be worked out by hand: points on arcs and curves,
 * lengths, areas, centroids, positions along the line, resampling, smoothing and simplifying. Most
 * tests build a small line, call one group of methods and compare point counts first, so that the
 * indexing after them stays in range. Later tests feed in values that are not finite and smoothing
 * sizes far beyond the line, and look at what is logged and what is left in the line.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>

#include "ofPolyline.h"
#include "ofTestLogChannel.h"

// The renderer's circle template: a closed turn of the unit circle.
TEST(ofPolylineTest, FullTurnArcHoldsResolutionPlusOnePointsTurningTowardsPositiveY) {
    const double pi = 3.14159265358979323846;
    for (int resolution : {2, 3, 4, 20, 100}) {
        SCOPED_TRACE(resolution);
        ofPolyline circle;
        circle.arc(ofVec3f(0, 0, 0), 1, 1, 0, 360, true, resolution);
        // The end point is stored although it repeats the first. Resolution 2 gives (1,0), (-1,0),
        // (1,0).
        ASSERT_EQ(circle.size(), static_cast<std::size_t>(resolution) + 1);
        for (std::size_t i = 0; i < circle.size(); ++i) {
            const double angle = 2 * pi * double(i) / resolution;
            EXPECT_NEAR(circle[i].x, std::cos(angle), 1e-5) << "point " << i;
            EXPECT_NEAR(circle[i].y, std::sin(angle), 1e-5) << "point " << i;
            EXPECT_EQ(circle[i].z, 0.f);
        }
        // Compared exactly, unlike the loop above: the start must carry no rounding.
        EXPECT_EQ(circle[0], ofVec3f(1, 0, 0));
    }
}

TEST(ofPolylineTest, ResolutionBelowTwoCountsAsTwo) {
    for (int resolution : {1, 0, -5}) {
        ofPolyline circle;
        // The three points are the two segments that resolution 2 gives, so zero and negative
        // values cannot yield an empty or endless arc.
        circle.arc(ofVec3f(0, 0, 0), 1, 1, 0, 360, true, resolution);
        EXPECT_EQ(circle.size(), 3u) << resolution;
    }
}

TEST(ofPolylineTest, ArcIsPlacedScaledAndAppended) {
    ofPolyline line;
    line.addVertex(ofVec3f(9, 9, 9));
    // A quarter turn counter-clockwise on screen: towards negative y.
    line.arc(ofVec3f(10, 20, 3), 2, 4, 0, 270, false, 8);
    // Resolution counts segments for a full turn: a quarter of 8 is 2 segments, so 3 points follow
    // the vertex already there.
    ASSERT_EQ(line.size(), 1u + 3u);
    EXPECT_EQ(line[0], ofVec3f(9, 9, 9));
    EXPECT_TRUE(line[1].match(ofVec3f(12, 20, 3)));
    EXPECT_TRUE(line[3].match(ofVec3f(10, 16, 3), 1e-4f));

    line.clear();
    EXPECT_EQ(line.size(), 0u);
}

TEST(ofPolylineTest, MeasuresOfKnownShapes) {
    const double pi = 3.14159265358979323846;
    ofPolyline square = ofPolyline::fromRectangle(ofRectangle(10, 20, 30, 40));
    ofPolyline triangle({{0, 0}, {6, 0}, {0, 3}});
    // Closing adds the edge from (0, 3) back to the start, without which the perimeter would be 3
    // shorter.
    triangle.close();
    ofPolyline circle;
    // With 2000 segments the polygon inside the circle falls short of the true length and area by
    // far less than the one percent allowed.
    circle.arc(ofVec3f(5, -5), 10, 10, 0, 360, true, 2000);
    const struct {
        const char* name;
        // The rows refer to the lines instead of copying them, so the lines must be declared
        // before the table and outlive it.
        const ofPolyline& line;
        float perimeter, area;
        ofVec3f centroid;
        float tolerance;
    } cases[] = {
        {"square", square, 140, 1200, {25, 40}, 1e-3f},
        {"triangle", triangle, 6 + 3 + std::sqrt(45.f), 9, {2, 1}, 1e-4f},
        // The last point repeats the first: the open arc already goes round.
        {"circle", circle, float(2 * pi * 10), float(pi * 100), {5, -5}, 0.01f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is a share of the expected value: for the square 1e-3 allows 0.14 on the
        // perimeter and 1.2 on the area.
        EXPECT_NEAR(c.line.getPerimeter(), c.perimeter, c.perimeter * c.tolerance);
        EXPECT_NEAR(c.line.getArea(), c.area, c.area * c.tolerance);
        EXPECT_TRUE(c.line.getCentroid2D().match(c.centroid, 1e-2f)) << c.line.getCentroid2D();
    }
    // Turning the other way flips the sign of the area only.
    ofPolyline reversed({{0, 0}, {0, 3}, {6, 0}});
    EXPECT_FLOAT_EQ(reversed.getArea(), -9);
    const ofRectangle box = square.getBoundingBox();
    EXPECT_EQ(box.getX(), 10);
    EXPECT_EQ(box.getWidth(), 30);
    EXPECT_EQ(box.getHeight(), 40);
}

TEST(ofPolylineTest, CurvesPassThroughTheirPointsAndBeziersEndOnTheirEnds) {
    const std::vector<ofVec3f> controls{{0, 0}, {10, 5}, {20, -5}, {35, 10}, {50, 0}, {60, 20}};
    ofPolyline curve;
    for (const ofVec3f& p : controls) {
        curve.curveTo(p, 8);
    }
    // Three spans, from the second control point to the second last.
    ASSERT_EQ(curve.size(), 1u + 3u * 8u);
    for (std::size_t k = 1; k + 1 < controls.size(); ++k) {
        // Span k begins at index (k - 1) * 8, so control points 1 to 4 sit at 0, 8, 16 and 24. The
        // outer two only shape the curve.
        EXPECT_TRUE(curve[(k - 1) * 8].match(controls[k], 1e-4f)) << k << ": " << curve[(k - 1) * 8];
    }

    ofPolyline bezier;
    bezier.addVertex(1, 2);
    bezier.bezierTo(ofVec3f(10, 40), ofVec3f(30, -40), ofVec3f(50, 7), 16);
    bezier.quadBezierTo(ofVec3f(60, 60), ofVec3f(70, 0), 4);
    // Each Bezier starts from the last vertex and does not store it again, so it adds exactly its
    // resolution. The ends therefore land on indices 16 and 20.
    ASSERT_EQ(bezier.size(), 1u + 16u + 4u);
    EXPECT_EQ(bezier[0], ofVec3f(1, 2));
    // Index 8 is halfway through the cubic, t = 0.5, and the expected point further down works out
    // to (21.375, 1.125).
    EXPECT_TRUE(bezier[16].match(ofVec3f(50, 7)));
    EXPECT_TRUE(bezier[20].match(ofVec3f(70, 0)));
    // The midpoint of a cubic is (p0 + 3 c1 + 3 c2 + p3) / 8.
    EXPECT_TRUE(bezier[8].match(ofVec3f((1 + 30 + 90 + 50) / 8.f, (2 + 120 - 120 + 7) / 8.f), 1e-4f));
}

TEST(ofPolylineTest, PointsAlongTheLineInsideAndClosest) {
    ofPolyline l({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(l.getPerimeter(), 20);
    // 0.75 of 20 is 15: the first side uses 10, leaving 5 along the second.
    EXPECT_TRUE(l.getPointAtPercent(0.75f).match(ofVec3f(10, 5)));
    EXPECT_TRUE(l.getPointAtLength(5).match(ofVec3f(5, 0)));
    // The whole part names the segment and the fraction the way along it: 15 is 10 for segment 0
    // and half of segment 1.
    EXPECT_FLOAT_EQ(l.getIndexAtLength(15), 1.5f);
    EXPECT_TRUE(l.getPointAtIndexInterpolated(0.5f).match(ofVec3f(5, 0)));
    EXPECT_TRUE(l.getTangentAtIndexInterpolated(0.5f).match(ofVec3f(1, 0)));
    // The second side runs along (0, 1). Its normal is that direction turned by a quarter, (-y,
    // x), which gives (-1, 0).
    EXPECT_TRUE(l.getNormalAtIndexInterpolated(1.5f).match(ofVec3f(-1, 0)));
    // Out of range lengths clamp on an open line and wrap on a closed one.
    EXPECT_TRUE(l.getPointAtLength(99).match(ofVec3f(10, 10)));
    l.close();
    // The closing edge from (10, 10) to (0, 0) now counts, about 14.14 more.
    EXPECT_NEAR(l.getPerimeter(), 20 + std::sqrt(200.f), 1e-4f);
    EXPECT_TRUE(l.getPointAtLength(l.getPerimeter() + 5).match(ofVec3f(5, 0), 1e-3f));

    // Starts at a value no vertex has, so the check below shows that the call wrote it.
    std::size_t index = 99;
    EXPECT_TRUE(l.getClosestPoint(ofVec3f(12, 4), &index).match(ofVec3f(10, 4)));
    EXPECT_EQ(index, 1u);
    // The closed line is the triangle below the diagonal x = y, so (8, 2) is in and its mirror
    // point (2, 8) is out.
    EXPECT_TRUE(l.inside(8, 2));
    EXPECT_FALSE(l.inside(2, 8));
    EXPECT_FALSE(ofPolyline().inside(0, 0));
}

TEST(ofPolylineTest, ResampleSmoothAndSimplify) {
    ofPolyline l({{0, 0}, {100, 0}});
    const ofPolyline bySpacing = l.getResampledBySpacing(10);
    // Ten steps of 10 and both ends make 11 points. A count, in contrast, includes the ends: 5
    // points lie 25 apart.
    ASSERT_EQ(bySpacing.size(), 11u);
    EXPECT_TRUE(bySpacing[3].match(ofVec3f(30, 0)));
    const ofPolyline byCount = l.getResampledByCount(5);
    ASSERT_EQ(byCount.size(), 5u);
    EXPECT_TRUE(byCount[4].match(ofVec3f(100, 0)));

    // A zigzag smooths towards its middle line, ends fixed.
    ofPolyline zig;
    for (int i = 0; i <= 20; ++i)
        zig.addVertex(float(i), i % 2 ? 1.f : -1.f);
    const ofPolyline smooth = zig.getSmoothed(2, 0.5f);
    EXPECT_EQ(smooth[0], zig[0]);
    // Point 10 starts at -1, so getting within 0.5 of zero takes a real pull from its neighbours.
    EXPECT_LT(std::fabs(smooth[10].y), 0.5f);

    // Near-collinear points go, a real corner stays.
    ofPolyline noisy({{0, 0}, {5, 0.1f}, {10, 0}, {10, 5}, {10.1f, 10}});
    // (5, 0.1) is 0.1 off the first side and (10, 5) about 0.05 off the second, both under 0.5.
    // (10, 0) is about 7 away from the line between the ends.
    noisy.simplify(0.5f);
    EXPECT_EQ(noisy.getVertices(), (std::vector<ofVec3f>{{0, 0}, {10, 0}, {10.1f, 10}}));
}

TEST(ofPolylineTest, BadInputIsRefusedWithAnErrorAndNoNaN) {
    ofTestLogCapture log;
    const float nan = std::nanf("");
    ofPolyline l;
    l.addVertex(nan, 0);
    l.curveTo(ofVec3f(0, nan));
    l.bezierTo(ofVec3f(nan, 0), ofVec3f(), ofVec3f());
    EXPECT_EQ(l.size(), 0u);
    EXPECT_EQ(l.getPerimeter(), 0);
    // Questions put to an empty line get zero or a default vector and log nothing, as the count of
    // entries below shows.
    EXPECT_EQ(l.getPointAtPercent(0.5f), ofVec3f());
    EXPECT_EQ(l.getResampledBySpacing(0).size(), 0u);
    l.addVertex(1, 1);
    EXPECT_EQ(l.getTangentAtIndex(0), ofVec3f());
    EXPECT_EQ(l.getPointAtLength(nan), ofVec3f(1, 1));
    const auto entries = log.entries();
    // One entry each for addVertex, curveTo, bezierTo and the zero spacing, in the order of the
    // calls. The tangent of a single point and the NaN length are answered silently.
    ASSERT_EQ(entries.size(), 4u) << ::testing::PrintToString(log.lines());
    for (const auto& e : entries) {
        EXPECT_EQ(e.module, "ofPolyline");
        EXPECT_EQ(e.level, OF_LOG_ERROR);
    }
    EXPECT_NE(entries[0].message.find("addVertex()"), std::string::npos);
    EXPECT_NE(entries[3].message.find("spacing 0"), std::string::npos);
}

TEST(ofPolylineTest, SmoothingWiderThanTheLineReachesEachPointOnce) {
    // INT_MAX overflowed the loop, 2e9 asked for gigabytes of weights; neither may reach past the line.
    const ofPolyline open({{0, 0}, {3, 0}, {0, 3}});
    ofPolyline square({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    square.close();
    ofPolyline pentagon({{0, 0}, {5, 0}, {6, 4}, {2, 6}, {-1, 4}});
    pentagon.close();
    struct Row {
        const char* name;
        const ofPolyline& line;
        int size;
        int widest; // the size past which nothing changes with all weights 1
    };
    // On five points, two steps each way reach all of them. On four, the second step lands on the
    // same opposite corner from both sides, and counting it twice would pull the result off the
    // mean.
    const Row rows[] = {{"open", open, INT_MAX, 2},
                        {"open", open, 2000000000, 2},
                        {"closed, even", square, INT_MAX, 2},
                        {"closed, odd", pentagon, INT_MAX, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << ", size " << row.size);
        const ofPolyline wide = row.line.getSmoothed(row.size, 1);
        EXPECT_EQ(wide.getVertices(), row.line.getSmoothed(row.widest, 1).getVertices());
        if (row.line.isClosed()) {
            // Every point once: each becomes the mean.
            ofVec3f mean;
            // The mean is (2, 2) for the square and (2.4, 2.8) for the pentagon.
            for (const ofVec3f& p : row.line)
                mean += p / float(row.line.size());
            for (const ofVec3f& p : wide) {
                EXPECT_NEAR(p.x, mean.x, 1e-4f);
                EXPECT_NEAR(p.y, mean.y, 1e-4f);
            }
        } else {
            // An open line keeps its ends. The middle point becomes the mean of all three, (1, 1).
            EXPECT_EQ(wide[0], open[0]);
            EXPECT_NEAR(wide[1].x, 1.f, 1e-5f);
            EXPECT_NEAR(wide[1].y, 1.f, 1e-5f);
        }
        // The falloff is still that of the size asked for: with shape 0 far points weigh nearly 1.
        const ofPolyline falling = row.line.getSmoothed(row.size, 0);
        for (std::size_t i = 0; i < falling.size(); ++i) {
            EXPECT_NEAR(falling[i].x, wide[i].x, 1e-4f);
        }
    }
}

TEST(ofPolylineTest, AccessorsOnATemporaryGiveValues) {
    // A reference into a temporary would dangle at the end of the full expression.
    EXPECT_TRUE((std::is_same<decltype(ofPolyline().getVertices()), std::vector<ofVec3f>>::value));
    EXPECT_TRUE(
        (std::is_same<decltype(std::declval<ofPolyline&>().getVertices()), std::vector<ofVec3f>&>::value));
    EXPECT_TRUE((std::is_same<decltype(std::declval<const ofPolyline&>().getVertices()),
                              const std::vector<ofVec3f>&>::value));
    ofPolyline line({{0, 0}, {90, 0}});
    std::vector<ofVec3f> seen;
    // The resampled line dies before the loop body runs, while the vector it returned lives as
    // long as the loop.
    for (auto& v : line.getResampledBySpacing(9).getVertices())
        seen.push_back(v);
    ASSERT_EQ(seen.size(), 11u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].x, 9.f * i, 1e-4f);
        EXPECT_EQ(seen[i].y, 0.f);
    }
}
