/*
 * Records drawing calls as a list of commands and turns them into geometry only when it is asked
 * for. getOutline() replays the commands into polylines, and getTessellation() feeds those
 * polylines to the tessellator; both results are cached in the path behind a validity flag, so
 * edits to the commands are followed by changed(). The shape helpers such as rectRounded() are
 * built from the same basic commands. Drawing goes through of::priv::drawPath(), which fills the
 * triangles first, strokes the outlines over them, and then puts back the renderer colour and line
 * width it altered.
 */
#include "ofPath.h"

#include <algorithm>
#include <cmath>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofGraphicsBaseTypes.h"
#include "ofLog.h"
#include "ofStroke.h"
#include "ofTessellator.h"

namespace {
const char* const moduleName = "ofPath";

// One NaN or infinity in a stored command would spread into the outline and the triangles made
// from it, so points are checked before they are recorded.
bool finite(const ofVec3f& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
} // namespace

void ofPath::add(const Command& c) {
    commands.push_back(c);
    changed();
}

// A rejected point leaves the command list as it was, so no new line is started and a following
// lineTo() carries on the line before it.
void ofPath::moveTo(const ofVec3f& p) {
    if (!finite(p)) {
        ofLogError(moduleName) << "moveTo(): point (" << p << ") is not finite, skipped";
        return;
    }
    add({Command::MOVE, p, {}, {}});
}

void ofPath::lineTo(const ofVec3f& p) {
    if (!finite(p)) {
        ofLogError(moduleName) << "lineTo(): point (" << p << ") is not finite, skipped";
        return;
    }
    add({Command::LINE, p, {}, {}});
}

void ofPath::curveTo(const ofVec3f& p) {
    if (!finite(p)) {
        ofLogError(moduleName) << "curveTo(): point (" << p << ") is not finite, skipped";
        return;
    }
    add({Command::CURVE, p, {}, {}});
}

void ofPath::bezierTo(const ofVec3f& cp1, const ofVec3f& cp2, const ofVec3f& to) {
    if (!finite(cp1) || !finite(cp2) || !finite(to)) {
        ofLogError(moduleName) << "bezierTo(): a point is not finite (" << cp1 << " / " << cp2 << " / " << to
                               << "), skipped";
        return;
    }
    // The end point comes first in a Command, then the control points, which is not the order of
    // the parameters here.
    add({Command::BEZIER, to, cp1, cp2});
}

void ofPath::quadBezierTo(const ofVec3f& cp, const ofVec3f& to) {
    if (!finite(cp) || !finite(to)) {
        ofLogError(moduleName) << "quadBezierTo(): a point is not finite (" << cp << " / " << to
                               << "), skipped";
        return;
    }
    add({Command::QUAD, to, cp, {}});
}

void ofPath::arc(const ofVec3f& centre, float radiusX, float radiusY, float angleBegin, float angleEnd) {
    if (!finite(centre) || !std::isfinite(radiusX) || !std::isfinite(radiusY) || !std::isfinite(angleBegin) ||
        !std::isfinite(angleEnd)) {
        ofLogError(moduleName) << "arc(): centre (" << centre << "), radii or angles not finite, skipped";
        return;
    }
    // For arcs `to` holds the centre, not an end point. translate() therefore moves an arc with no
    // special case, and getOutline() passes `to` on as the centre.
    Command c{Command::ARC, centre, {}, {}};
    c.radiusX = radiusX;
    c.radiusY = radiusY;
    c.angleBegin = angleBegin;
    c.angleEnd = angleEnd;
    add(c);
}

void ofPath::arcNegative(const ofVec3f& centre, float radiusX, float radiusY, float angleBegin,
                         float angleEnd) {
    arc(centre, radiusX, radiusY, angleBegin, angleEnd);
    if (!commands.empty() && commands.back().type == Command::ARC && commands.back().to == centre) {
        commands.back().type = Command::ARC_NEGATIVE;
    }
}

void ofPath::close() {
    add({Command::CLOSE, {}, {}, {}});
}

void ofPath::newSubPath() {
    // An empty move: the next point starts the sub-path.
    Command c{Command::MOVE, {}, {}, {}};
    // A negative radiusX on a MOVE is the mark getOutline() looks for: it starts a new line but
    // adds no vertex for `to`, which means nothing here.
    c.radiusX = -1;
    add(c);
}

void ofPath::clear() {
    commands.clear();
    changed();
}

void ofPath::rectangle(float x, float y, float w, float h) {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    close();
}

void ofPath::rectRounded(float x, float y, float w, float h, float tl, float tr, float br, float bl) {
    // Half the shorter side is the largest radius at which two corners still fit on one side. For
    // a 100 by 40 rectangle the limit is 20, so a radius of 30 becomes 20; negative and non-finite
    // radii become 0, a square corner.
    const float limit = std::min(std::fabs(w), std::fabs(h)) * 0.5f;
    auto clampR = [limit](float r) { return std::isfinite(r) ? std::max(0.f, std::min(r, limit)) : 0.f; };
    tl = clampR(tl);
    tr = clampR(tr);
    br = clampR(br);
    bl = clampR(bl);
    // Normalised so negative sizes still turn the same way.
    const float x0 = std::min(x, x + w), x1 = std::max(x, x + w);
    const float y0 = std::min(y, y + h), y1 = std::max(y, y + h);
    // Each lineTo() ends where the next corner's arc begins, and angles are in degrees. The top
    // right arc starts at 270, which is the point (x1 - tr, y0) just reached. The last corner ends
    // on the starting point again, and the CLOSE step in getOutline() drops that repeated vertex.
    moveTo(x0 + tl, y0);
    lineTo(x1 - tr, y0);
    if (tr > 0) arc(ofVec3f(x1 - tr, y0 + tr), tr, tr, 270, 360);
    lineTo(x1, y1 - br);
    if (br > 0) arc(ofVec3f(x1 - br, y1 - br), br, br, 0, 90);
    lineTo(x0 + bl, y1);
    if (bl > 0) arc(ofVec3f(x0 + bl, y1 - bl), bl, bl, 90, 180);
    lineTo(x0, y0 + tl);
    if (tl > 0) arc(ofVec3f(x0 + tl, y0 + tl), tl, tl, 180, 270);
    close();
}

void ofPath::ellipse(float x, float y, float width, float height) {
    // Without this the arc would be added to whatever line is open. A moveTo() to the centre would
    // not do, as it would make the centre a vertex of the outline.
    newSubPath();
    arc(ofVec3f(x, y), width * 0.5f, height * 0.5f, 0, 360);
    close();
}

void ofPath::triangle(const ofVec3f& a, const ofVec3f& b, const ofVec3f& c) {
    moveTo(a);
    lineTo(b);
    lineTo(c);
    close();
}

void ofPath::setStrokeWidth(float width) {
    if (!std::isfinite(width) || width < 0) {
        ofLogError(moduleName) << "setStrokeWidth(): width " << width << " must be 0 or more, keeping "
                               << strokeWidth;
        return;
    }
    // No changed() is needed: the width is read only while stroking and is no part of the cached
    // outline or triangles.
    strokeWidth = width;
}

void ofPath::setCircleResolution(int res) {
    if (res != circleResolution) {
        circleResolution = res;
        changed();
    }
}

void ofPath::setCurveResolution(int res) {
    if (res != curveResolution) {
        curveResolution = res;
        changed();
    }
}

void ofPath::setPolyWindingMode(ofPolyWindingMode m) {
    if (m != windingMode) {
        windingMode = m;
        // The winding mode decides only which areas are filled, so the outline stays valid and
        // just the triangles are made again.
        tessellationValid = false;
    }
}

// Rebuilds the cached outline from the commands when it is out of date. The reference returned is
// to the cache itself, so a later rebuild changes what the caller sees through it.
const std::vector<ofPolyline>& ofPath::getOutline() const& {
    if (outlineValid) {
        return outline;
    }
    outline.clear();
    // Creates the first line on demand, so a path that begins with lineTo() or an arc works
    // without a moveTo().
    auto current = [this]() -> ofPolyline& {
        if (outline.empty()) {
            outline.emplace_back();
        }
        return outline.back();
    };
    // Reuses a last line that is still empty, so a close() followed by a moveTo() does not leave
    // an empty polyline between the two shapes.
    auto startNew = [this]() {
        if (outline.empty() || !outline.back().empty()) {
            outline.emplace_back();
        }
    };
    // The setter stores any value, so a resolution of 0 or less is raised to 1 here.
    const int curveRes = std::max(1, curveResolution);
    for (const Command& c : commands) {
        switch (c.type) {
        case Command::MOVE:
            startNew();
            if (c.radiusX >= 0) {
                current().addVertex(c.to);
            }
            break;
        case Command::LINE:
            current().lineTo(c.to);
            break;
        case Command::CURVE:
            current().curveTo(c.to, curveRes);
            break;
        case Command::BEZIER:
            current().bezierTo(c.cp1, c.cp2, c.to, curveRes);
            break;
        case Command::QUAD:
            current().quadBezierTo(c.cp1, c.to, curveRes);
            break;
        case Command::ARC:
        case Command::ARC_NEGATIVE: {
            // At the circle resolution for a full turn, fewer points for shorter arcs.
            current().arc(c.to, c.radiusX, c.radiusY, c.angleBegin, c.angleEnd, c.type == Command::ARC,
                          circleResolution);
            break;
        }
        case Command::CLOSE: {
            ofPolyline& line = current();
            // A closing point on the start is the same corner twice.
            if (line.size() > 1 && line[0].match(line[line.size() - 1], 1e-3f)) {
                line.removeVertex(line.size() - 1);
            }
            line.close();
            // This must come after the last use of `line`: adding to `outline` can reallocate it
            // and leave that reference dangling.
            startNew();
            break;
        }
        }
    }
    // A path ending in close() or newSubPath() leaves an empty line waiting for points that never
    // came.
    if (!outline.empty() && outline.back().empty()) {
        outline.pop_back();
    }
    outlineValid = true;
    return outline;
}

const std::vector<ofVec3f>& ofPath::getTessellation() const& {
    if (tessellationValid) {
        return tessellation;
    }
    tessellation.clear();
    const auto& lines = getOutline();
    std::vector<std::vector<ofVec3f>> contours;
    contours.reserve(lines.size());
    for (const ofPolyline& l : lines) {
        // Only the vertices are passed on, not whether the line is closed, so open and closed
        // lines are filled alike.
        contours.push_back(l.getVertices());
    }
    of::priv::tessellate(contours, windingMode, tessellation);
    tessellationValid = true;
    return tessellation;
}

void ofPath::translate(const ofVec3f& offset) {
    for (Command& c : commands) {
        c.to += offset;
        c.cp1 += offset;
        c.cp2 += offset;
    }
    changed();
}

void ofPath::scale(float x, float y) {
    for (Command& c : commands) {
        c.to.x *= x;
        c.to.y *= y;
        c.cp1.x *= x;
        c.cp1.y *= y;
        c.cp2.x *= x;
        c.cp2.y *= y;
        // The radiusX of a MOVE is left alone because its sign is the newSubPath() mark. Scaling
        // by -2 would turn -1 into 2, and getOutline() would then add a stray vertex.
        c.radiusX *= c.type == Command::MOVE ? 1.f : x;
        c.radiusY *= y;
    }
    changed();
}

void ofPath::draw() const {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << "draw(): no current window to draw into";
        return;
    }
    of::priv::drawPath(*r, *this);
}

