// Filling contours in the browser build, which has no GLU: each contour is filled on its
// own by ear clipping. One simple contour fills as on the desktop; holes, overlaps and
// the winding rule between several contours are not applied (one warning).
#include <cstddef>
#include <vector>

#include "ofLog.h"
#include "ofTessellator.h"

namespace {

const char* const moduleName = "ofTessellator";

// Twice the signed area of the triangle a, b, c in the xy plane; z is ignored. It is positive when
// the turn goes from +x towards +y: (0,0), (1,0), (0,1) gives 1, and swapping the last two gives
// -1.
float cross(const ofVec3f& a, const ofVec3f& b, const ofVec3f& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Multiplying by the contour's sign lets one test serve both directions. The comparisons are
// strict, so a point on an edge or equal to a corner does not count as inside, and a repeated
// vertex does not block an ear.
bool inside(const ofVec3f& p, const ofVec3f& a, const ofVec3f& b, const ofVec3f& c, float sign) {
    return sign * cross(a, b, p) > 0 && sign * cross(b, c, p) > 0 && sign * cross(c, a, p) > 0;
}

void clip(const std::vector<ofVec3f>& contour, std::vector<ofVec3f>& triangles) {
    float area = 0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const ofVec3f& a = contour[i];
        const ofVec3f& b = contour[(i + 1) % contour.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The shoelace sum is twice the signed area, 2 for a unit square. At zero, as for points on
    // one line, there is no direction to tell ears from hollows, so nothing is added.
    if (area == 0) {
        return;
    }
    const float sign = area > 0 ? 1.f : -1.f;
    std::vector<std::size_t> left(contour.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = i;
    }
    // Each pass cuts one corner, so n points give n - 2 triangles: a pentagon loses two ears here
    // and its last three points are added after the loop.
    while (left.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
            const std::size_t p = left[(i + left.size() - 1) % left.size()];
            const std::size_t c = left[i];
            const std::size_t n = left[(i + 1) % left.size()];
            if (sign * cross(contour[p], contour[c], contour[n]) <= 0) {
                continue;
            }
            bool empty = true;
            for (std::size_t k : left) {
                if (k != p && k != c && k != n &&
                    inside(contour[k], contour[p], contour[c], contour[n], sign)) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                triangles.insert(triangles.end(), {contour[p], contour[c], contour[n]});
                // Erasing shifts the later entries, but setting clipped ends the scan and the next
                // pass starts again at the first corner.
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
            }
        }
        // Only a self-crossing contour has no ear: what is left is filled as a fan.
        if (!clipped) {
            for (std::size_t i = 1; i + 1 < left.size(); ++i) {
                triangles.insert(triangles.end(), {contour[left[0]], contour[left[i]], contour[left[i + 1]]});
            }
            return;
        }
    }
    triangles.insert(triangles.end(), {contour[left[0]], contour[left[1]], contour[left[2]]});
}

} // namespace

bool of::priv::tessellate(const std::vector<std::vector<ofVec3f>>& contours, ofPolyWindingMode,
                          std::vector<ofVec3f>& triangles) {
    std::size_t filled = 0;
    for (const std::vector<ofVec3f>& contour : contours) {
        if (contour.size() >= 3) {
            clip(contour, triangles);
            ++filled;
        }
    }
    static bool warned = false;
    if (filled > 1 && !warned) {
        warned = true;
        ofLogWarning(moduleName) << "tessellate(): " << filled
                                 << " contours filled one by one: the browser build applies no holes or"
                                    " winding rule between contours";
    }
    // No step above reports a failure, so the result is true even when every contour was too
    // short.
    return true;
}
