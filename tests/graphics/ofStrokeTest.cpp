/*
 * Turns lines into triangles with strokeToTriangles and compares the area they cover with a
 * reference shape, with no GL context needed. The references are signed distances, negative
 * inside, built from bands, discs and polygons and merged by unite. expectMatches samples both on
 * a grid and ignores a thin margin along the outline, so the tests don't depend on how the
 * triangles are arranged. The remaining checks measure a width, the furthest vertex, or whether
 * anything comes out at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ofStroke.h"
#include "ofVec2f.h"

namespace {

using SignedDistance = std::function<float(float, float)>;
const float pi = 3.14159265358979f;

// The three side products agree in sign when the point is inside, whichever way the triangle
// winds. A zero counts for neither sign, so a point on an edge is inside and neighbours that share
// an edge leave no gap.
bool inTriangle(float px, float py, const ofVec3f& a, const ofVec3f& b, const ofVec3f& c) {
    auto side = [&](const ofVec3f& p, const ofVec3f& q) {
        return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
    };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

bool covered(const std::vector<ofVec3f>& tris, float x, float y) {
    // Stepping by three with i + 2 in the test never reads a partial triangle. One hit is enough,
    // so overlapping triangles do no harm here.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        if (inTriangle(x, y, tris[i], tris[i + 1], tris[i + 2])) {
            return true;
        }
    }
    return false;
}

// Signed distance to a convex polygon given counter-clockwise or clockwise:
// exact inside, a lower bound outside, which is all the margins need.
SignedDistance convex(std::vector<ofVec2f> poly) {
    // Twice the signed area. A negative sum means the points run the other way, and they are
    // reversed so that the edge normals used below point outwards.
    float area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const ofVec2f& a = poly[i];
        const ofVec2f& b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) {
        std::reverse(poly.begin(), poly.end());
    }
    return [poly](float x, float y) {
        // The largest edge distance wins. For a square from (0, 0) to (10, 10), the point (5, 2)
        // gives -2, -5, -8 and -5, so the result is -2. The point (13, 14) gives 4, where the true
        // distance to the corner is 5.
        float d = -1e9f;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const ofVec2f& a = poly[i];
            const ofVec2f& b = poly[(i + 1) % poly.size()];
            const ofVec2f e = (b - a).getNormalized();
            // Outward normal of a counter-clockwise (y up) polygon.
            d = std::max(d, (x - a.x) * e.y - (y - a.y) * e.x);
        }
        return d;
    };
}

SignedDistance disc(ofVec2f c, float r) {
    return [c, r](float x, float y) { return std::hypot(x - c.x, y - c.y) - r; };
}

SignedDistance capsule(ofVec2f a, ofVec2f b, float r) {
    return [a, b, r](float x, float y) {
        const ofVec2f ab = b - a, p(x, y);
        // Clamping t measures the distance from an end point once the projection falls past it,
        // which is what rounds the ends. The points a and b must differ, or the division has a
        // zero divisor.
        const float t = std::max(0.f, std::min(1.f, (p - a).dot(ab) / ab.lengthSquared()));
        return (p - (a + ab * t)).length() - r;
    };
}

// The rectangle of a segment, extended by `ext` at each end.
SignedDistance band(ofVec2f a, ofVec2f b, float hw, float ext = 0) {
    // The offset n is the direction turned by 90 degrees and scaled to the half width. With a =
    // (0, 0), b = (10, 0), hw = 2 and ext = 3, the rectangle spans x from -3 to 13 and y from -2
    // to 2.
    const ofVec2f d = (b - a).getNormalized(), n(-d.y * hw, d.x * hw);
    a -= d * ext;
    b += d * ext;
    return convex({a + n, b + n, b - n, a - n});
}

SignedDistance unite(std::vector<SignedDistance> parts) {
    return [parts](float x, float y) {
        // The smallest distance wins, so a point inside one part is inside the union. Along a seam
        // where two parts only touch, the result is near 0 even deep inside, so it tells the side
        // but not the depth.
        float d = 1e9f;
        for (const auto& p : parts)
            d = std::min(d, p(x, y));
        return d;
    };
}

// Every point clearly inside the reference is covered, every point clearly
// outside is not: a crack fails the first, a spike or overshoot the second.
void expectMatches(const std::vector<ofVec3f>& tris, const SignedDistance& ref, float x0, float y0, float x1,
                   float y1) {
    ASSERT_FALSE(tris.empty());
    ASSERT_EQ(tris.size() % 3, 0u);
    // Finite vertices have to be settled before sampling: comparisons with NaN are false, so
    // inTriangle would find no opposing signs and report the triangle as covering the point. These
    // ASSERTs leave only this helper, not the test that called it.
    for (const ofVec3f& v : tris) {
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    int misses = 0, spills = 0;
    // A step of 0.37 doesn't line up with whole coordinates, so samples fall at varying offsets
    // from the edges. Failures are counted and reported once, not once for each point.
    for (float y = y0; y <= y1; y += 0.37f) {
        for (float x = x0; x <= x1; x += 0.37f) {
            const float d = ref(x, y);
            if (d < -0.3f && !covered(tris, x, y)) ++misses;
            if (d > 0.3f && covered(tris, x, y)) ++spills;
        }
    }
    EXPECT_EQ(misses, 0) << "uncovered points inside the stroke";
    EXPECT_EQ(spills, 0) << "covered points outside the stroke";
}

of::priv::StrokeStyle styleOf(float width, ofLineJoin join, ofLineCap cap, float limit = 10) {
    of::priv::StrokeStyle s;
    s.width = width;
    s.join = join;
    s.cap = cap;
    s.miterLimit = limit;
    return s;
}

} // namespace

TEST(ofStrokeTest, StraightStrokeIsItsWidthAlongItsLength) {
    // The middle point lies on the straight line between the others, so the join there has no turn
    // to fill.
    const std::vector<ofVec3f> line{{10, 50}, {110, 60}, {210, 70}};
    std::vector<ofVec3f> tris;
    of::priv::strokeToTriangles(line.data(), line.size(), false,
                                styleOf(40, OF_LINE_JOIN_MITER, OF_LINE_CAP_BUTT), tris);
    expectMatches(tris, unite({band({10, 50}, {110, 60}, 20), band({110, 60}, {210, 70}, 20)}), -20, 0, 240,
                  120);
    // Measured across: 40 pixels wide wherever it is cut.
    const ofVec2f d = ofVec2f(200, 20).getNormalized(), n(-d.y, d.x);
    for (float along : {5.f, 50.f, 100.f, 150.f, 195.f}) {
        const ofVec2f c = ofVec2f(10, 50) + d * along;
        float lo = 0, hi = 0;
        // Walks out from the centre line until a point is uncovered and keeps the last covered
        // step. Each side can come out up to 0.05 short, which the tolerance of 0.2 on the sum
        // allows for.
        for (float s = 0; covered(tris, c.x + n.x * s, c.y + n.y * s); s += 0.05f)
            hi = s;
        for (float s = 0; covered(tris, c.x - n.x * s, c.y - n.y * s); s += 0.05f)
            lo = s;
        EXPECT_NEAR(lo + hi, 40.f, 0.2f) << "at " << along;
    }
}

TEST(ofStrokeTest, JoinsMatchTheirGeometryAtSharpRightAndReversingAngles) {
    const float hw = 20;
    for (float turnDeg : {5.f, 90.f, 179.f}) {
        for (ofLineJoin join : {OF_LINE_JOIN_MITER, OF_LINE_JOIN_ROUND, OF_LINE_JOIN_BEVEL}) {
            SCOPED_TRACE(::testing::Message() << "turn " << turnDeg << " join " << int(join));
            // In along +x to the corner, out turned by the angle (a reversal at 179).
            const float t = turnDeg * pi / 180;
            const ofVec2f a(100, 300), p(400, 300), b = p + ofVec2f(std::cos(t), std::sin(t)) * 300;
            const std::vector<ofVec3f> line{{a.x, a.y}, {p.x, p.y}, {b.x, b.y}};
            std::vector<ofVec3f> tris;
            of::priv::strokeToTriangles(line.data(), 3, false, styleOf(2 * hw, join, OF_LINE_CAP_BUTT), tris);

            // These offsets lead from the corner to the outer edge of each segment, n1 being n0
            // turned by t. At 90 degrees they are (0, -20) and (20, 0).
            const ofVec2f n0(0, -hw), n1 = ofVec2f(-std::sin(t), std::cos(t)) * -hw;
            // The outer side is the one away from the turn (-y here, turning towards +y).
            std::vector<SignedDistance> parts{band(a, p, hw), band(p, b, hw)};
            const ofVec2f o0 = p + n0, o1 = p + n1;
            // This is about 1.001 at 5 degrees, 1.41 at 90 and 115 at 179. The last is past the
            // limit of 10, so the miter case then expects the bevel triangle.
            const float miterRatio = 1 / std::cos(t / 2);
            if (join == OF_LINE_JOIN_ROUND) {
                parts.push_back(disc(p, hw));
            } else if (join == OF_LINE_JOIN_MITER && miterRatio <= 10) {
                // At 90 degrees the tip lies 20 * 1.41 from the corner along the diagonal, at
                // (420, 280).
                const ofVec2f m = p + (n0 + n1).getNormalized() * hw * miterRatio;
                parts.push_back(convex({p, o0, m, o1}));
            } else {
                parts.push_back(convex({p, o0, o1}));
            }
            // The window reaches 80 from the corner while the line's ends are 300 away, so only
            // the join is judged and not the caps.
            expectMatches(tris, unite(parts), p.x - 80, p.y - 80, p.x + 80, p.y + 80);
        }
    }
}

TEST(ofStrokeTest, MiterPastTheLimitIsBeveledAndNeverSpikes) {
    // A 20° turn back: the miter would reach 5.8 widths out.
    const float t = 160 * pi / 180;
    const std::vector<ofVec3f> line{
        {100, 300}, {400, 300}, {400 + 300 * std::cos(t), 300 + 300 * std::sin(t)}};
    for (float limit : {4.f, 10.f}) {
        std::vector<ofVec3f> tris;
        of::priv::strokeToTriangles(line.data(), 3, false,
                                    styleOf(20, OF_LINE_JOIN_MITER, OF_LINE_CAP_BUTT, limit), tris);
        float reach = 0;
        // A triangle reaches its largest x at a vertex, so the vertices alone are enough.
        for (const ofVec3f& v : tris)
            reach = std::max(reach, v.x);
        // Beveled: nothing past the corner's outer offsets; within the limit: the miter tip, 456.7.
        if (limit < 1 / std::cos(t / 2)) {
            // With half width 10, the outer offsets end at x = 400 and 400 + 10 * sin(160°) =
            // 403.4.
            EXPECT_LT(reach, 404.f) << limit;
        } else {
            // The tip is 10 * 5.76 = 57.6 from the corner, pointing 10 degrees off the x axis: 400
            // + 57.6 * cos(10°) = 456.7.
            EXPECT_NEAR(reach, 456.7f, 0.5f) << limit;
        }
    }
}

TEST(ofStrokeTest, CapsMatchTheirGeometry) {
    const ofVec2f a(100, 100), b(300, 160);
    const std::vector<ofVec3f> line{{a.x, a.y}, {b.x, b.y}};
    const float hw = 15;
    // Pairs each cap with its outline: butt stops at the end points, square runs on by half the
    // width, and round ends in a half disc.
    const struct {
        ofLineCap cap;
        SignedDistance ref;
    } cases[] = {
        {OF_LINE_CAP_BUTT, band(a, b, hw)},
        {OF_LINE_CAP_SQUARE, band(a, b, hw, hw)},
        {OF_LINE_CAP_ROUND, capsule(a, b, hw)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.cap));
        std::vector<ofVec3f> tris;
        of::priv::strokeToTriangles(line.data(), 2, false, styleOf(2 * hw, OF_LINE_JOIN_MITER, c.cap), tris);
        expectMatches(tris, c.ref, 60, 60, 340, 200);
    }
}

TEST(ofStrokeTest, ClosedOutlineJoinsItsEnds) {
    const std::vector<ofVec3f> square{{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    std::vector<ofVec3f> tris;
    of::priv::strokeToTriangles(square.data(), 4, true, styleOf(20, OF_LINE_JOIN_MITER, OF_LINE_CAP_ROUND),
                                tris);
    // A mitred square ring: outer 90..210, inner 110..190; caps play no part.
    const auto ring = [](float x, float y) {
        // The larger of the x and y distances from the centre makes square contours. On the line
        // at (200, 150) both terms are -10, half the width; at the centre the inner term is 40, so
        // the hole counts as outside.
        const float outer = std::max(std::fabs(x - 150), std::fabs(y - 150)) - 60;
        const float inner = 40 - std::max(std::fabs(x - 150), std::fabs(y - 150));
        return std::max(outer, inner);
    };
    expectMatches(tris, ring, 80, 80, 220, 220);
}

TEST(ofStrokeTest, DegenerateLinesDrawTheirCapOrNothing) {
    const float nan = std::nanf("");
    // Points with a NaN coordinate have to be dropped and repeated points merged. The fourth case
    // comes down to one point and draws its square cap, the fifth has no point left, and the last
    // still draws the line from 0 to 20.
    struct Case {
        std::vector<ofVec3f> points;
        ofLineCap cap;
        bool drawsSomething;
    };
    const std::vector<Case> cases{
        {{}, OF_LINE_CAP_ROUND, false},
        {{{5, 5}}, OF_LINE_CAP_BUTT, false},
        {{{5, 5}}, OF_LINE_CAP_ROUND, true},
        {{{5, 5}, {5, 5}, {5, 5}}, OF_LINE_CAP_SQUARE, true},
        {{{nan, 5}, {5, nan}}, OF_LINE_CAP_ROUND, false},
        {{{0, 0}, {nan, nan}, {10, 0}, {10, 0}, {20, 0}}, OF_LINE_CAP_BUTT, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<ofVec3f> tris;
        of::priv::strokeToTriangles(cases[i].points.data(), cases[i].points.size(), false,
                                    styleOf(10, OF_LINE_JOIN_ROUND, cases[i].cap), tris);
        EXPECT_EQ(!tris.empty(), cases[i].drawsSomething);
        for (const ofVec3f& v : tris) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
    }
    // A point's round cap is a disc of the half width.
    std::vector<ofVec3f> dot;
    const ofVec3f p(50, 50);
    of::priv::strokeToTriangles(&p, 1, false, styleOf(10, OF_LINE_JOIN_ROUND, OF_LINE_CAP_ROUND), dot);
    expectMatches(dot, disc({50, 50}, 5), 40, 40, 60, 60);
    // Widths that are no width draw nothing.
    for (float w : {0.f, -3.f, nan}) {
        // NaN is tried as well because it compares false with any number, so a test such as width
        // <= 0 would let it through.
        std::vector<ofVec3f> tris;
        const std::vector<ofVec3f> line{{0, 0}, {10, 0}};
        of::priv::strokeToTriangles(line.data(), 2, false, styleOf(w, OF_LINE_JOIN_MITER, OF_LINE_CAP_ROUND),
                                    tris);
        EXPECT_TRUE(tris.empty()) << w;
    }
}
