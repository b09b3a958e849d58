/*
 * Builds outlines from vertices, curves and rounded rectangles, and hands them to the current
 * renderer as tessellated triangles or as strokes. Calls between ofBeginShape() and ofEndShape()
 * collect contours in one shape shared by the whole file, which ofEndShape() draws and empties.
 * The one-call drawing functions make their own temporary line or path and leave that shape alone.
 * Both routes meet in strokeOrFill(), where the style decides between filling and stroking. The
 * line join, cap and miter setters edit the renderer's style, and the remaining 2D overloads
 * forward with z = 0.
 */
#include "ofGraphicsShapes.h"

#include <cmath>
#include <vector>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofGraphics.h"
#include "ofGraphicsBaseTypes.h"
#include "ofLog.h"
#include "ofPath.h"
#include "ofPolyline.h"
#include "ofStroke.h"
#include "ofTessellator.h"

namespace {
const char* const moduleName = "ofGraphicsShapes";

ofVec3f v3(const ofVec2f& p) {
    return {p.x, p.y, 0.f};
}

// The shape being built; drawing is the main thread's.
struct Shape {
    // True from ofBeginShape() until ofEndShape(); vertex and contour calls outside that span are
    // ignored with a warning.
    bool open = false;
    std::vector<ofPolyline> contours;
    // Makes the first contour on demand, so back() is valid even when ofEndShape() directly
    // follows ofBeginShape().
    ofPolyline& current() {
        if (contours.empty()) {
            contours.emplace_back();
        }
        return contours.back();
    }
} shape;

// Logs under the caller's name and returns null when there is no renderer, so callers test the
// result and just stop.
ofBaseRenderer* rendererFor(const char* caller) {
    ofBaseRenderer* r = of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << caller << ": no current renderer, nothing drawn";
    }
    return r;
}

bool inShape(const char* caller) {
    if (!shape.open) {
        ofLogWarning(moduleName) << caller << ": no ofBeginShape() before it, ignored";
    }
    return shape.open;
}

// Points can be collected without a renderer, as only ofEndShape() asks for one; 20 is then the
// same value as ofStyle's default.
int curveResolution() {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    return r ? r->getStyle().curveResolution : 20;
}

// A fill tessellates all the contours together, so the style's winding mode decides how
// overlapping ones combine, holes included. A stroke draws each contour on its own. forceStroke is
// for open curves, which ignore the fill flag.
void strokeOrFill(ofBaseRenderer& r, const std::vector<ofPolyline>& lines, bool forceStroke) {
    const ofStyle style = r.getStyle();
    if (style.filled && !forceStroke) {
        std::vector<std::vector<ofVec3f>> contours;
        for (const ofPolyline& l : lines) {
            // Only the points are passed on: the closed flag matters to strokes, not to fills.
            contours.push_back(l.getVertices());
        }
        // Static so that its storage is reused from one fill to the next; it has to be emptied
        // before each use.
        static std::vector<ofVec3f> triangles;
        triangles.clear();
        of::priv::tessellate(contours, style.polyMode, triangles);
        of::priv::drawFilledTriangles(r, triangles);
        return;
    }
    for (const ofPolyline& l : lines) {
        of::priv::drawStroke(r, l.getVertices().data(), l.size(), l.isClosed());
    }
}

// Copies the style, edits the copy and sets it back whole, so the change goes through the
// renderer's setStyle(). The edit is a plain function pointer, so the lambdas given here can't
// capture; their argument travels in value.
void editStyle(const char* caller, void (*edit)(ofStyle&, float), float value) {
    if (ofBaseRenderer* r = rendererFor(caller)) {
        ofStyle s = r->getStyle();
        edit(s, value);
        r->setStyle(s);
    }
}
} // namespace

void ofBeginShape() {
    if (shape.open) {
        ofLogWarning(moduleName) << "ofBeginShape(): the last shape was not ended, dropping its "
                                 << shape.contours.size() << " contours";
    }
    shape.contours.clear();
    shape.open = true;
}

void ofVertex(float x, float y, float z) {
    ofVertex(ofVec3f(x, y, z));
}
void ofVertex(const ofVec2f& p) {
    ofVertex(v3(p));
}
void ofVertex(const ofVec3f& p) {
    if (inShape("ofVertex()")) {
        shape.current().addVertex(p);
    }
}

void ofCurveVertex(float x, float y, float z) {
    ofCurveVertex(ofVec3f(x, y, z));
}
void ofCurveVertex(const ofVec2f& p) {
    ofCurveVertex(v3(p));
}
void ofCurveVertex(const ofVec3f& p) {
    if (inShape("ofCurveVertex()")) {
        // The resolution is read at each call, so changing it in the middle of a shape affects
        // only the curve calls that follow.
        shape.current().curveTo(p, curveResolution());
    }
}

