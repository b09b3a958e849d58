/*
 * Keeps a line as a list of points. Curve and arc builders flatten their shapes into points at
 * once, so measures, reshaping and drawing deal with straight segments only. Measures along the
 * line share a table of running lengths, built on first need and dropped by `changed()`, which
 * code that edits the points or the closed flag has to call. A length or percentage is first
 * turned into a fractional index through that table, and the index then into a point, tangent or
 * normal. Resampling and smoothing return a new line, while simplifying, moving and scaling work
 * in place.
 */
#include "ofPolyline.h"

#include <algorithm>
#include <cmath>

#include "ofCurrentRenderer.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofStroke.h"

namespace {
const char* const moduleName = "ofPolyline";

// Builders check their input with this because one NaN would spread through the summed lengths and
// make every later entry of the table NaN.
bool isFinite(const ofVec3f& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Point on the span from p1 to p2: t = 0 gives p1 and t = 1 gives p2, as the other terms cancel.
// p0 and p3 only shape the bend, the direction at p1 being that of p2 - p0.
ofVec3f catmullRom(const ofVec3f& p0, const ofVec3f& p1, const ofVec3f& p2, const ofVec3f& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
           0.5f;
}

// Squared distance from p to segment ab, and where on it.
float segmentDistanceSquared(const ofVec3f& p, const ofVec3f& a, const ofVec3f& b, ofVec3f& nearest) {
    const ofVec3f ab = b - a;
    const float len2 = ab.lengthSquared();
    // t is the projection of p on the segment as a fraction of its length. Two equal end points
    // have no direction, so t = 0 measures to a.
    float t = len2 > 0 ? (p - a).dot(ab) / len2 : 0.f;
    // Clamping keeps the nearest point on the segment. For a = (0,0), b = (2,0), p = (3,4), t is
    // 1.5, becomes 1, and the squared distance to (2,0) is 17.
    t = std::max(0.f, std::min(1.f, t));
    nearest = a + ab * t;
    return (p - nearest).lengthSquared();
}

// Marks in `keep` the points between first and last that the simplified line needs; the caller
// marks the two ends. The farthest point from the chord is kept if it lies beyond the tolerance,
// and the ranges on both sides of it are then treated the same way. tol2 is the squared tolerance,
// which spares a square root per point.
void simplifyRange(const std::vector<ofVec3f>& pts, std::size_t first, std::size_t last, float tol2,
                   std::vector<bool>& keep) {
    // An explicit stack: deep recursion on long lines would overflow.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{first, last}};
    while (!stack.empty()) {
        // Copied out, since the pop and the pushes below would leave a reference into the stack
        // dangling.
        auto [a, b] = stack.back();
        stack.pop_back();
        if (b <= a + 1) {
            continue;
        }
        float worst = -1;
        std::size_t at = a;
        ofVec3f scratch;
        for (std::size_t i = a + 1; i < b; ++i) {
            const float d = segmentDistanceSquared(pts[i], pts[a], pts[b], scratch);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        if (worst > tol2) {
            // `at` lies strictly between a and b, so both new ranges are shorter and the loop
            // comes to an end.
            keep[at] = true;
            stack.push_back({a, at});
            stack.push_back({at, b});
        }
    }
}
} // namespace

// Non-finite points are dropped on the way, so the line can end up shorter than the list given.
ofPolyline::ofPolyline(const std::vector<ofVec3f>& pts) {
    addVertices(pts);
}

// Four corners starting at the minimum x and y, going towards +x first, which gives a positive
// getArea(). The closed flag supplies the fourth side, so the first corner is not repeated.
ofPolyline ofPolyline::fromRectangle(const ofRectangle& rect) {
    ofPolyline line;
    line.addVertex(rect.getMinX(), rect.getMinY());
    line.addVertex(rect.getMaxX(), rect.getMinY());
    line.addVertex(rect.getMaxX(), rect.getMaxY());
    line.addVertex(rect.getMinX(), rect.getMaxY());
    line.close();
    return line;
}

void ofPolyline::clear() {
    points.clear();
    curveVertices.clear();
    curveStarted = false;
    closed = false;
    changed();
}

void ofPolyline::addVertex(const ofVec3f& p) {
    if (!isFinite(p)) {
        ofLogError(moduleName) << "addVertex(): point (" << p << ") is not finite, skipped";
        return;
    }
    // A plain vertex ends a running curve. Both fields are reset together so that the next
    // curveTo() collects four new points and adds its own starting point.
    curveVertices.clear();
    curveStarted = false;
    points.push_back(p);
    changed();
}

void ofPolyline::addVertices(const std::vector<ofVec3f>& pts) {
    points.reserve(points.size() + pts.size());
    for (const ofVec3f& p : pts) {
        addVertex(p);
    }
}

// An index equal to the size is accepted and appends; anything above it is refused.
void ofPolyline::insertVertex(const ofVec3f& p, std::size_t index) {
    if (!isFinite(p) || index > points.size()) {
        ofLogError(moduleName) << "insertVertex(): point (" << p << ") at index " << index << " of "
                               << points.size() << " refused";
        return;
    }
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(index), p);
    changed();
}

void ofPolyline::removeVertex(std::size_t index) {
    if (index >= points.size()) {
        ofLogError(moduleName) << "removeVertex(): index " << index << " out of range (" << points.size()
                               << " points)";
        return;
    }
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

// The lengths are dropped before the caller edits, because nothing reports the edits made through
// the reference.
std::vector<ofVec3f>& ofPolyline::getVertices() & {
    changed();
    return points;
}

// The flag adds or removes the segment from the last point to the first, so the length table has
// to be rebuilt even though no point moves.
void ofPolyline::setClosed(bool c) {
    closed = c;
    changed();
}

void ofPolyline::curveTo(const ofVec3f& to, int curveResolution) {
    if (!isFinite(to)) {
        ofLogError(moduleName) << "curveTo(): point (" << to << ") is not finite, skipped";
        return;
    }
    const int res = std::max(1, curveResolution);
    // A sliding window of the last four points: each new point pushes out the oldest and yields
    // one more span. Nothing is added to the line until the fourth arrives. With points a to e at
    // resolution 20, d adds b and 20 points up to c, and e adds 20 more up to d.
    curveVertices.push_back(to);
    if (curveVertices.size() > 4) {
        curveVertices.erase(curveVertices.begin());
    }
    if (curveVertices.size() < 4) {
        return;
    }
    const ofVec3f& p0 = curveVertices[0];
    const ofVec3f& p1 = curveVertices[1];
    const ofVec3f& p2 = curveVertices[2];
    const ofVec3f& p3 = curveVertices[3];
    // The first span starts on p1; later ones continue from where the last ended.
    if (!curveStarted) {
        points.push_back(p1);
        curveStarted = true;
    }
    for (int i = 1; i <= res; ++i) {
        // Appended directly, because addVertex() would empty the window the curve still needs. i
        // starts at 1 as the span's first point is already in the line.
        points.push_back(catmullRom(p0, p1, p2, p3, float(i) / float(res)));
    }
    changed();
}

void ofPolyline::bezierTo(const ofVec3f& cp1, const ofVec3f& cp2, const ofVec3f& to, int curveResolution) {
    if (!isFinite(cp1) || !isFinite(cp2) || !isFinite(to)) {
        ofLogError(moduleName) << "bezierTo(): a point is not finite (" << cp1 << " / " << cp2 << " / " << to
                               << "), skipped";
        return;
    }
    curveVertices.clear();
    if (points.empty()) {
        ofLogWarning(moduleName) << "bezierTo(): no point to start from, starting at the first control point";
        points.push_back(cp1);
    }
    const int res = std::max(1, curveResolution);
    // A copy, as push_back can move the points in memory and leave a reference dangling.
    const ofVec3f p0 = points.back();
    for (int i = 1; i <= res; ++i) {
        const float t = float(i) / float(res), u = 1 - t;
        // Bernstein weights, which add up to 1. The last step has t = 1 and lands on `to`; at
        // resolution 1 the curve is a single straight segment.
        points.push_back(p0 * (u * u * u) + cp1 * (3 * u * u * t) + cp2 * (3 * u * t * t) + to * (t * t * t));
    }
    changed();
}

void ofPolyline::quadBezierTo(const ofVec3f& cp, const ofVec3f& to, int curveResolution) {
    if (!isFinite(cp) || !isFinite(to)) {
        ofLogError(moduleName) << "quadBezierTo(): a point is not finite (" << cp << " / " << to
                               << "), skipped";
        return;
    }
    curveVertices.clear();
    if (points.empty()) {
        ofLogWarning(moduleName) << "quadBezierTo(): no point to start from, starting at the control point";
        points.push_back(cp);
    }
    const int res = std::max(1, curveResolution);
    const ofVec3f p0 = points.back();
    for (int i = 1; i <= res; ++i) {
        // Same scheme as the cubic with one control point: halfway, at t = 0.5, the weights are
        // 0.25, 0.5 and 0.25.
        const float t = float(i) / float(res), u = 1 - t;
        points.push_back(p0 * (u * u) + cp * (2 * u * t) + to * (t * t));
    }
    changed();
}

void ofPolyline::arc(const ofVec3f& center, float radiusX, float radiusY, float angleBegin, float angleEnd,
                     bool clockwise, int circleResolution) {
    if (!isFinite(center) || !std::isfinite(radiusX) || !std::isfinite(radiusY) ||
        !std::isfinite(angleBegin) || !std::isfinite(angleEnd)) {
        ofLogError(moduleName) << "arc(): centre (" << center << "), radii " << radiusX << ", " << radiusY
                               << " or angles " << angleBegin << ", " << angleEnd << " not finite, skipped";
        return;
    }
    const int resolution = circleResolution < 2 ? 2 : circleResolution;
    constexpr float degToRad = static_cast<float>(of::priv::pi) / 180.f;

    // Sweep in degrees, positive towards +y; a sweep of 0 is a full turn.
    float sweep = clockwise ? angleEnd - angleBegin : angleBegin - angleEnd;
    // Brings the sweep into (0, 360]. Clockwise from 350 to 10 gives -340, then 20, the short way
    // across zero; from 0 to 360 gives 0, then a full turn.
    sweep = std::fmod(sweep, 360.f);
    if (sweep <= 0.f) {
        sweep += 360.f;
    }
    // In double: a float product near INT_MAX would round above it.
    const int segments = std::max(2, static_cast<int>(std::ceil(double(resolution) * sweep / 360.0)));
    const float step = (clockwise ? sweep : -sweep) * degToRad / static_cast<float>(segments);

    curveVertices.clear();
    points.reserve(points.size() + static_cast<std::size_t>(segments) + 1);
    float angle = angleBegin * degToRad;
    // Runs to `segments` inclusive, as n segments need n + 1 points. They follow whatever the line
    // already holds, so an existing last point is joined to the arc's start by a straight segment.
    for (int i = 0; i <= segments; ++i) {
        points.emplace_back(center.x + radiusX * std::cos(angle), center.y + radiusY * std::sin(angle),
                            center.z);
        angle += step;
    }
    changed();
}

// Number of straight pieces, which is also the highest fractional index. Three points give 2 when
// open and 3 when closed; two closed points give 2, there and back.
std::size_t ofPolyline::segmentCount() const {
    if (points.size() < 2) {
        return 0;
    }
    return closed ? points.size() : points.size() - 1;
}

// Fills the table if an edit has dropped it. Const measures write this cache, so threads sharing
// one line must not take them at the same time without a lock.
void ofPolyline::updateLengths() const {
    if (lengthsValid) {
        return;
    }
    // lengths[i] is the distance to vertex i; one more entry closes the loop.
    lengths.assign(1, 0.f);
    const std::size_t n = segmentCount();
    lengths.reserve(n + 1);
    // Summed in double so that rounding doesn't pile up over many short segments. Points (0,0),
    // (3,0), (3,4) give 0, 3, 7, and a fourth entry of 12 when closed.
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += points[i].distance(wrapped(i + 1));
        lengths.push_back(static_cast<float>(sum));
    }
    lengthsValid = true;
}

float ofPolyline::getPerimeter() const {
    updateLengths();
    // The table always starts with a 0 entry, so back() is valid even for an empty line.
    return lengths.back();
}

float ofPolyline::getArea() const {
    if (points.size() < 3) {
        return 0;
    }
    // Shoelace sum: each term is twice the signed area of the triangle formed by the origin and
    // one edge. The square from (0,0) to (2,2) sums to 8, giving an area of 4.
    double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ofVec3f& a = points[i];
        const ofVec3f& b = wrapped(i + 1);
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return static_cast<float>(area * 0.5);
}

ofVec3f ofPolyline::getCentroid2D() const {
    if (points.empty()) {
        return {};
    }
    double cx = 0, cy = 0, area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ofVec3f& a = points[i];
        const ofVec3f& b = wrapped(i + 1);
        const double cross = double(a.x) * b.y - double(b.x) * a.y;
        area += cross;
        cx += (double(a.x) + b.x) * cross;
        cy += (double(a.y) + b.y) * cross;
    }
    // `area` holds twice the signed area here. Near 0, as for two points or points in a row, the
    // division below would blow up.
    if (std::fabs(area) < 1e-12) {
        // No area: the mean of the points.
        ofVec3f mean;
        for (const ofVec3f& p : points) {
            mean += p;
        }
        return mean / static_cast<float>(points.size());
    }
    // The usual divisor is six times the area, hence 3 with the doubled sum. Its sign cancels
    // against that of cx and cy, so the direction of the points doesn't matter.
    return {static_cast<float>(cx / (3 * area)), static_cast<float>(cy / (3 * area)), 0.f};
}

