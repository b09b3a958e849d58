/*
 * Draws solid 3D primitives, axes, grids and arrows by handing vertex runs to a renderer. A solid
 * starts as a cached mesh of unit size, built at the renderer's resolution; its vertices are
 * scaled, turned and moved on the CPU into one shared scratch buffer, so the renderer's matrices
 * are not touched. Line figures go out as their meshes are. The global functions at the end find
 * the current renderer and forward to the functions in of::priv, logging an error when there is
 * none. The caches and the scratch buffer are static and unlocked, so drawing has to stay on one
 * thread.
 */
#include "of3dGraphicsFunctions.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ofCurrentRenderer.h"
#include "ofLog.h"
#include "ofPrimitiveMeshes.h"
#include "ofQuaternion.h"

namespace {

const char* const moduleName = "of3dGraphics";

// KindCount is no shape: it sizes the cache in unitMesh(), so a new kind goes before it and needs
// a case in both switches there.
enum Kind { Box, Sphere, IcoSphere, Cylinder, Cone, Plane, KindCount };

// One cached mesh and the resolutions it was built with. The setters below never store a negative
// resolution, so a key of -1 matches no request and the first use builds the mesh.
struct UnitMesh {
    ofMesh mesh;
    int key[3] = {-1, -1, -1};
};

// What a renderer without resolutions of its own draws with.
const of::priv::PrimitiveResolutions defaultResolutions;

// The cast is there because primitiveResolutions() is asked of a non-const renderer, while drawing
// holds a const one; the result is only read here.
const of::priv::PrimitiveResolutions& resolutionsOf(const ofBaseRenderer& renderer) {
    const of::priv::PrimitiveResolutions* r = const_cast<ofBaseRenderer&>(renderer).primitiveResolutions();
    return r ? *r : defaultResolutions;
}

// Keeps one mesh per kind, shared by all renderers, so two renderers with different resolutions
// that draw the same kind in turn rebuild it at each switch. The returned reference stays valid,
// but a later call for that kind may replace the mesh behind it.
UnitMesh& unitMesh(Kind kind, const of::priv::PrimitiveResolutions& r) {
    static UnitMesh meshes[KindCount];
    UnitMesh& unit = meshes[kind];
    // Parts a kind does not use stay 0 and so never cause a rebuild: a sphere of resolution 20 has
    // the key 20, 0, 0.
    int key[3] = {0, 0, 0};
    switch (kind) {
    case Box:
        key[0] = r.boxX, key[1] = r.boxY, key[2] = r.boxZ;
        break;
    case Sphere:
        key[0] = r.sphere;
        break;
    case IcoSphere:
        key[0] = r.icoSphere;
        break;
    case Cylinder:
        key[0] = r.cylinderRadius, key[1] = r.cylinderHeight, key[2] = r.cylinderCap;
        break;
    case Cone:
        key[0] = r.coneRadius, key[1] = r.coneHeight, key[2] = r.coneCap;
        break;
    case Plane:
        key[0] = r.planeColumns, key[1] = r.planeRows;
        break;
    default:
        break;
    }
    // Only the resolution is compared, since size and position are applied at each draw. An
    // animated radius therefore costs no rebuild.
    if (key[0] != unit.key[0] || key[1] != unit.key[1] || key[2] != unit.key[2]) {
        switch (kind) {
        case Box:
            unit.mesh = ofMeshBox(1, 1, 1, key[0], key[1], key[2]);
            break;
        case Sphere:
            unit.mesh = ofMeshSphere(1, key[0]);
            break;
        case IcoSphere:
            unit.mesh = ofMeshIcoSphere(1, key[0]);
            break;
        case Cylinder:
            unit.mesh = ofMeshCylinder(1, 1, key[0], key[1], key[2]);
            break;
        case Cone:
            unit.mesh = ofMeshCone(1, 1, key[0], key[1], key[2]);
            break;
        case Plane:
            unit.mesh = ofMeshPlane(1, 1, key[0], key[1]);
            break;
        default:
            break;
        }
        // Stored after the build, so a build that throws leaves the old key and the next call
        // tries again.
        for (int i = 0; i < 3; ++i)
            unit.key[i] = key[i];
    }
    return unit;
}

// Reused between calls so drawing allocates nothing once warm.
struct Scratch {
    std::vector<ofVec3f> positions;
    std::vector<ofVec3f> normals;
    std::vector<std::uint32_t> indices;
};
// The contents last until the next drawScaled(), which overwrites them; a renderer that wants the
// vertices for longer has to copy them.
Scratch& scratch() {
    static Scratch s;
    return s;
}

// Stops at the first NaN or infinity and logs it under the public function's name. Callers test
// before building anything, so a bad value reaches neither the cached meshes nor the renderer.
bool finite(const char* caller, std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) {
            ofLogError(moduleName) << caller << ": " << v << " is not a finite number, nothing drawn";
            return false;
        }
    }
    return true;
}

