#pragma once

// Least form of the polyline of the path facility: a list of points and the
// arc operation that builds the renderer's unit-circle template.

#include <cstddef>
#include <vector>

#include "ofVec3f.h"

class ofPolyline {
public:
    void clear();
    void addVertex(const ofVec3f& p);
    // Appends an arc around `center`, angles in degrees. Clockwise turns
    // towards positive y, which is clockwise on a y-down screen. A full turn
    // at resolution n yields n + 1 points, the last closing the circle;
    // resolutions below 2 count as 2.
    void arc(const ofVec3f& center, float radiusX, float radiusY, float angleBegin, float angleEnd,
             bool clockwise, int circleResolution);

    std::size_t size() const { return points.size(); }
    const std::vector<ofVec3f>& getVertices() const { return points; }
    const ofVec3f& operator[](std::size_t index) const { return points[index]; }

private:
    std::vector<ofVec3f> points;
};
