/*
 * Turns a polyline into the triangles of a stroke with width, joins and caps, and draws it through
 * a renderer. Points are first filtered so that every remaining segment has a direction; then each
 * segment gets a quad, each bend trims its two quads and adds join triangles, and an open line
 * gets its caps. The quads are written out last, because joins and caps may still move their
 * corners. Drawing takes a shortcut through plain GL lines when the renderer accepts it and the
 * line is thin.
 */
#include "ofStroke.h"

#include <algorithm>
#include <cmath>

#include "ofBaseTypes.h"
#include "ofGraphicsBaseTypes.h"
#include "ofMath.h"

namespace {

constexpr float pi = static_cast<float>(of::priv::pi);
// Largest gap between a round join's chord and its arc, in pixels.
constexpr float roundTolerance = 0.25f;

struct Vec2 {
    float x, y;
};

inline bool finite(const ofVec3f& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Only x and y move: the stroke is built in the x/y plane and each new corner takes the z of the
// point it springs from.
inline ofVec3f offset(const ofVec3f& p, float dx, float dy) {
    return {p.x + dx, p.y + dy, p.z};
}

inline void tri(std::vector<ofVec3f>& out, const ofVec3f& a, const ofVec3f& b, const ofVec3f& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// Angle step for arcs of radius r, so chords stay within the tolerance.
float arcStep(float r) {
    // For radii below half the tolerance the acos argument would fall under -1 and give NaN, so
    // tiny arcs take the coarsest step here.
    if (r <= roundTolerance) {
        return pi / 4;
    }
    // A chord over angle s lies r * (1 - cos(s / 2)) inside its arc; this solves that for s.
    // Radius 5 gives 2 * acos(0.95), about 0.635 radians. The clamp then keeps steps between 2 and
    // 45 degrees.
    const float step = 2.f * std::acos(1.f - roundTolerance / r);
    return std::max(pi / 90.f, std::min(pi / 4.f, step));
}

// Fan around c from angle a0 sweeping `sweep` radians (either sign).
void fan(std::vector<ofVec3f>& out, const ofVec3f& c, float r, float a0, float sweep) {
    // Rounding up keeps each step within the limit: a quarter turn at radius 5 needs 1.571 / 0.635
    // = 2.47, so three triangles.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / arcStep(r))));
    const float step = sweep / static_cast<float>(n);
    ofVec3f prev = offset(c, r * std::cos(a0), r * std::sin(a0));
    for (int i = 1; i <= n; ++i) {
        const float a = a0 + step * static_cast<float>(i);
        const ofVec3f next = offset(c, r * std::cos(a), r * std::sin(a));
        tri(out, c, prev, next);
        prev = next;
    }
}

} // namespace

of::priv::StrokeStyle of::priv::strokeStyleOf(const ofStyle& style) {
    StrokeStyle s;
    s.width = style.lineWidth;
    s.join = style.lineJoin;
    s.cap = style.lineCap;
    s.miterLimit = style.miterLimit;
    return s;
}

// Appends to `out` and keeps what it already holds; a caller that reuses the array clears it
// first.
void of::priv::strokeToTriangles(const ofVec3f* input, std::size_t count, bool closed,
                                 const StrokeStyle& style, std::vector<ofVec3f>& out) {
    const float hw = style.width * 0.5f;
    // Written as a negation so that a NaN width is turned away along with zero and negative ones.
    if (!(hw > 0) || !std::isfinite(hw) || !input) {
        return;
    }
    // Points with no length between them would give no direction.
    std::vector<ofVec3f> pts;
    pts.reserve(count);
    // Compared with squared distances: the least gap is a millionth of a pixel, or of the half
    // width once that exceeds 1. Only x and y count, so points differing in z alone merge into
    // one.
    const float minGap2 = 1e-12f * std::max(1.f, hw * hw);
    for (std::size_t i = 0; i < count; ++i) {
        if (!finite(input[i])) {
            continue;
        }
        if (pts.empty()) {
            pts.push_back(input[i]);
            continue;
        }
        const float dx = input[i].x - pts.back().x, dy = input[i].y - pts.back().y;
        if (dx * dx + dy * dy > minGap2) {
            pts.push_back(input[i]);
        }
    }
    // A closed line that repeats its first point at the end would get a closing segment of no
    // length, and the division by its length below would fail.
    if (closed && pts.size() > 1) {
        const float dx = pts.front().x - pts.back().x, dy = pts.front().y - pts.back().y;
        if (dx * dx + dy * dy <= minGap2) {
            pts.pop_back();
        }
    }
    if (pts.empty()) {
        return;
    }
    if (pts.size() == 1) {
        // A point: its cap on both sides, or nothing for butt.
        const ofVec3f& p = pts[0];
        if (style.cap == OF_LINE_CAP_ROUND) {
            fan(out, p, hw, 0, 2 * pi);
        } else if (style.cap == OF_LINE_CAP_SQUARE) {
            tri(out, offset(p, -hw, -hw), offset(p, hw, -hw), offset(p, hw, hw));
            tri(out, offset(p, -hw, -hw), offset(p, hw, hw), offset(p, -hw, hw));
        }
        return;
    }
    // Two points enclose nothing, so they are stroked as an open line, caps included.
    closed = closed && pts.size() > 2;

    const std::size_t n = pts.size();
    const std::size_t segs = closed ? n : n - 1;
    // Per segment: unit direction, length, and the four corners (left = +normal).
    std::vector<Vec2> dir(segs);
    std::vector<float> len(segs);
    struct Corners {
        ofVec3f startL, startR, endL, endR;
    };
    std::vector<Corners> quad(segs);
    for (std::size_t k = 0; k < segs; ++k) {
        const ofVec3f& a = pts[k];
        const ofVec3f& b = pts[(k + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y;
        len[k] = std::sqrt(dx * dx + dy * dy);
        dir[k] = {dx / len[k], dy / len[k]};
        const float nx = -dir[k].y * hw, ny = dir[k].x * hw;
        quad[k] = {offset(a, nx, ny), offset(a, -nx, -ny), offset(b, nx, ny), offset(b, -nx, -ny)};
    }

    std::vector<ofVec3f> joins;
    const std::size_t firstJoin = closed ? 0 : 1;
    const std::size_t lastJoin = closed ? n : n - 1;
    for (std::size_t v = firstJoin; v < lastJoin; ++v) {
        // Segment a ends at this vertex and b starts there; adding segs before the modulo lets
        // vertex 0 of a closed line wrap to the last segment without underflow.
        const std::size_t a = (v + segs - 1) % segs, b = v % segs;
        const ofVec3f& p = pts[v];
        const Vec2 d0 = dir[a], d1 = dir[b];
        const float cross = d0.x * d1.y - d0.y * d1.x;
        const float dot = d0.x * d1.x + d0.y * d1.y;
        // The unsigned angle between the directions: 0 goes straight on, pi doubles back.
        const float turn = std::atan2(std::fabs(cross), dot);
        if (turn < 1e-4f) {
            continue;
        }
        // The outer side is the one the line turns away from: -normal for a turn towards it.
        const float s = cross > 0 ? -1.f : 1.f;
        const ofVec3f o0 = offset(p, -d0.y * hw * s, d0.x * hw * s);
        const ofVec3f o1 = offset(p, -d1.y * hw * s, d1.x * hw * s);
        // Inner offset lines meet this far behind the vertex along each segment.
        const float inset = hw * std::tan(turn * 0.5f);
        // Each quad may lose at most half its length at one end, so the trims at both ends cannot
        // cross. With half width 5 and a right angle the inset is 5, so both segments must be at
        // least 10 long. Otherwise the quads stay whole and overlap on the inner side.
        if (turn < pi * 0.999f && inset <= 0.5f * std::min(len[a], len[b])) {
            const ofVec3f q = offset(p, d0.y * hw * s - d0.x * inset, -d0.x * hw * s - d0.y * inset);
            (s < 0 ? quad[a].endL : quad[a].endR) = q;
            (s < 0 ? quad[b].startL : quad[b].startR) = q;
            // Trimming both quads back to q opens a gap up to the vertex, which these two
            // triangles fill.
            tri(joins, q, o0, p);
            tri(joins, q, p, o1);
        }
        switch (style.join) {
        case OF_LINE_JOIN_ROUND: {
            const float a0 = std::atan2(o0.y - p.y, o0.x - p.x);
            // The outer arc turns the way the line does.
            fan(joins, p, hw, a0, cross > 0 ? turn : -turn);
            break;
        }
        case OF_LINE_JOIN_MITER: {
            // The miter tip lies hw * ratio from the vertex: 1.414 half widths for a right angle.
            // The ratio grows without bound as the line doubles back, so beyond the limit the
            // corner is bevelled.
            const float ratio = 1.f / std::cos(turn * 0.5f);
            if (turn < pi * 0.999f && ratio <= style.miterLimit) {
                float bx = (o0.x - p.x) + (o1.x - p.x), by = (o0.y - p.y) + (o1.y - p.y);
                const float bl = std::sqrt(bx * bx + by * by);
                bx *= hw * ratio / bl;
                by *= hw * ratio / bl;
                const ofVec3f m = offset(p, bx, by);
                tri(joins, p, o0, m);
                tri(joins, p, m, o1);
                break;
            }
            tri(joins, p, o0, o1);
            break;
        }
        default:
            tri(joins, p, o0, o1);
            break;
        }
    }

    if (!closed) {
        const Vec2 d0 = dir.front(), d1 = dir.back();
        if (style.cap == OF_LINE_CAP_SQUARE) {
            quad.front().startL = offset(quad.front().startL, -d0.x * hw, -d0.y * hw);
            quad.front().startR = offset(quad.front().startR, -d0.x * hw, -d0.y * hw);
            quad.back().endL = offset(quad.back().endL, d1.x * hw, d1.y * hw);
            quad.back().endR = offset(quad.back().endR, d1.x * hw, d1.y * hw);
        } else if (style.cap == OF_LINE_CAP_ROUND) {
            // Half discs from the left side round the back to the right.
            const float startLeft = std::atan2(d0.x, -d0.y);
            // Sweeping +pi from the left normal passes through the backward direction: for a line
            // heading along +x, from 90 through 180 to 270 degrees.
            fan(joins, pts.front(), hw, startLeft, pi);
            const float endRight = std::atan2(-d1.x, d1.y);
            fan(joins, pts.back(), hw, endRight, pi);
        }
    }

    out.reserve(out.size() + segs * 6 + joins.size());
    for (const Corners& c : quad) {
        tri(out, c.startL, c.startR, c.endL);
        tri(out, c.startR, c.endR, c.endL);
    }
    out.insert(out.end(), joins.begin(), joins.end());
}

void of::priv::drawStroke(const ofBaseRenderer& renderer, const ofVec3f* points, std::size_t count,
                          bool closed) {
    if (!points || count == 0) {
        return;
    }
    const ofStyle style = renderer.getStyle();
    if (renderer.thinStrokesAsLines() && style.lineWidth <= 1.f) {
        bool allFinite = true;
        for (std::size_t i = 0; i < count && allFinite; ++i) {
            allFinite = finite(points[i]);
        }
        // A single point or a non-finite one goes on to the triangle path, which draws the cap or
        // drops the bad points.
        if (allFinite && count > 1) {
            ofVertexRun run;
            run.mode = closed ? OF_PRIMITIVE_LINE_LOOP : OF_PRIMITIVE_LINE_STRIP;
            run.positions = points;
            run.vertexCount = count;
            renderer.draw(run);
            return;
        }
    }
    // Main thread only, as drawing is: the scratch array is kept to save allocations.
    static std::vector<ofVec3f> triangles;
    triangles.clear();
    StrokeStyle s = strokeStyleOf(style);
    strokeToTriangles(points, count, closed, s, triangles);
    if (triangles.empty()) {
        return;
    }
    ofVertexRun run;
    run.mode = OF_PRIMITIVE_TRIANGLES;
    run.positions = triangles.data();
    run.vertexCount = triangles.size();
    // NOTE: outlines set the back end's polygons to lines; a stroke's triangles must fill.
    auto& r = const_cast<ofBaseRenderer&>(renderer);
    const bool outline = !style.filled;
    if (outline) {
        r.setFillMode(OF_FILLED);
    }
    renderer.draw(run);
    // Restored only after the draw: in the batching core a fill mode change flushes pending
    // vertices first, so the stroke is drawn while filling is still on.
    if (outline) {
        r.setFillMode(OF_OUTLINE);
    }
}