// The unit mesh scaled by `scale`, turned by `rotation` and moved to
// `position`; normals by the inverse transpose, that is divided by the scale.
void drawScaled(const ofBaseRenderer& renderer, Kind kind, const ofVec3f& position, const ofVec3f& scale,
                const ofQuaternion* rotation = nullptr) {
    const ofMesh& unit = unitMesh(kind, resolutionsOf(renderer)).mesh;
    Scratch& s = scratch();
    const std::size_t n = unit.getNumVertices();
    s.positions.resize(n);
    s.normals.resize(n);
    // A zero scale flattens the mesh along that axis; using 1 as its inverse keeps infinities, and
    // the NaN they would turn into, out of the normals.
    const ofVec3f inverse(scale.x != 0.f ? 1.f / scale.x : 1.f, scale.y != 0.f ? 1.f / scale.y : 1.f,
                          scale.z != 0.f ? 1.f / scale.z : 1.f);
    const std::vector<ofVec3f>& vertices = unit.getVertices();
    const std::vector<ofVec3f>& normals = unit.getNormals();
    // The loop reads a normal for every vertex, so a unit mesh must have as many normals as
    // vertices.
    for (std::size_t i = 0; i < n; ++i) {
        ofVec3f p = vertices[i] * scale;
        // Scaling x by 2 turns the normal (0.707, 0.707, 0) into (0.354, 0.707, 0), which
        // normalises to (0.447, 0.894, 0): it leans away from the stretched axis, as the surface
        // does.
        ofVec3f nn = (normals[i] * inverse).getNormalized();
        // Rotation comes after scaling, so the scale acts along the mesh's own axes, and the move
        // comes last, so the mesh turns about its own origin.
        if (rotation) {
            p = *rotation * p;
            nn = *rotation * nn;
        }
        s.positions[i] = p + position;
        s.normals[i] = nn;
    }
    // The run only points at its arrays. Positions and normals come from the scratch buffer, while
    // texture coordinates and indices come straight from the unit mesh, because scaling and
    // turning do not change them.
    ofVertexRun run;
    run.mode = unit.getMode();
    run.positions = s.positions.data();
    run.vertexCount = n;
    run.normals = s.normals.data();
    run.texCoords = unit.getTexCoords().data();
    run.indices = unit.getIndices().data();
    run.indexCount = unit.getNumIndices();
    renderer.draw(run);
}

// Passes no indices, so the mesh has to list its vertices in drawing order.
void drawLines(const ofBaseRenderer& renderer, const ofMesh& mesh) {
    ofVertexRun run;
    run.mode = mesh.getMode();
    run.positions = mesh.getVertices().data();
    run.vertexCount = mesh.getNumVertices();
    // The run holds a bare pointer with no colour count, so colours are passed only when there is
    // one for each vertex; a shorter array would be read past its end.
    if (mesh.getNumColors() == mesh.getNumVertices()) run.colors = mesh.getColors().data();
    renderer.draw(run);
}