ofRectangle ofPolyline::getBoundingBox() const {
    if (points.empty()) {
        return {};
    }
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const ofVec3f& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool ofPolyline::inside(float x, float y) const {
    bool in = false;
    const std::size_t n = points.size();
    if (n < 3) {
        return false;
    }
    // j trails i by one and starts at the last point, so the closing edge is tested first.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const ofVec3f& a = points[i];
        const ofVec3f& b = points[j];
        // Counts the edges crossed by a ray from the point towards +x; an odd count means inside.
        // Comparing with > on both ends counts a vertex at exactly this height for one side only,
        // and rules out horizontal edges, so the division never meets a zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

ofVec3f ofPolyline::getClosestPoint(const ofVec3f& target, std::size_t* nearestIndex) const {
    if (points.empty()) {
        if (nearestIndex) {
            *nearestIndex = 0;
        }
        return target;
    }
    // Starting from the first vertex gives a single point, which has no segments, its answer. The
    // strict comparison below keeps the earlier segment on a tie.
    ofVec3f best = points[0];
    float bestD = (target - best).lengthSquared();
    std::size_t bestI = 0;
    const std::size_t n = segmentCount();
    for (std::size_t i = 0; i < n; ++i) {
        ofVec3f q;
        const float d = segmentDistanceSquared(target, points[i], wrapped(i + 1), q);
        if (d < bestD) {
            bestD = d;
            best = q;
            bestI = i;
        }
    }
    if (nearestIndex) {
        *nearestIndex = bestI;
    }
    return best;
}

float ofPolyline::getLengthAtIndex(std::size_t index) const {
    updateLengths();
    // Indices past the end give the full length, on closed lines too: this one clamps and doesn't
    // wrap.
    return lengths[std::min(index, lengths.size() - 1)];
}

float ofPolyline::getLengthAtIndexInterpolated(float findex) const {
    updateLengths();
    if (lengths.size() < 2 || !std::isfinite(findex)) {
        return 0;
    }
    const float maxIndex = static_cast<float>(lengths.size() - 1);
    findex = closed ? ofWrap(findex, 0, maxIndex) : ofClamp(findex, 0, maxIndex);
    // At the very end the index is held one entry back, so i + 1 stays in the table and t becomes
    // 1. With lengths 0, 3, 7, index 1.5 gives 3 + 4 * 0.5 = 5.
    const std::size_t i = std::min(static_cast<std::size_t>(findex), lengths.size() - 2);
    const float t = findex - static_cast<float>(i);
    return lengths[i] + (lengths[i + 1] - lengths[i]) * t;
}

float ofPolyline::getIndexAtLength(float length) const {
    updateLengths();
    if (lengths.size() < 2 || !std::isfinite(length)) {
        return 0;
    }
    const float total = lengths.back();
    // All points coincide, so no length can be told from another and there is no range to wrap or
    // clamp into.
    if (total <= 0) {
        return 0;
    }
    length = closed ? ofWrap(length, 0, total) : ofClamp(length, 0, total);
    // Finds the first entry above the length; the segment starts one before it. With lengths 0, 3,
    // 7, a length of 5 gives i = 1 and (5 - 3) / 4, so 1.5. Where repeated points give equal
    // entries, the last of them is taken, which skips segments without length.
    auto it = std::upper_bound(lengths.begin(), lengths.end(), length);
    std::size_t i = it == lengths.begin() ? 0 : static_cast<std::size_t>(it - lengths.begin()) - 1;
    // No entry is above the length: the end of the line, which has no segment after it.
    if (i >= lengths.size() - 1) {
        return static_cast<float>(lengths.size() - 1);
    }
    const float span = lengths[i + 1] - lengths[i];
    return static_cast<float>(i) + (span > 0 ? (length - lengths[i]) / span : 0.f);
}

float ofPolyline::getIndexAtPercent(float percent) const {
    return getIndexAtLength(percent * getPerimeter());
}

ofVec3f ofPolyline::getPointAtIndexInterpolated(float findex) const {
    if (points.empty()) {
        return {};
    }
    const std::size_t n = segmentCount();
    // Also keeps NaN and infinity from the conversion to an integer below, which is undefined for
    // them.
    if (n == 0 || !std::isfinite(findex)) {
        return points[0];
    }
    findex = closed ? ofWrap(findex, 0, float(n)) : ofClamp(findex, 0, float(n));
    const std::size_t i = std::min(static_cast<std::size_t>(findex), n - 1);
    return points[i].getInterpolated(wrapped(i + 1), findex - static_cast<float>(i));
}

ofVec3f ofPolyline::getPointAtLength(float length) const {
    return getPointAtIndexInterpolated(getIndexAtLength(length));
}

ofVec3f ofPolyline::getPointAtPercent(float percent) const {
    return getPointAtLength(percent * getPerimeter());
}

ofVec3f ofPolyline::getTangentAtIndex(std::size_t index) const {
    const std::size_t n = points.size();
    if (n < 2) {
        return {};
    }
    index = std::min(index, n - 1);
    const bool first = index == 0 && !closed, last = index == n - 1 && !closed;
    // An open end has no neighbour on one side, so the point stands in for it and only the other
    // segment gives a direction. Adding n before subtracting 1 keeps the unsigned index from going
    // below zero.
    const ofVec3f& prev = first ? points[index] : points[(index + n - 1) % n];
    const ofVec3f& next = last ? points[index] : points[(index + 1) % n];
    const ofVec3f in = (points[index] - prev).getNormalized(), out = (next - points[index]).getNormalized();
    // Both directions have unit length, so a long segment doesn't outweigh a short one. For (0,0),
    // (1,0), (1,1) the middle tangent is about (0.71, 0.71). Where the line turns straight back
    // the two cancel, and the outgoing direction is used.
    const ofVec3f t = (in + out).getNormalized();
    return t.lengthSquared() > 0 ? t : out;
}

ofVec3f ofPolyline::getTangentAtIndexInterpolated(float findex) const {
    const std::size_t n = segmentCount();
    if (n == 0 || !std::isfinite(findex)) {
        return {};
    }
    findex = closed ? ofWrap(findex, 0, float(n)) : ofClamp(findex, 0, float(n));
    const std::size_t i = std::min(static_cast<std::size_t>(findex), n - 1);
    // At a vertex, the mean of its two segments; between, the segment's own direction.
    if (findex == static_cast<float>(i)) {
        return getTangentAtIndex(i);
    }
    return (wrapped(i + 1) - points[i]).getNormalized();
}

ofVec3f ofPolyline::getNormalAtIndex(std::size_t index) const {
    const ofVec3f t = getTangentAtIndex(index);
    // A quarter turn in the xy plane: (1, 0) becomes (0, 1). The tangent's z is left out, so the
    // normal of a line that climbs in z is shorter than 1.
    return {-t.y, t.x, 0.f};
}

ofVec3f ofPolyline::getNormalAtIndexInterpolated(float findex) const {
    const ofVec3f t = getTangentAtIndexInterpolated(findex);
    return {-t.y, t.x, 0.f};
}

ofPolyline ofPolyline::getResampledBySpacing(float spacing) const {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(spacing > 0) || !std::isfinite(spacing)) {
        ofLogError(moduleName) << "getResampledBySpacing(): spacing " << spacing << " must be above 0";
        return *this;
    }
    ofPolyline out;
    out.closed = closed;
    const float total = getPerimeter();
    if (points.empty()) {
        return out;
    }
    if (total <= 0) {
        out.points.push_back(points[0]);
        return out;
    }
    // Checked before the loop: a tiny spacing on a long line would fill memory.
    const double steps = std::floor(total / spacing);
    if (steps > 1e7) {
        ofLogError(moduleName) << "getResampledBySpacing(): spacing " << spacing << " gives " << steps
                               << " points, too many";
        return *this;
    }
    // An open line of length 10 at spacing 3 is sampled at 0, 3, 6 and 9, then gets its end point,
    // so the last gap can be shorter. A closed line gets no end point, as that would repeat the
    // first.
    for (double l = 0; l < total; l += spacing) {
        out.points.push_back(getPointAtLength(static_cast<float>(l)));
    }
    if (!closed) {
        out.points.push_back(points.back());
    }
    return out;
}

ofPolyline ofPolyline::getResampledByCount(int count) const {
    if (count < 2) {
        ofLogError(moduleName) << "getResampledByCount(): count " << count << " must be at least 2";
        return *this;
    }
    const float total = getPerimeter();
    ofPolyline out;
    out.closed = closed;
    if (points.empty()) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        const float f = closed ? float(i) / float(count) : float(i) / float(count - 1);
        out.points.push_back(getPointAtLength(f * total));
    }
    return out;
}

