#pragma once

// A line through points, open or closed, with curve builders, measures and
// reshaping. Measures work in the xy plane where they are 2D (area, centroid,
// inside, normals); lengths and closest points use all three coordinates.

#include <cstddef>
#include <vector>
#include <utility>

#include "ofRectangle.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

class ofPolyline {
public:
    ofPolyline() = default;
    explicit ofPolyline(const std::vector<ofVec3f>& points);
    static ofPolyline fromRectangle(const ofRectangle& rect);

    void clear();
    // Non-finite points are refused with an error entry.
    void addVertex(const ofVec3f& p);
    void addVertex(float x, float y, float z = 0) { addVertex(ofVec3f(x, y, z)); }
    void addVertices(const std::vector<ofVec3f>& points);
    void lineTo(const ofVec3f& p) { addVertex(p); }
    void lineTo(float x, float y, float z = 0) { addVertex(ofVec3f(x, y, z)); }
    void insertVertex(const ofVec3f& p, std::size_t index);
    void removeVertex(std::size_t index);

    // Catmull-Rom through the points given: the first and last only steer, so
    // a curve drawn from points a, b, c, d runs from b to c. Resolutions below
    // 1 count as 1 segment per span.
    void curveTo(const ofVec3f& to, int curveResolution = 20);
    void curveTo(float x, float y, float z = 0, int curveResolution = 20) {
        curveTo(ofVec3f(x, y, z), curveResolution);
    }
    // Cubic and quadratic Béziers from the last point; on an empty line the
    // first control point is taken as the start, with a warning.
    void bezierTo(const ofVec3f& cp1, const ofVec3f& cp2, const ofVec3f& to, int curveResolution = 20);
    void quadBezierTo(const ofVec3f& cp, const ofVec3f& to, int curveResolution = 20);

    // Appends an arc around `center`, angles in degrees. Clockwise turns
    // towards positive y, which is clockwise on a y-down screen. A full turn
    // at resolution n yields n + 1 points, the last closing the circle;
    // resolutions below 2 count as 2.
    void arc(const ofVec3f& center, float radiusX, float radiusY, float angleBegin, float angleEnd,
             bool clockwise, int circleResolution);
    void arc(const ofVec3f& center, float radiusX, float radiusY, float angleBegin, float angleEnd,
             int circleResolution = 20) {
        arc(center, radiusX, radiusY, angleBegin, angleEnd, true, circleResolution);
    }

    void close() { setClosed(true); }
    void setClosed(bool c);
    bool isClosed() const { return closed; }

    std::size_t size() const { return points.size(); }
    bool empty() const { return points.empty(); }
    // Editing through the reference is seen by the measures. On a temporary
    // (a reshaped copy, say) the points come by value: a reference would
    // outlive them, as in a loop over `line.getSmoothed(3).getVertices()`.
    const std::vector<ofVec3f>& getVertices() const& { return points; }
    std::vector<ofVec3f>& getVertices() &;
    std::vector<ofVec3f> getVertices() && { return std::move(points); }
    const ofVec3f& operator[](std::size_t index) const { return points[index]; }
    std::vector<ofVec3f>::const_iterator begin() const { return points.begin(); }
    std::vector<ofVec3f>::const_iterator end() const { return points.end(); }

    // Measures. Area is signed, positive when the points turn from +x towards
    // +y (clockwise on a y-down screen), and counts the line as closed.
    float getPerimeter() const;
    float getArea() const;
    ofVec3f getCentroid2D() const;
    ofRectangle getBoundingBox() const;
    // Even-odd rule in the xy plane; the line counts as closed.
    bool inside(float x, float y) const;
    bool inside(const ofVec3f& p) const { return inside(p.x, p.y); }
    static bool inside(float x, float y, const ofPolyline& line) { return line.inside(x, y); }
    // Nearest point on the line; `nearestIndex` gets the segment's first vertex.
    ofVec3f getClosestPoint(const ofVec3f& target, std::size_t* nearestIndex = nullptr) const;

    // Along the line: lengths from the first point; a fractional index f lies
    // between vertex floor(f) and the next. Out-of-range inputs clamp (wrap when closed).
    float getLengthAtIndex(std::size_t index) const;
    float getLengthAtIndexInterpolated(float findex) const;
    float getIndexAtLength(float length) const;
    float getIndexAtPercent(float percent) const;
    ofVec3f getPointAtLength(float length) const;
    ofVec3f getPointAtPercent(float percent) const;
    ofVec3f getPointAtIndexInterpolated(float findex) const;
    // Unit tangent (direction of travel: a segment's own, at a vertex the mean
    // of its two) and normal (the tangent turned 90° about z, from +x towards
    // +y); zero on a line without length.
    ofVec3f getTangentAtIndex(std::size_t index) const;
    ofVec3f getTangentAtIndexInterpolated(float findex) const;
    ofVec3f getNormalAtIndex(std::size_t index) const;
    ofVec3f getNormalAtIndexInterpolated(float findex) const;
    ofVec3f getTangentAtLength(float length) const {
        return getTangentAtIndexInterpolated(getIndexAtLength(length));
    }
    ofVec3f getNormalAtLength(float length) const {
        return getNormalAtIndexInterpolated(getIndexAtLength(length));
    }
    ofVec3f getTangentAtPercent(float p) const { return getTangentAtIndexInterpolated(getIndexAtPercent(p)); }
    ofVec3f getNormalAtPercent(float p) const { return getNormalAtIndexInterpolated(getIndexAtPercent(p)); }

    // Reshaping. Spacing and counts that cannot be met (<= 0, NaN) log an error
    // and give a copy.
    ofPolyline getResampledBySpacing(float spacing) const;
    ofPolyline getResampledByCount(int count) const;
    // Weighted moving average over `smoothingSize` neighbours each side; the
    // weights fall linearly from 1 to `smoothingShape` (0..1). Open ends stay put.
    ofPolyline getSmoothed(int smoothingSize, float smoothingShape = 0) const;
    // Ramer-Douglas-Peucker: drops points closer than `tolerance` to the kept line.
    void simplify(float tolerance = 0.3f);

    void translate(const ofVec3f& offset);
    void scale(float x, float y);

    // Strokes it with the current renderer's style (width, joins, caps).
    void draw() const;

private:
    void changed() { lengthsValid = false; }
    void updateLengths() const;
    std::size_t segmentCount() const;
    const ofVec3f& wrapped(std::size_t i) const { return points[i % points.size()]; }

    std::vector<ofVec3f> points;
    // The points curveTo collects; a curve span needs four.
    std::vector<ofVec3f> curveVertices;
    bool curveStarted = false;
    bool closed = false;
    mutable std::vector<float> lengths;
    mutable bool lengthsValid = false;
};

class ofBaseRenderer;
namespace of {
namespace priv {
// A polyline's stroke in the renderer's style: what draw(const ofPolyline&) of a renderer does.
void drawPolyline(const ofBaseRenderer& renderer, const ofPolyline& line);
// The same on the current renderer; an error entry when there is none.
void drawPolyline(const ofPolyline& line);
} // namespace priv
} // namespace of