// The draw functions' single check for a renderer: null comes back after the error entry, and
// OF_WITH_RENDERER then skips the call.
const ofBaseRenderer* current(const char* caller) {
    const ofBaseRenderer* r = of::priv::currentRenderer();
    if (!r) ofLogError(moduleName) << caller << ": no current renderer, nothing drawn";
    return r;
}

// Raises a value that is too small instead of refusing it: 2 radius segments with a least of 3
// gives a warning and 3.
int atLeast(const char* caller, const char* name, int value, int least) {
    if (value < least) {
        ofLogWarning(moduleName) << caller << ": " << name << " " << value << " is below " << least
                                 << ", using " << least;
        return least;
    }
    return value;
}

} // namespace

namespace of {
namespace priv {

// The unit box has sides of 1, so the sizes serve directly as the scale.
void drawBox(const ofBaseRenderer& renderer, const ofVec3f& p, float w, float h, float d) {
    if (!finite("ofDrawBox()", {p.x, p.y, p.z, w, h, d})) return;
    drawScaled(renderer, Box, p, {w, h, d});
}

// The unit sphere has radius 1, not diameter 1, so the radius is the scale on all three axes.
void drawSphere(const ofBaseRenderer& renderer, const ofVec3f& p, float radius) {
    if (!finite("ofDrawSphere()", {p.x, p.y, p.z, radius})) return;
    drawScaled(renderer, Sphere, p, ofVec3f(radius));
}

void drawIcoSphere(const ofBaseRenderer& renderer, const ofVec3f& p, float radius) {
    if (!finite("ofDrawIcoSphere()", {p.x, p.y, p.z, radius})) return;
    drawScaled(renderer, IcoSphere, p, ofVec3f(radius));
}

// The axis of the cylinder is y: the radius scales x and z, the height y. Unequal values are why
// drawScaled() corrects the normals.
void drawCylinder(const ofBaseRenderer& renderer, const ofVec3f& p, float radius, float height) {
    if (!finite("ofDrawCylinder()", {p.x, p.y, p.z, radius, height})) return;
    drawScaled(renderer, Cylinder, p, {radius, height, radius});
}

// Scaled like the cylinder, with the height along y; drawArrow() relies on that axis when it turns
// the head.
void drawCone(const ofBaseRenderer& renderer, const ofVec3f& p, float radius, float height) {
    if (!finite("ofDrawCone()", {p.x, p.y, p.z, radius, height})) return;
    drawScaled(renderer, Cone, p, {radius, height, radius});
}

// The plane lies in x and y, so its z scale of 1 changes nothing.
void drawPlane(const ofBaseRenderer& renderer, const ofVec3f& p, float width, float height) {
    if (!finite("ofDrawPlane()", {p.x, p.y, p.z, width, height})) return;
    drawScaled(renderer, Plane, p, {width, height, 1.f});
}

void drawAxis(const ofBaseRenderer& renderer, float size) {
    if (!finite("ofDrawAxis()", {size})) return;
    static ofMesh axis;
    // NaN equals nothing, so the first call builds the mesh whatever the size, 0 included. The
    // finite check above keeps NaN out of `size`, which would otherwise force a rebuild at each
    // call.
    static float axisSize = std::nanf("");
    if (size != axisSize) {
        axis = ofMeshAxis(size);
        axisSize = size;
    }
    drawLines(renderer, axis);
}

// The plane is the one for axis 2. Errors found on the way are logged under ofDrawGrid(), where
// the checks are.
void drawGridPlane(const ofBaseRenderer& renderer, float stepSize, std::size_t numberOfSteps, bool labels) {
    drawGrid(renderer, stepSize, numberOfSteps, labels, false, false, true);
}

void drawGrid(const ofBaseRenderer& renderer, float stepSize, std::size_t numberOfSteps, bool labels, bool x,
              bool y, bool z) {
    if (!finite("ofDrawGrid()", {stepSize})) return;
    // The upper limit bounds the lines and labels built in one call, and makes the conversion to
    // int below lossless.
    if (numberOfSteps == 0 || numberOfSteps > 1024) {
        ofLogError(moduleName) << "ofDrawGrid(): number of steps " << numberOfSteps
                               << " is not in 1..1024, nothing drawn";
        return;
    }
    const int steps = static_cast<int>(numberOfSteps);
    const bool planes[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        // Unlike the axis mesh, a grid plane is not cached: it is built again at each call, once
        // for each plane asked for.
        if (planes[axis]) drawLines(renderer, ofMeshGridPlane(stepSize, steps, axis));
    }
    if (labels) {
        // Labels run along all three axes, whichever planes are drawn: 8 steps give 17 positions
        // from -8 to 8, so 51 strings.
        for (int k = -steps; k <= steps; ++k) {
            const float at = stepSize * float(k);
            // Cuts the six decimals of to_string() to two: in "2.500000" the point is at index 1,
            // so 4 characters remain, "2.50".
            const std::string text = std::to_string(at).substr(0, std::to_string(at).find('.') + 3);
            for (int axis = 0; axis < 3; ++axis) {
                ofVec3f p;
                // The other two coordinates stay 0, which puts the label on the axis.
                p[axis] = at;
                renderer.drawString(text, p.x, p.y, p.z);
            }
        }
    }
}

// A line for the shaft and a cone for the head, whose radius is headSize and whose length is twice
// that. From y = 0 to y = 100 with a head size of 5, the shaft ends at 90 and the cone is centred
// on 95.
void drawArrow(const ofBaseRenderer& renderer, const ofVec3f& start, const ofVec3f& end, float headSize) {
    if (!finite("ofDrawArrow()", {start.x, start.y, start.z, end.x, end.y, end.z, headSize})) return;
    const ofVec3f along = end - start;
    const float length = along.length();
    // Equal ends give no direction, and dividing by the length would make NaN; nothing is drawn
    // and nothing logged.
    if (length == 0.f) return;
    const ofVec3f dir = along / length;
    const float headLength = headSize * 2.f;
    // An arrow shorter than its head gets a shaft of no length: with length 6 and head length 10,
    // the line ends at `start` instead of running backwards past it.
    const ofVec3f line[2] = {start, end - dir * std::min(headLength, length)};
    ofVertexRun run;
    run.mode = OF_PRIMITIVE_LINES;
    run.positions = line;
    run.vertexCount = 2;
    renderer.draw(run);
    ofQuaternion turn;
    // The cone's axis is y, so this is the rotation from y to the arrow's direction.
    turn.makeRotate(ofVec3f(0.f, 1.f, 0.f), dir);
    // Moved back from `end` by half the head's length, because the position given is that of the
    // mesh's origin.
    drawScaled(renderer, Cone, end - dir * (headLength / 2.f), {headSize, headLength, headSize}, &turn);
}

void drawRotationAxes(const ofBaseRenderer& renderer, float radius, float stripWidth, int circleResolution) {
    if (!finite("ofDrawRotationAxes()", {radius, stripWidth})) return;
    // Fewer than three segments do not make a closed figure, so the value is raised before the
    // mesh is built.
    circleResolution = atLeast("ofDrawRotationAxes()", "circle resolution", circleResolution, 3);
    drawLines(renderer, ofMeshRotationAxes(radius, circleResolution));
}

// drawMesh is the mesh's own (ofMesh.cpp).

} // namespace priv
} // namespace of