void ofBezierVertex(float cx1, float cy1, float cx2, float cy2, float x, float y) {
    ofBezierVertex(ofVec3f(cx1, cy1), ofVec3f(cx2, cy2), ofVec3f(x, y));
}
void ofBezierVertex(const ofVec2f& cp1, const ofVec2f& cp2, const ofVec2f& to) {
    ofBezierVertex(v3(cp1), v3(cp2), v3(to));
}
void ofBezierVertex(const ofVec3f& cp1, const ofVec3f& cp2, const ofVec3f& to) {
    if (inShape("ofBezierVertex()")) {
        shape.current().bezierTo(cp1, cp2, to, curveResolution());
    }
}

// The flag belongs to the contour being finished, not to the one begun. With ofNextContour(true),
// three more vertices and ofEndShape(false), the first contour is closed and the second stays
// open.
void ofNextContour(bool close) {
    if (!inShape("ofNextContour()")) {
        return;
    }
    shape.current().setClosed(close);
    shape.contours.emplace_back();
}

void ofEndShape(bool close) {
    if (!inShape("ofEndShape()")) {
        return;
    }
    // Cleared before the early return below, so the shape counts as ended even when nothing is
    // drawn.
    shape.open = false;
    shape.current().setClosed(close);
    std::size_t vertices = 0;
    for (const ofPolyline& l : shape.contours) {
        vertices += l.size();
    }
    // The count runs over all contours: an empty one left by a last ofNextContour() adds 0 and
    // doesn't stop the others from being drawn.
    if (vertices < 2) {
        ofLogWarning(moduleName) << "ofEndShape(): a shape of " << vertices << " vertices, nothing drawn";
        shape.contours.clear();
        return;
    }
    if (ofBaseRenderer* r = rendererFor("ofEndShape()")) {
        strokeOrFill(*r, shape.contours, false);
    }
    // Reached without a renderer too; the shape is then dropped, not kept for a later call.
    shape.contours.clear();
}

void ofDrawBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    ofDrawBezier(ofVec3f(x0, y0), ofVec3f(x1, y1), ofVec3f(x2, y2), ofVec3f(x3, y3));
}
void ofDrawBezier(const ofVec2f& p0, const ofVec2f& p1, const ofVec2f& p2, const ofVec2f& p3) {
    ofDrawBezier(v3(p0), v3(p1), v3(p2), v3(p3));
}
void ofDrawBezier(const ofVec3f& p0, const ofVec3f& p1, const ofVec3f& p2, const ofVec3f& p3) {
    if (ofBaseRenderer* r = rendererFor("ofDrawBezier()")) {
        ofPolyline line;
        // The curve starts from the line's last point, so p0 must be added before bezierTo().
        line.addVertex(p0);
        line.bezierTo(p1, p2, p3, r->getStyle().curveResolution);
        if (line.size() < 2) {
            return;
        }
        strokeOrFill(*r, {line}, true);
    }
}

void ofDrawCurve(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    ofDrawCurve(ofVec3f(x0, y0), ofVec3f(x1, y1), ofVec3f(x2, y2), ofVec3f(x3, y3));
}
void ofDrawCurve(const ofVec2f& p0, const ofVec2f& p1, const ofVec2f& p2, const ofVec2f& p3) {
    ofDrawCurve(v3(p0), v3(p1), v3(p2), v3(p3));
}
// Takes the same route as four ofCurveVertex() calls on a fresh line, but is stroked whatever the
// fill flag says.
void ofDrawCurve(const ofVec3f& p0, const ofVec3f& p1, const ofVec3f& p2, const ofVec3f& p3) {
    if (ofBaseRenderer* r = rendererFor("ofDrawCurve()")) {
        ofPolyline line;
        const int res = r->getStyle().curveResolution;
        for (const ofVec3f& p : {p0, p1, p2, p3}) {
            line.curveTo(p, res);
        }
        if (line.size() < 2) {
            return;
        }
        strokeOrFill(*r, {line}, true);
    }
}