ofPolyline ofPolyline::getSmoothed(int smoothingSize, float smoothingShape) const {
    ofPolyline out = *this;
    const std::size_t n = points.size();
    if (smoothingSize < 1 || n < 3) {
        return out;
    }
    smoothingShape = ofClamp(smoothingShape, 0, 1);
    const double size = smoothingSize;
    auto weight = [&](std::size_t j) {
        // With size 4 and shape 0 the weights at distances 1 to 4 are 0.75, 0.5, 0.25 and 0. The
        // shape is clamped to 0..1 above, so no weight within the window is negative.
        return static_cast<float>(1.0 + (smoothingShape - 1.0) * (j / size));
    };
    // The window reaches no further than the line: an open line has n - 1 neighbours on a side, a
    // closed one meets every point once within half a turn each way (the point opposite, on an even
    // count, once). The weights keep the falloff of the size asked for.
    const std::size_t asked = static_cast<std::size_t>(smoothingSize);
    const std::size_t reach = std::min(asked, closed ? (n - 1) / 2 : n - 1);
    // On a closed line of 6 points the reach is 2, and the point 3 away is the same in both
    // directions. It is added once after the loop, as the paired sum would count it twice.
    const bool opposite = closed && n % 2 == 0 && asked >= n / 2;
    for (std::size_t i = 0; i < n; ++i) {
        if (!closed && (i == 0 || i == n - 1)) {
            continue;
        }
        // Reads the original points and writes to the copy, so points already smoothed don't feed
        // into their neighbours.
        ofVec3f sum = points[i];
        float total = 1.f;
        for (std::size_t j = 1; j <= reach; ++j) {
            const float w = weight(j);
            if (closed) {
                sum += (points[(i + n - j) % n] + points[(i + j) % n]) * w;
                total += 2 * w;
                continue;
            }
            // Near an open end the window loses neighbours on one side; `total` grows only by the
            // weights used, so the result remains a true average.
            if (j <= i) {
                sum += points[i - j] * w;
                total += w;
            }
            if (i + j < n) {
                sum += points[i + j] * w;
                total += w;
            }
        }
        if (opposite) {
            const float w = weight(n / 2);
            sum += points[(i + n / 2) % n] * w;
            total += w;
        }
        out.points[i] = total > 0 ? sum / total : points[i];
    }
    out.changed();
    return out;
}