// Front end.

namespace {

// The current renderer's resolutions, or null with an error entry naming `caller`.
of::priv::PrimitiveResolutions* currentResolutions(const char* caller) {
    ofBaseRenderer* r = of::priv::currentRenderer();
    of::priv::PrimitiveResolutions* resolutions = r ? r->primitiveResolutions() : nullptr;
    // The setters below come here only when no renderer is current, so for them this serves to
    // write the error entry.
    if (!resolutions)
        ofLogError(moduleName) << caller << ": no current renderer draws 3D primitives, ignored";
    return resolutions;
}

// The getters use this and log nothing: without a renderer, or with one that has no resolutions,
// they report the defaults.
const of::priv::PrimitiveResolutions& currentOrDefault() {
    ofBaseRenderer* r = of::priv::currentRenderer();
    return r ? resolutionsOf(*r) : defaultResolutions;
}

} // namespace

// These setters only store numbers. The next draw of the kind finds that its key differs and
// rebuilds the mesh, so several changes between two draws cost one build.
void of::priv::setBoxResolution(PrimitiveResolutions& r, int resX, int resY, int resZ) {
    r.boxX = atLeast("ofSetBoxResolution()", "x resolution", resX, 1);
    r.boxY = atLeast("ofSetBoxResolution()", "y resolution", resY, 1);
    r.boxZ = atLeast("ofSetBoxResolution()", "z resolution", resZ, 1);
}
void of::priv::setSphereResolution(PrimitiveResolutions& r, int res) {
    r.sphere = atLeast("ofSetSphereResolution()", "resolution", res, 2);
}
// The one resolution that may be 0: it counts rounds of subdivision, and none leaves the basic
// solid.
void of::priv::setIcoSphereResolution(PrimitiveResolutions& r, int iterations) {
    r.icoSphere = atLeast("ofSetIcoSphereResolution()", "iterations", iterations, 0);
}
// Each count is raised on its own, so one bad value does not discard the others: 2, 4, 0 is stored
// as 3, 4, 1, with two warnings.
void of::priv::setCylinderResolution(PrimitiveResolutions& r, int radiusSegments, int heightSegments,
                                     int capSegments) {
    r.cylinderRadius = atLeast("ofSetCylinderResolution()", "radius segments", radiusSegments, 3);
    r.cylinderHeight = atLeast("ofSetCylinderResolution()", "height segments", heightSegments, 1);
    r.cylinderCap = atLeast("ofSetCylinderResolution()", "cap segments", capSegments, 1);
}
void of::priv::setConeResolution(PrimitiveResolutions& r, int radiusSegments, int heightSegments,
                                 int capSegments) {
    r.coneRadius = atLeast("ofSetConeResolution()", "radius segments", radiusSegments, 3);
    r.coneHeight = atLeast("ofSetConeResolution()", "height segments", heightSegments, 1);
    r.coneCap = atLeast("ofSetConeResolution()", "cap segments", capSegments, 1);
}
void of::priv::setPlaneResolution(PrimitiveResolutions& r, int columns, int rows) {
    r.planeColumns = atLeast("ofSetPlaneResolution()", "columns", columns, 1);
    r.planeRows = atLeast("ofSetPlaneResolution()", "rows", rows, 1);
}

