/*
 * Holds the path code to answers worked out independently. Small shapes are filled under five
 * winding rules, and a grid of points is looked up both in the triangles and in a winding number
 * computed from the path's outline. Rings of thousands of points are compared by area with GLU's
 * tessellator run on the same contours. The remaining tests cover contents after changes,
 * flattening, refused input and what the accessors return on temporaries. The helpers keep no
 * state between calls.
 */
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "ofMesh.h"
#include "ofPath.h"
#include "ofTessellator.h"
#include "ofTestLogChannel.h"

namespace {

// Each side value is twice the signed area of the point with one edge. The point is outside only
// when both signs occur, so either turning direction works and a point on an edge counts as
// inside. For (0,0), (4,0), (0,4) and the point (1,1) the values are 4, 8 and 4: inside.
bool inTriangle(float px, float py, const ofVec3f& a, const ofVec3f& b, const ofVec3f& c) {
    auto side = [&](const ofVec3f& p, const ofVec3f& q) {
        return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
    };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// Winding number of the contours around a point, counted positive from +x towards +y.
int winding(const std::vector<ofPolyline>& contours, float x, float y) {
    int w = 0;
    for (const ofPolyline& c : contours) {
        const auto& v = c.getVertices();
        for (std::size_t i = 0; i < v.size(); ++i) {
            const ofVec3f& a = v[i];
            // The modulo joins the last vertex to the first, so a contour is measured as closed
            // whatever its own flag says.
            const ofVec3f& b = v[(i + 1) % v.size()];
            const float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            // Counts crossings of a ray towards +x. One end of the height test is inclusive and
            // the other strict, so a vertex exactly at height y is not counted for both of its
            // edges. The edge (10,0) to (10,10) seen from (5,5) has cross 50 and adds one.
            if (a.y <= y && b.y > y && cross > 0) ++w;
            if (a.y > y && b.y <= y && cross < 0) --w;
        }
    }
    return w;
}

bool selects(ofPolyWindingMode rule, int w) {
    switch (rule) {
    case OF_POLY_WINDING_ODD:
        // Compared with 0 rather than 1, because -1 % 2 is -1 in C++ and a backward turn must
        // count as odd too.
        return w % 2 != 0;
    case OF_POLY_WINDING_NONZERO:
        return w != 0;
    case OF_POLY_WINDING_POSITIVE:
        return w > 0;
    case OF_POLY_WINDING_NEGATIVE:
        return w < 0;
    case OF_POLY_WINDING_ABS_GEQ_TWO:
        return std::abs(w) >= 2;
    }
    return false;
}

float distanceToEdges(const std::vector<ofPolyline>& contours, float x, float y) {
    float best = 1e9f;
    for (const ofPolyline& c : contours) {
        const auto& v = c.getVertices();
        for (std::size_t i = 0; i < v.size(); ++i) {
            const ofVec3f a = v[i], b = v[(i + 1) % v.size()], p(x, y);
            const ofVec3f ab = b - a;
            // Clamping t keeps the nearest point on the edge instead of on its endless line. For a
            // repeated vertex the division is 0 / 0; std::min then keeps its first argument, so t
            // is 1 and the distance is that to the vertex.
            const float t = std::max(0.f, std::min(1.f, (p - a).dot(ab) / ab.lengthSquared()));
            best = std::min(best, (p - (a + ab * t)).length());
        }
    }
    return best;
}

} // namespace

// The shapes the fills are checked on.
struct FillShape {
    const char* name;
    std::function<void(ofPath&)> build;
};

std::vector<FillShape> fillShapes() {
    return {
        {"pentagram", // self-intersecting star: winding 2 in its middle
         [](ofPath& p) {
             for (int i = 0; i < 5; ++i) {
                 // Steps of 144 degrees make five points go round twice, which is what puts
                 // winding 2 in the middle. The first angle is -90 degrees, the point (100, 10).
                 const float a = float(i) * 4 * 3.14159265f / 5 - 3.14159265f / 2;
                 const ofVec3f q(100 + 90 * std::cos(a), 100 + 90 * std::sin(a));
                 i == 0 ? p.moveTo(q) : p.lineTo(q);
             }
             p.close();
         }},
        {"concave star",
         [](ofPath& p) {
             for (int i = 0; i < 10; ++i) {
                 const float a = float(i) * 3.14159265f / 5, r = i % 2 ? 35.f : 90.f;
                 const ofVec3f q(100 + r * std::cos(a), 100 + r * std::sin(a));
                 i == 0 ? p.moveTo(q) : p.lineTo(q);
             }
             p.close();
         }},
        {"bow tie", // one lobe turning each way
         [](ofPath& p) {
             // The diagonals cross at (100, 100). The left lobe has winding 1 and the right one
             // -1, so the positive and negative rules each take one lobe, odd and nonzero take
             // both, and the rule for two or more takes neither.
             p.moveTo(10, 10);
             p.lineTo(190, 190);
             p.lineTo(190, 10);
             p.lineTo(10, 190);
             p.close();
         }},
        {"square with a hole turning the same way",
         [](ofPath& p) {
             p.rectangle(10, 10, 180, 180);
             // The inner square has winding 2, so it is open under the odd rule and filled under
             // nonzero.
             p.rectangle(60, 60, 80, 80);
         }},
        {"square with a hole turning back",
         [](ofPath& p) {
             p.rectangle(10, 10, 180, 180);
             // Down the left side first, against the outer square: 1 - 1 gives winding 0 inside,
             // which none of the five rules selects.
             p.moveTo(60, 60);
             p.lineTo(60, 140);
             p.lineTo(140, 140);
             p.lineTo(140, 60);
             p.close();
         }},
    };
}

TEST(ofPathTest, FillsFollowEachWindingRuleLikeAPointInPolygonReference) {
    for (const FillShape& shape : fillShapes()) {
        for (ofPolyWindingMode rule : {OF_POLY_WINDING_ODD, OF_POLY_WINDING_NONZERO, OF_POLY_WINDING_POSITIVE,
                                       OF_POLY_WINDING_NEGATIVE, OF_POLY_WINDING_ABS_GEQ_TWO}) {
            SCOPED_TRACE(::testing::Message() << shape.name << ", rule " << int(rule));
            ofPath path;
            shape.build(path);
            path.setPolyWindingMode(rule);
            const auto& tris = path.getTessellation();
            ASSERT_EQ(tris.size() % 3, 0u);
            int wrong = 0, filled = 0;
            // Samples lie at 0.5, 2.5 and so on up to 198.5, a grid of 100 by 100 points.
            for (float y = 0.5f; y < 200; y += 2.f) {
                for (float x = 0.5f; x < 200; x += 2.f) {
                    // So close to an edge, float rounding may put a point on either side, and a
                    // mismatch would mean nothing.
                    if (distanceToEdges(path.getOutline(), x, y) < 0.5f) continue;
                    bool covered = false;
                    for (std::size_t i = 0; i + 2 < tris.size() && !covered; i += 3) {
                        covered = inTriangle(x, y, tris[i], tris[i + 1], tris[i + 2]);
                    }
                    // The reference uses the path's own outline, so this compares the fill with
                    // the outline; the outline's own shape is checked in
                    // OutlinesFollowTheCommands.
                    wrong += covered != selects(rule, winding(path.getOutline(), x, y));
                    filled += covered;
                }
            }
            EXPECT_EQ(wrong, 0) << filled << " points filled";
        }
    }
}

TEST(ofPathTest, TessellationIsCachedUntilThePathChanges) {
    ofPath path;
    path.rectangle(0, 0, 10, 10);
    const std::vector<ofVec3f>* first = &path.getTessellation();
    // A copy is needed because the reference shows whatever the path holds later, not the first
    // result.
    const std::vector<ofVec3f> copy = *first;
    EXPECT_EQ(copy.size(), 6u);
    EXPECT_EQ(path.getTessellation(), copy);
    path.setPolyWindingMode(OF_POLY_WINDING_ODD);
    // The square has winding 1, which is odd as well, so the new rule selects the same two
    // triangles.
    EXPECT_EQ(path.getTessellation(), copy);
    path.rectangle(20, 0, 10, 10);
    EXPECT_EQ(path.getTessellation().size(), 12u);
    path.setPolyWindingMode(OF_POLY_WINDING_NEGATIVE);
    // Both squares turn positively (towards +y), so nothing is negative.
    EXPECT_TRUE(path.getTessellation().empty());
}

TEST(ofPathTest, OutlinesFollowTheCommands) {
    ofPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.bezierTo(ofVec3f(20, 0), ofVec3f(20, 10), ofVec3f(10, 10));
    path.close();
    path.circle(50, 50, 5);
    // Set after the commands were added, yet the counts below follow these values: curves are
    // flattened when the outline is asked for, not when they are added.
    path.setCurveResolution(4);
    path.setCircleResolution(12);
    const auto& outline = path.getOutline();
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_TRUE(outline[0].isClosed());
    // The two line points plus four points of the curve. Closing sets the flag and does not repeat
    // the start.
    EXPECT_EQ(outline[0].size(), 2u + 4u);
    EXPECT_TRUE(outline[0][outline[0].size() - 1].match(ofVec3f(10, 10)));
    // A full circle at resolution 12, its repeated end point dropped by close.
    EXPECT_EQ(outline[1].size(), 12u);
    // The inscribed 12-gon: 12 / 2 r² sin 30°.
    EXPECT_NEAR(outline[1].getArea(), 75.f, 1e-3f);
    ofPath rounded;
    // The expected area is about 4914. Five chords cover 77.25 of a quarter circle's 78.54, so
    // four corners lose about 5.1, within the tolerance of 8.
    rounded.rectRounded(0, 0, 100, 50, 10, 10, 10, 10);
    // Corners of five chords each, a little inside the quarter circles.
    EXPECT_NEAR(rounded.getOutline()[0].getArea(), 5000 - (4 - 3.14159f) * 100, 8.f);
}

TEST(ofPathTest, BadInputIsReportedAndLeavesNoNaN) {
    ofTestLogCapture log;
    const float nan = std::nanf("");
    ofPath path;
    path.moveTo(nan, 0);
    path.lineTo(0, nan);
    path.arc(ofVec3f(0, 0), nan, 1, 0, 90);
    path.setStrokeWidth(-1);
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(path.getTessellation().empty());
    EXPECT_EQ(path.getStrokeWidth(), 0);
    // A single vertex and a line have no area to fill.
    path.moveTo(5, 5);
    EXPECT_TRUE(path.getTessellation().empty());
    path.lineTo(10, 5);
    EXPECT_TRUE(path.getTessellation().empty());
    const auto entries = log.entries();
    // Three refused commands and the negative stroke width. The fills without area above must
    // therefore stay silent.
    ASSERT_EQ(entries.size(), 4u) << ::testing::PrintToString(log.lines());
    for (const auto& e : entries) {
        EXPECT_EQ(e.module, "ofPath");
        EXPECT_EQ(e.level, OF_LOG_ERROR);
    }
}

TEST(ofPathTest, ContainersGiveValuesOnATemporary) {
    // Looping over an array of a temporary read a destroyed object; such a call now returns a value.
    EXPECT_TRUE((std::is_same<decltype(ofPath().getOutline()), std::vector<ofPolyline>>::value));
    EXPECT_TRUE((std::is_same<decltype(ofPath().getTessellation()), std::vector<ofVec3f>>::value));
    EXPECT_TRUE((std::is_same<decltype(std::declval<const ofPath&>().getOutline()),
                              const std::vector<ofPolyline>&>::value));
    EXPECT_TRUE((std::is_same<decltype(ofMesh().getVertices()), std::vector<ofVec3f>>::value));
    EXPECT_TRUE((std::is_same<decltype(ofMesh().getIndices()), std::vector<ofIndexType>>::value));
    EXPECT_TRUE(
        (std::is_same<decltype(std::declval<ofMesh&>().getColors()), std::vector<ofFloatColor>&>::value));
    auto square = [] {
        ofPath p;
        p.rectangle(0, 0, 10, 10);
        return p;
    };
    std::size_t corners = 0;
    // The path from square() is gone before the first pass. The loop keeps only the returned
    // vector alive, which is enough because it is a value.
    for (const ofVec3f& v : square().getTessellation())
        corners += (v.x == 0 || v.x == 10) && (v.y == 0 || v.y == 10);
    EXPECT_EQ(corners, 6u);
    auto mesh = [] {
        ofMesh m;
        m.addVertices({{1, 2, 3}, {4, 5, 6}});
        return m;
    };
    float sum = 0;
    for (const ofVec3f& v : mesh().getVertices())
        sum += v.x + v.y + v.z;
    EXPECT_EQ(sum, 21.f);
}

namespace {

// Takes absolute areas, so triangles of either direction add up and overlapping ones count twice.
// (0,0), (4,0), (0,3) gives 12 / 2 = 6. The sum is a double because thousands of small terms are
// added.
float triangleArea(const std::vector<ofVec3f>& t) {
    double area = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        area += std::fabs(double(t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                          double(t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) /
                2;
    return float(area);
}

// GLU's tessellator on the same contours, for the area it fills.
std::vector<ofVec3f> gluDirect(const std::vector<std::vector<ofVec3f>>& contours, GLdouble rule) {
    struct Out {
        std::vector<ofVec3f> triangles;
        // GLU holds pointers to these points until the polygon ends. A deque keeps its elements in
        // place when it grows at the end; a vector could move them.
        std::deque<ofVec3f> combined;
    } out;
    using Callback = void (*)();
    GLUtesselator* tess = gluNewTess();
    // Does nothing itself, but with an edge flag callback set GLU emits separate triangles rather
    // than fans and strips, so the vertex callback can collect plain threes.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(+[](GLboolean, void*) {}));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(+[](void* v, void* d) {
                        static_cast<Out*>(d)->triangles.push_back(*static_cast<ofVec3f*>(v));
                    }));
    // Called where contours cross, as no input vertex exists there. The new point must outlive the
    // callback, hence its place in the deque.
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA,
                    reinterpret_cast<Callback>(+[](GLdouble c[3], void* [4], GLfloat[4], void** o, void* d) {
                        auto& combined = static_cast<Out*>(d)->combined;
                        combined.emplace_back(float(c[0]), float(c[1]), 0.f);
                        *o = &combined.back();
                    }));
    // Fixes the plane and its direction. Otherwise GLU would derive a normal from the points, and
    // the sign that the positive and negative rules depend on could flip.
    gluTessNormal(tess, 0, 0, 1);
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, rule);
    std::size_t total = 0;
    for (const auto& c : contours)
        total += c.size();
    // The tessellator keeps the addresses: room for all before the first.
    std::vector<GLdouble> coords;
    coords.reserve(total * 3);
    gluTessBeginPolygon(tess, &out);
    for (const auto& c : contours) {
        gluTessBeginContour(tess);
        for (const ofVec3f& p : c) {
            coords.insert(coords.end(), {p.x, p.y, p.z});
            // GLU computes with the first pointer and hands the second back to the vertex
            // callback, which only reads it, so the const_cast changes nothing.
            gluTessVertex(tess, &coords[coords.size() - 3], const_cast<ofVec3f*>(&p));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return out.triangles;
}

} // namespace