void ofPath::draw(float x, float y) const {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    if (!r) {
        ofLogError(moduleName) << "draw(): no current window to draw into";
        return;
    }
    of::priv::drawPath(*r, *this, x, y);
}

void of::priv::drawFilledTriangles(const ofBaseRenderer& renderer, const std::vector<ofVec3f>& triangles) {
    if (triangles.empty()) {
        return;
    }
    ofVertexRun run;
    run.mode = OF_PRIMITIVE_TRIANGLES;
    run.positions = triangles.data();
    run.vertexCount = triangles.size();
    // NOTE: the interface's fill-mode calls are not const, though drawing changes no state for good.
    auto& r = const_cast<ofBaseRenderer&>(renderer);
    // In outline mode the renderer would show the edges of the single triangles inside the shape,
    // so it is switched to filled for this one draw and then back.
    const bool outline = r.getFillMode() == OF_OUTLINE;
    if (outline) {
        r.setFillMode(OF_FILLED);
    }
    renderer.draw(run);
    if (outline) {
        r.setFillMode(OF_OUTLINE);
    }
}

void of::priv::drawPath(const ofBaseRenderer& renderer, const ofPath& path) {
    if (path.empty()) {
        ofLogWarning(moduleName) << "draw(): the path is empty, nothing to draw";
        return;
    }
    auto& r = const_cast<ofBaseRenderer&>(renderer);
    // A copy, so the values to restore at the end do not change with the setColor() and
    // setLineWidth() calls below.
    const ofStyle style = renderer.getStyle();
    if (path.isFilled()) {
        // Without the shape colour, both fill and stroke use the colour already set on the
        // renderer; the path's stroke width applies either way.
        if (path.getUseShapeColor()) {
            r.setColor(path.getFillColor());
        }
        drawFilledTriangles(renderer, path.getTessellation());
    }
    if (path.hasOutline()) {
        if (path.getUseShapeColor()) {
            r.setColor(path.getStrokeColor());
        }
        const bool widthDiffers = style.lineWidth != path.getStrokeWidth();
        if (widthDiffers) {
            r.setLineWidth(path.getStrokeWidth());
        }
        for (const ofPolyline& line : path.getOutline()) {
            drawStroke(renderer, line.getVertices().data(), line.size(), line.isClosed());
        }
        if (widthDiffers) {
            r.setLineWidth(style.lineWidth);
        }
    }
    if (path.getUseShapeColor()) {
        r.setColor(style.color);
    }
}

void of::priv::drawPath(const ofBaseRenderer& renderer, const ofPath& path, float x, float y) {
    auto& r = const_cast<ofBaseRenderer&>(renderer);
    // The offset goes on the matrix rather than into the path, so the cached outline and triangles
    // serve for any position. The early return for an empty path is inside the inner call, so the
    // push is still matched by the pop.
    r.pushMatrix();
    r.translate(x, y, 0);
    drawPath(renderer, path);
    r.popMatrix();
}