// Front end: the current renderer's resolutions.

void ofSetBoxResolution(int res) {
    ofSetBoxResolution(res, res, res);
}
// Goes through the renderer's own method, not straight to its numbers. With no current renderer
// the call has no effect beyond an error entry; the value is not kept for a later renderer.
void ofSetBoxResolution(int resX, int resY, int resZ) {
    if (ofBaseRenderer* r = of::priv::currentRenderer()) {
        r->setBoxResolution(resX, resY, resZ);
    } else {
        currentResolutions("ofSetBoxResolution()");
    }
}
// The whole numbers come back as floats, in the order x, y, z.
ofVec3f ofGetBoxResolution() {
    const auto& r = currentOrDefault();
    return {float(r.boxX), float(r.boxY), float(r.boxZ)};
}
void ofSetSphereResolution(int res) {
    if (ofBaseRenderer* r = of::priv::currentRenderer()) {
        r->setSphereResolution(res);
    } else {
        currentResolutions("ofSetSphereResolution()");
    }
}
int ofGetSphereResolution() {
    return currentOrDefault().sphere;
}
void ofSetIcoSphereResolution(int iterations) {
    if (ofBaseRenderer* r = of::priv::currentRenderer()) {
        r->setIcoSphereResolution(iterations);
    } else {
        currentResolutions("ofSetIcoSphereResolution()");
    }
}
int ofGetIcoSphereResolution() {
    return currentOrDefault().icoSphere;
}
void ofSetCylinderResolution(int radiusSegments, int heightSegments, int capSegments) {
    if (ofBaseRenderer* r = of::priv::currentRenderer()) {
        r->setCylinderResolution(radiusSegments, heightSegments, capSegments);
    } else {
        currentResolutions("ofSetCylinderResolution()");
    }
}
// x holds the radius segments, y the height segments and z the cap segments, the order in which
// the setter takes them.
ofVec3f ofGetCylinderResolution() {
    const auto& r = currentOrDefault();
    return {float(r.cylinderRadius), float(r.cylinderHeight), float(r.cylinderCap)};
}
void ofSetConeResolution(int radiusSegments, int heightSegments, int capSegments) {
    if (ofBaseRenderer* r = of::priv::currentRenderer()) {
        r->setConeResolution(radiusSegments, heightSegments, capSegments);
    } else {
        currentResolutions("ofSetConeResolution()");
    }
}
ofVec3f ofGetConeResolution() {
    const auto& r = currentOrDefault();
    return {float(r.coneRadius), float(r.coneHeight), float(r.coneCap)};
}
void ofSetPlaneResolution(int columns, int rows) {
    if (ofBaseRenderer* r = of::priv::currentRenderer()) {
        r->setPlaneResolution(columns, rows);
    } else {
        currentResolutions("ofSetPlaneResolution()");
    }
}
// x is the number of columns, y the number of rows.
ofVec2f ofGetPlaneResolution() {
    const auto& r = currentOrDefault();
    return {float(r.planeColumns), float(r.planeRows)};
}