void ofDrawRectRounded(float x, float y, float w, float h, float r) {
    ofDrawRectRounded(ofRectangle(x, y, w, h), r, r, r, r);
}
void ofDrawRectRounded(float x, float y, float z, float w, float h, float r) {
    ofDrawRectRounded(ofVec3f(x, y, z), w, h, r);
}
void ofDrawRectRounded(const ofVec2f& p, float w, float h, float r) {
    ofDrawRectRounded(ofRectangle(p.x, p.y, w, h), r, r, r, r);
}
void ofDrawRectRounded(const ofVec3f& p, float w, float h, float r) {
    ofDrawRectRounded(ofRectangle(p, w, h), r, r, r, r);
}
void ofDrawRectRounded(const ofRectangle& rect, float r) {
    ofDrawRectRounded(rect, r, r, r, r);
}
void ofDrawRectRounded(const ofRectangle& rect, float tl, float tr, float br, float bl) {
    ofBaseRenderer* r = rendererFor("ofDrawRectRounded()");
    if (!r) {
        return;
    }
    float x = rect.getX(), y = rect.getY();
    const float w = rect.getWidth(), h = rect.getHeight();
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) {
        ofLogError(moduleName) << "ofDrawRectRounded(): rectangle " << x << ", " << y << ", " << w << " x "
                               << h << " is not finite, nothing drawn";
        return;
    }
    // The path is built from the corner, so a centred rectangle is shifted by half its size: 40 x
    // 20 at (100, 50) starts at (80, 40).
    if (r->getRectMode() == OF_RECTMODE_CENTER) {
        x -= w * 0.5f;
        y -= h * 0.5f;
    }
    ofPath path;
    // The rounded corners follow the style's circle resolution, not its curve resolution.
    path.setCircleResolution(r->getStyle().circleResolution);
    path.rectRounded(x, y, w, h, tl, tr, br, bl);
    // Taken by value because translate() changes the line in place. rectRounded() was given only x
    // and y, so the rectangle's z is added here.
    for (ofPolyline line : path.getOutline()) {
        line.translate(ofVec3f(0, 0, rect.getPosition().z));
        strokeOrFill(*r, {line}, false);
    }
}

void ofSetLineJoin(ofLineJoin join) {
    // The range test relies on miter being the first and bevel the last value of the enum.
    if (join < OF_LINE_JOIN_MITER || join > OF_LINE_JOIN_BEVEL) {
        ofLogError(moduleName) << "ofSetLineJoin(): join " << static_cast<int>(join)
                               << " is unknown, ignored";
        return;
    }
    // The enum passes through editStyle()'s float and back; values this small survive that
    // exactly.
    editStyle(
        "ofSetLineJoin()", [](ofStyle& s, float v) { s.lineJoin = static_cast<ofLineJoin>(int(v)); },
        static_cast<float>(join));
}

void ofSetLineCap(ofLineCap cap) {
    if (cap < OF_LINE_CAP_BUTT || cap > OF_LINE_CAP_SQUARE) {
        ofLogError(moduleName) << "ofSetLineCap(): cap " << static_cast<int>(cap) << " is unknown, ignored";
        return;
    }
    editStyle(
        "ofSetLineCap()", [](ofStyle& s, float v) { s.lineCap = static_cast<ofLineCap>(int(v)); },
        static_cast<float>(cap));
}

void ofSetMiterLimit(float limit) {
    // Written as a negation so that NaN, which fails every comparison, is refused as well; 0.5 is
    // refused, 1 is accepted.
    if (!(limit >= 1.f)) {
        ofLogError(moduleName) << "ofSetMiterLimit(): limit " << limit << " must be 1 or more, ignored";
        return;
    }
    editStyle(
        "ofSetMiterLimit()", [](ofStyle& s, float v) { s.miterLimit = v; }, limit);
}

ofLineJoin ofGetLineJoin() {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    return r ? r->getStyle().lineJoin : OF_LINE_JOIN_MITER;
}

ofLineCap ofGetLineCap() {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    return r ? r->getStyle().lineCap : OF_LINE_CAP_BUTT;
}

// Without a renderer this reads the default from a fresh ofStyle, which is 10.
float ofGetMiterLimit() {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    return r ? r->getStyle().miterLimit : ofStyle().miterLimit;
}

void ofDrawLine(const ofVec2f& p1, const ofVec2f& p2) {
    ofDrawLine(v3(p1), v3(p2));
}
void ofDrawRectangle(const ofVec2f& p, float w, float h) {
    ofDrawRectangle(v3(p), w, h);
}
void ofDrawTriangle(const ofVec2f& p1, const ofVec2f& p2, const ofVec2f& p3) {
    // Goes to the six-float overload, which tries the renderer's direct shortcut first, instead of
    // widening the points to 3D.
    ofDrawTriangle(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
}
void ofDrawCircle(const ofVec2f& p, float radius) {
    ofDrawCircle(v3(p), radius);
}
void ofDrawEllipse(const ofVec2f& p, float width, float height) {
    ofDrawEllipse(v3(p), width, height);
}
void ofTranslate(const ofVec2f& p) {
    ofTranslate(p.x, p.y, 0);
}
