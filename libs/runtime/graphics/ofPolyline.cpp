#include "ofPolyline.h"

#include <algorithm>
#include <cmath>

#include "ofMath.h"

void ofPolyline::clear() {
    points.clear();
}

void ofPolyline::addVertex(const ofVec3f& p) {
    points.push_back(p);
}

void ofPolyline::arc(const ofVec3f& center, float radiusX, float radiusY, float angleBegin, float angleEnd,
                     bool clockwise, int circleResolution) {
    const int resolution = circleResolution < 2 ? 2 : circleResolution;
    constexpr float degToRad = static_cast<float>(of::priv::pi) / 180.f;

    // Sweep in degrees, positive towards +y; a sweep of 0 is a full turn.
    float sweep = clockwise ? angleEnd - angleBegin : angleBegin - angleEnd;
    sweep = std::fmod(sweep, 360.f);
    if (sweep <= 0.f) {
        sweep += 360.f;
    }
    // In double: a float product near INT_MAX would round above it.
    const int segments = std::max(2, static_cast<int>(std::ceil(double(resolution) * sweep / 360.0)));
    const float step = (clockwise ? sweep : -sweep) * degToRad / static_cast<float>(segments);

    points.reserve(points.size() + static_cast<std::size_t>(segments) + 1);
    float angle = angleBegin * degToRad;
    for (int i = 0; i <= segments; ++i) {
        points.emplace_back(center.x + radiusX * std::cos(angle), center.y + radiusY * std::sin(angle),
                            center.z);
        angle += step;
    }
}