// Declares `r`, which the call passed in must use as the renderer. That call is evaluated only
// when there is one.
#define OF_WITH_RENDERER(caller, call)                                                                       \
    if (const ofBaseRenderer* r = current(caller)) {                                                         \
        call;                                                                                                \
    }

// The overload that reaches the renderer; the others end here. The braced position can hold commas
// inside the macro argument because the parentheses of drawBox() enclose it.
void ofDrawBox(float x, float y, float z, float w, float h, float d) {
    OF_WITH_RENDERER("ofDrawBox()", of::priv::drawBox(*r, {x, y, z}, w, h, d));
}
void ofDrawBox(float x, float y, float z, float size) {
    ofDrawBox(x, y, z, size, size, size);
}
void ofDrawBox(const ofVec3f& p, float w, float h, float d) {
    ofDrawBox(p.x, p.y, p.z, w, h, d);
}
void ofDrawBox(const ofVec3f& p, float size) {
    ofDrawBox(p.x, p.y, p.z, size, size, size);
}
void ofDrawBox(float size) {
    ofDrawBox(0, 0, 0, size, size, size);
}
// Three floats are sizes here, with the box at the origin, whereas ofDrawSphere() reads three
// floats as x, y and radius.
void ofDrawBox(float w, float h, float d) {
    ofDrawBox(0, 0, 0, w, h, d);
}

void ofDrawSphere(float x, float y, float z, float radius) {
    OF_WITH_RENDERER("ofDrawSphere()", of::priv::drawSphere(*r, {x, y, z}, radius));
}
// Without a z the sphere lies on the plane z = 0, as the other shapes do in their x, y forms.
void ofDrawSphere(float x, float y, float radius) {
    ofDrawSphere(x, y, 0, radius);
}
void ofDrawSphere(const ofVec3f& p, float radius) {
    ofDrawSphere(p.x, p.y, p.z, radius);
}
void ofDrawSphere(float radius) {
    ofDrawSphere(0, 0, 0, radius);
}