void ofPolyline::simplify(float tolerance) {
    if (points.size() < 3) {
        return;
    }
    // 0 is allowed and drops only points lying exactly on the kept line; NaN is refused by the
    // negated test.
    if (!(tolerance >= 0)) {
        ofLogError(moduleName) << "simplify(): tolerance " << tolerance << " must be 0 or more";
        return;
    }
    std::vector<bool> keep(points.size(), false);
    // Both ends stay on a closed line too, and its closing segment plays no part in the choice.
    keep.front() = keep.back() = true;
    simplifyRange(points, 0, points.size() - 1, tolerance * tolerance, keep);
    std::vector<ofVec3f> kept;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (keep[i]) {
            kept.push_back(points[i]);
        }
    }
    points.swap(kept);
    changed();
}

void ofPolyline::translate(const ofVec3f& offset) {
    for (ofVec3f& p : points) {
        p += offset;
    }
    changed();
}

// z is left alone. A negative factor on one axis mirrors the line and so flips the sign of
// getArea().
void ofPolyline::scale(float x, float y) {
    for (ofVec3f& p : points) {
        p.x *= x;
        p.y *= y;
    }
    changed();
}

void ofPolyline::draw() const {
    of::priv::drawPolyline(*this);
}

void of::priv::drawPolyline(const ofBaseRenderer& renderer, const ofPolyline& line) {
    // `line` is const, so this picks the read-only getVertices(), which neither copies the points
    // nor drops the length table.
    of::priv::drawStroke(renderer, line.getVertices().data(), line.size(), line.isClosed());
}

void of::priv::drawPolyline(const ofPolyline& line) {
    // The renderer is looked up at each call, and with none present the line is skipped with a log
    // entry.
    const ofBaseRenderer* r = of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << "draw(): no current window to draw into";
        return;
    }
    drawPolyline(*r, line);
}