TEST(ofPathTest, LargeFillsCoverWhatTheTessellatorCovers) {
    // Large fills are cut into parts (the tessellator is quadratic in a region's size); every rule must
    // still fill the same area: two overlapping wavy rings of 9000 points each, one turned backwards.
    auto ring = [](float cx, float radius, bool backwards) {
        std::vector<ofVec3f> points;
        for (int i = 0; i < 9000; ++i) {
            // The angle stops one step short of a full turn, so the start is not repeated. A
            // negative angle follows the same curve the other way.
            const float a = (backwards ? -1.f : 1.f) * float(i) * 6.2831853f / 9000;
            const float r = radius + 15 * std::sin(a * 40);
            points.emplace_back(cx + r * std::cos(a), 500 + r * std::sin(a));
        }
        return points;
    };
    const struct {
        const char* name;
        std::vector<std::vector<ofVec3f>> contours;
    } shapes[] = {
        {"same way", {ring(400, 300, false), ring(600, 250, false)}},
        {"opposite ways", {ring(400, 300, false), ring(600, 250, true)}},
        {"one", {ring(500, 400, true)}},
    };
    const std::pair<ofPolyWindingMode, GLdouble> rules[] = {
        {OF_POLY_WINDING_ODD, GLU_TESS_WINDING_ODD},
        {OF_POLY_WINDING_NONZERO, GLU_TESS_WINDING_NONZERO},
        {OF_POLY_WINDING_POSITIVE, GLU_TESS_WINDING_POSITIVE},
        {OF_POLY_WINDING_NEGATIVE, GLU_TESS_WINDING_NEGATIVE},
        {OF_POLY_WINDING_ABS_GEQ_TWO, GLU_TESS_WINDING_ABS_GEQ_TWO},
    };
    for (const auto& shape : shapes) {
        for (const auto& rule : rules) {
            SCOPED_TRACE(testing::Message() << shape.name << ", rule " << int(rule.first));
            std::vector<ofVec3f> ours;
            ASSERT_TRUE(of::priv::tessellate(shape.contours, rule.first, ours));
            const float expected = triangleArea(gluDirect(shape.contours, rule.second));
            // A single backward ring has winding -1 and fills nothing under the positive rule. The
            // floor of 1 keeps the tolerance above zero there.
            EXPECT_NEAR(triangleArea(ours), expected, 1e-4f * std::max(1.f, expected));
        }
    }
}