void ofDrawIcoSphere(float x, float y, float z, float radius) {
    OF_WITH_RENDERER("ofDrawIcoSphere()", of::priv::drawIcoSphere(*r, {x, y, z}, radius));
}
void ofDrawIcoSphere(float x, float y, float radius) {
    ofDrawIcoSphere(x, y, 0, radius);
}
void ofDrawIcoSphere(const ofVec3f& p, float radius) {
    ofDrawIcoSphere(p.x, p.y, p.z, radius);
}
void ofDrawIcoSphere(float radius) {
    ofDrawIcoSphere(0, 0, 0, radius);
}

void ofDrawCylinder(float x, float y, float z, float radius, float height) {
    OF_WITH_RENDERER("ofDrawCylinder()", of::priv::drawCylinder(*r, {x, y, z}, radius, height));
}
// Four floats mean x, y, radius and height; the origin form takes just the last two.
void ofDrawCylinder(float x, float y, float radius, float height) {
    ofDrawCylinder(x, y, 0, radius, height);
}
void ofDrawCylinder(const ofVec3f& p, float radius, float height) {
    ofDrawCylinder(p.x, p.y, p.z, radius, height);
}
void ofDrawCylinder(float radius, float height) {
    ofDrawCylinder(0, 0, 0, radius, height);
}

void ofDrawCone(float x, float y, float z, float radius, float height) {
    OF_WITH_RENDERER("ofDrawCone()", of::priv::drawCone(*r, {x, y, z}, radius, height));
}
void ofDrawCone(float x, float y, float radius, float height) {
    ofDrawCone(x, y, 0, radius, height);
}
void ofDrawCone(const ofVec3f& p, float radius, float height) {
    ofDrawCone(p.x, p.y, p.z, radius, height);
}
void ofDrawCone(float radius, float height) {
    ofDrawCone(0, 0, 0, radius, height);
}

void ofDrawPlane(float x, float y, float z, float width, float height) {
    OF_WITH_RENDERER("ofDrawPlane()", of::priv::drawPlane(*r, {x, y, z}, width, height));
}
// The four floats are a position and then a size, as for a 2D rectangle.
void ofDrawPlane(float x, float y, float width, float height) {
    ofDrawPlane(x, y, 0, width, height);
}
void ofDrawPlane(const ofVec3f& p, float width, float height) {
    ofDrawPlane(p.x, p.y, p.z, width, height);
}
void ofDrawPlane(float width, float height) {
    ofDrawPlane(0, 0, 0, width, height);
}

void ofDrawAxis(float size) {
    OF_WITH_RENDERER("ofDrawAxis()", of::priv::drawAxis(*r, size));
}
// x, y and z are not a position: they choose the planes to draw, by axis.
void ofDrawGrid(float stepSize, std::size_t numberOfSteps, bool labels, bool x, bool y, bool z) {
    OF_WITH_RENDERER("ofDrawGrid()", of::priv::drawGrid(*r, stepSize, numberOfSteps, labels, x, y, z));
}
void ofDrawGridPlane(float stepSize, std::size_t numberOfSteps, bool labels) {
    OF_WITH_RENDERER("ofDrawGridPlane()", of::priv::drawGridPlane(*r, stepSize, numberOfSteps, labels));
}
void ofDrawArrow(const ofVec3f& start, const ofVec3f& end, float headSize) {
    OF_WITH_RENDERER("ofDrawArrow()", of::priv::drawArrow(*r, start, end, headSize));
}
void ofDrawRotationAxes(float radius, float stripWidth, int circleResolution) {
    OF_WITH_RENDERER("ofDrawRotationAxes()",
                     of::priv::drawRotationAxes(*r, radius, stripWidth, circleResolution));
}
