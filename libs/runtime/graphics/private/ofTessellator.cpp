#include "ofTessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>

#include "ofLog.h"

namespace {
const char* const moduleName = "ofTessellator";

struct Tess {
    GLUtesselator* tess = nullptr;
    std::vector<ofVec3f>* out = nullptr;
    // Stable addresses: the tessellator keeps pointers to what it was given.
    std::vector<GLdouble> coords;
    std::deque<ofVec3f> combined;
    GLenum error = 0;

    Tess();
    ~Tess() {
        if (tess) {
            gluDeleteTess(tess);
        }
    }
};

using Callback = void (*)();

// Needs no record of the primitive type: with an edge flag callback set, GLU reports GL_TRIANGLES
// and no fans or strips.
void APIENTRY onBegin(GLenum, void*) {}
// Its presence makes the tessellator hand out separate triangles only.
void APIENTRY onEdgeFlag(GLboolean, void*) {}
void APIENTRY onVertex(void* vertex, void* data) {
    static_cast<Tess*>(data)->out->push_back(*static_cast<const ofVec3f*>(vertex));
}
void APIENTRY onEnd(void*) {}
// Called where edges cross or points merge. GLU supplies the xy position; z is blended from up to
// four source vertices, so two crossing edges with heights 0, 0, 4, 4 and weights of 0.25 each
// give 2. The new point has to outlive this call, since GLU hands its address to onVertex() later.
void APIENTRY onCombine(GLdouble coords[3], void* vertexData[4], GLfloat weight[4], void** outData,
                        void* data) {
    Tess& t = *static_cast<Tess*>(data);
    float z = 0;
    for (int i = 0; i < 4; ++i) {
        if (vertexData[i]) {
            z += weight[i] * static_cast<const ofVec3f*>(vertexData[i])->z;
        }
    }
    t.combined.emplace_back(static_cast<float>(coords[0]), static_cast<float>(coords[1]), z);
    *outData = &t.combined.back();
}
void APIENTRY onError(GLenum error, void* data) {
    static_cast<Tess*>(data)->error = error;
}

Tess::Tess() {
    tess = gluNewTess();
    if (!tess) {
        return;
    }
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(onBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(onVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(onEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(onError));
    // Fixes the projection to the xy plane, with counterclockwise contours positive. Left unset,
    // GLU would derive a normal from the points, and the positive and negative winding rules could
    // swap.
    gluTessNormal(tess, 0, 0, 1);
}

GLdouble ruleOf(ofPolyWindingMode rule) {
    switch (rule) {
    case OF_POLY_WINDING_NONZERO:
        return GLU_TESS_WINDING_NONZERO;
    case OF_POLY_WINDING_POSITIVE:
        return GLU_TESS_WINDING_POSITIVE;
    case OF_POLY_WINDING_NEGATIVE:
        return GLU_TESS_WINDING_NEGATIVE;
    case OF_POLY_WINDING_ABS_GEQ_TWO:
        return GLU_TESS_WINDING_ABS_GEQ_TWO;
    case OF_POLY_WINDING_ODD:
        return GLU_TESS_WINDING_ODD;
    }
    ofLogWarning(moduleName) << "tessellate(): winding rule " << static_cast<int>(rule)
                             << " is unknown, filling by the odd rule";
    return GLU_TESS_WINDING_ODD;
}

bool finite(const ofVec3f& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool gluFill(const std::vector<std::vector<ofVec3f>>& contours, ofPolyWindingMode rule,
             std::vector<ofVec3f>& triangles) {
    // One per thread: a tessellator object is not to be shared while it runs.
    thread_local Tess t;
    if (!t.tess) {
        ofLogError(moduleName) << "tessellate(): GLU could not make a tessellator";
        return false;
    }
    std::size_t total = 0;
    for (const auto& c : contours) {
        total += c.size();
    }
    t.coords.resize(total * 3);
    t.combined.clear();
    t.out = &triangles;
    t.error = 0;
    gluTessProperty(t.tess, GLU_TESS_WINDING_RULE, ruleOf(rule));
    gluTessBeginPolygon(t.tess, &t);
    GLdouble* c = t.coords.data();
    for (const auto& contour : contours) {
        if (contour.size() < 3) {
            continue;
        }
        gluTessBeginContour(t.tess);
        for (const ofVec3f& p : contour) {
            if (!finite(p)) {
                continue;
            }
            c[0] = p.x;
            c[1] = p.y;
            c[2] = p.z;
            // The vertex data is the point itself, so output needs no lookup.
            gluTessVertex(t.tess, c, const_cast<ofVec3f*>(&p));
            c += 3;
        }
        gluTessEndContour(t.tess);
    }
    gluTessEndPolygon(t.tess);
    t.out = nullptr;
    if (t.error != 0) {
        ofLogError(moduleName) << "tessellate(): the tessellator failed: "
                               << reinterpret_cast<const char*>(gluErrorString(t.error));
        return false;
    }
    return true;
}

// NOTE: GLU's tessellator is quadratic in the size of a region it triangulates: each diagonal it adds
// may walk the rest of the region's boundary, so a million-point circle takes half a minute. Large
// fills are therefore cut into halves, again and again, until each part holds few points, and each
// part is filled on its own. Clipping a closed contour to a half-plane keeps the winding number of
// every point inside it, so every rule fills the same area; the cut edges lie along the cut lines.
constexpr std::size_t partPoints = 4096;

std::size_t pointCount(const std::vector<std::vector<ofVec3f>>& contours) {
    std::size_t total = 0;
    for (const auto& c : contours) {
        total += c.size();
    }
    return total;
}

// The part of each contour on one side of x = at (axis 0) or y = at (axis 1), points on the line included.
std::vector<std::vector<ofVec3f>> clip(const std::vector<std::vector<ofVec3f>>& contours, int axis, float at,
                                       bool below) {
    auto inside = [&](const ofVec3f& p) { return below ? p[axis] <= at : p[axis] >= at; };
    std::vector<std::vector<ofVec3f>> out;
    for (const auto& c : contours) {
        std::vector<ofVec3f> kept;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const ofVec3f& a = c[i];
            const ofVec3f& b = c[(i + 1) % c.size()];
            const bool inA = inside(a), inB = inside(b);
            if (inA != inB) {
                const float t = (at - a[axis]) / (b[axis] - a[axis]);
                ofVec3f cut = a + (b - a) * t;
                cut[axis] = at;
                kept.push_back(cut);
            }
            if (inB) {
                kept.push_back(b);
            }
        }
        if (kept.size() >= 3) {
            out.push_back(std::move(kept));
        }
    }
    return out;
}

bool fillInParts(const std::vector<std::vector<ofVec3f>>& contours, ofPolyWindingMode rule,
                 std::vector<ofVec3f>& triangles, int depth) {
    const std::size_t total = pointCount(contours);
    if (total <= partPoints || depth == 0) {
        return gluFill(contours, rule, triangles);
    }
    ofVec3f low(INFINITY, INFINITY, 0), high(-INFINITY, -INFINITY, 0);
    for (const auto& c : contours) {
        for (const ofVec3f& p : c) {
            low.x = std::min(low.x, p.x), low.y = std::min(low.y, p.y);
            high.x = std::max(high.x, p.x), high.y = std::max(high.y, p.y);
        }
    }
    const int axis = high.x - low.x >= high.y - low.y ? 0 : 1;
    // At the points' median, so each half holds about half the points: the middle of the box may
    // leave a dense arc whole on one side.
    std::vector<float> along;
    along.reserve(total);
    for (const auto& c : contours) {
        for (const ofVec3f& p : c) {
            along.push_back(p[axis]);
        }
    }
    std::nth_element(along.begin(), along.begin() + along.size() / 2, along.end());
    float at = along[along.size() / 2];
    if (!(at > low[axis] && at < high[axis])) {
        at = low[axis] + (high[axis] - low[axis]) / 2;
    }
    if (!(at > low[axis] && at < high[axis])) {
        return gluFill(contours, rule, triangles);
    }
    const auto below = clip(contours, axis, at, true);
    const auto above = clip(contours, axis, at, false);
    // A cut that leaves nearly everything on one side gains nothing.
    if (pointCount(below) >= total || pointCount(above) >= total) {
        return gluFill(contours, rule, triangles);
    }
    const bool first = fillInParts(below, rule, triangles, depth - 1);
    const bool second = fillInParts(above, rule, triangles, depth - 1);
    return first && second;
}

} // namespace

bool of::priv::tessellate(const std::vector<std::vector<ofVec3f>>& contours, ofPolyWindingMode rule,
                          std::vector<ofVec3f>& triangles) {
    if (pointCount(contours) <= partPoints) {
        return gluFill(contours, rule, triangles);
    }
    // Non-finite points are left out, as the tessellator leaves them out.
    std::vector<std::vector<ofVec3f>> finiteContours;
    finiteContours.reserve(contours.size());
    for (const auto& c : contours) {
        if (c.size() < 3) {
            continue;
        }
        std::vector<ofVec3f> kept;
        kept.reserve(c.size());
        std::copy_if(c.begin(), c.end(), std::back_inserter(kept),
                     [](const ofVec3f& p) { return finite(p); });
        if (kept.size() >= 3) {
            finiteContours.push_back(std::move(kept));
        }
    }
    return fillInParts(finiteContours, rule, triangles, 32);
}
