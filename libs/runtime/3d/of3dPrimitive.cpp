/*
 * Keeps the meshes of the solid kinds in step with their stored sizes and draws them in their
 * node's transform. Constructors and setters store the new values first and then replace the whole
 * mesh, so drawing only reads what is already built. The drawing methods first settle on a
 * renderer, then apply the node's transform, draw, and restore it.
 */
#include "of3dPrimitive.h"

#include <vector>

#include "of3dGraphicsFunctions.h"
#include "ofCurrentRenderer.h"
#include "ofGLLighting.h"
#include "ofLog.h"
#include "ofPrimitiveMeshes.h"

namespace {

const char* const moduleName = "of3dPrimitive";

// A renderer passed in wins over the current one. The result is null when there is neither, so
// callers test it before use; the caller's name goes into the logged error.
ofBaseRenderer* rendererOr(ofBaseRenderer* given, const char* caller) {
    ofBaseRenderer* r = given ? given : of::priv::currentRenderer();
    if (!r) ofLogError(moduleName) << caller << ": no current renderer, nothing drawn";
    return r;
}

} // namespace

namespace of {
namespace priv {

// The mesh is in the node's own space, so it is drawn between the two transform calls. They must
// stay paired on the same renderer, or this node's transform would carry over into what is drawn
// next.
void drawPrimitive(ofBaseRenderer& renderer, const of3dPrimitive& primitive, ofPolyRenderMode mode) {
    primitive.transformGL(&renderer);
    drawMesh(renderer, primitive.getMesh(), mode);
    primitive.restoreTransformGL(&renderer);
}

// The static type is ofNode, so this calls the draw that takes a renderer, not the one in
// of3dPrimitive that takes a mode first.
void drawNode(ofBaseRenderer& renderer, const ofNode& node) {
    node.draw(&renderer);
}

} // namespace priv
} // namespace of

void of3dPrimitive::draw(ofPolyRenderMode mode, ofBaseRenderer* renderer) const {
    if (ofBaseRenderer* r = rendererOr(renderer, "draw()")) of::priv::drawPrimitive(*r, *this, mode);
}

void of3dPrimitive::drawNormals(float length, ofBaseRenderer* renderer) const {
    ofBaseRenderer* r = rendererOr(renderer, "drawNormals()");
    // Vertices and normals are read with the same index below, so their counts must match. A mesh
    // with vertices but no normals returns here without a message.
    if (!r || mesh.getNumNormals() != mesh.getNumVertices()) return;
    ofMesh lines(OF_PRIMITIVE_LINES);
    for (std::size_t i = 0; i < mesh.getNumVertices(); ++i) {
        lines.addVertex(mesh.getVertices()[i]);
        // Each vertex gives a pair of points, one line. A vertex at (0, 0, 50) with normal (0, 0,
        // 1) and length 10 gives a line from z 50 to z 60.
        lines.addVertex(mesh.getVertices()[i] + mesh.getNormals()[i] * length);
    }
    // The lines were built in the mesh's own space, so they need the same transform as the mesh to
    // start on its vertices.
    transformGL(r);
    of::priv::drawMesh(*r, lines);
    restoreTransformGL(r);
}

void of3dPrimitive::drawAxes(float size, ofBaseRenderer* renderer) const {
    if (ofBaseRenderer* r = rendererOr(renderer, "drawAxes()")) {
        transformGL(r);
        of::priv::drawAxis(*r, size);
        restoreTransformGL(r);
    }
}

ofBoxPrimitive::ofBoxPrimitive(float width, float height, float depth, int resX, int resY, int resZ)
    : size(width, height, depth), res{resX, resY, resZ} {
    rebuild();
}
void ofBoxPrimitive::set(float width, float height, float depth) {
    size.set(width, height, depth);
    rebuild();
}
void ofBoxPrimitive::setResolution(int resX, int resY, int resZ) {
    res[0] = resX, res[1] = resY, res[2] = resZ;
    rebuild();
}
// Reads the stored members, so setters must write them before calling it. The assignment replaces
// the mesh as a whole: changes made through getMesh() are lost.
void ofBoxPrimitive::rebuild() {
    mesh = ofMeshBox(size.x, size.y, size.z, res[0], res[1], res[2]);
}

ofSpherePrimitive::ofSpherePrimitive(float radius, int resolution) : radius(radius), resolution(resolution) {
    mesh = ofMeshSphere(radius, resolution);
}
void ofSpherePrimitive::setRadius(float r) {
    radius = r;
    // The resolution kept from before is used again, so changing the radius leaves the level of
    // detail as it was.
    mesh = ofMeshSphere(radius, resolution);
}
void ofSpherePrimitive::setResolution(int res) {
    resolution = res;
    mesh = ofMeshSphere(radius, resolution);
}

ofIcoSpherePrimitive::ofIcoSpherePrimitive(float radius, int iterations)
    : radius(radius), iterations(iterations) {
    mesh = ofMeshIcoSphere(radius, iterations);
}
void ofIcoSpherePrimitive::setRadius(float r) {
    radius = r;
    mesh = ofMeshIcoSphere(radius, iterations);
}
// The resolution of this kind is its iteration count, not a number of segments as in the other
// round shapes.
void ofIcoSpherePrimitive::setResolution(int it) {
    iterations = it;
    mesh = ofMeshIcoSphere(radius, iterations);
}

ofCylinderPrimitive::ofCylinderPrimitive(float radius, float height, int radiusSegments, int heightSegments,
                                         int capSegments, bool capped)
    : radius(radius), height(height), segments{radiusSegments, heightSegments, capSegments}, capped(capped) {
    rebuild();
}
void ofCylinderPrimitive::set(float r, float h, bool c) {
    radius = r, height = h, capped = c;
    rebuild();
}
void ofCylinderPrimitive::setResolution(int rs, int hs, int cs) {
    segments[0] = rs, segments[1] = hs, segments[2] = cs;
    rebuild();
}
void ofCylinderPrimitive::rebuild() {
    mesh = ofMeshCylinder(radius, height, segments[0], segments[1], segments[2], capped);
}

ofConePrimitive::ofConePrimitive(float radius, float height, int radiusSegments, int heightSegments,
                                 int capSegments)
    : radius(radius), height(height), segments{radiusSegments, heightSegments, capSegments} {
    rebuild();
}
void ofConePrimitive::set(float r, float h) {
    radius = r, height = h;
    rebuild();
}
void ofConePrimitive::setResolution(int rs, int hs, int cs) {
    segments[0] = rs, segments[1] = hs, segments[2] = cs;
    rebuild();
}
void ofConePrimitive::rebuild() {
    mesh = ofMeshCone(radius, height, segments[0], segments[1], segments[2]);
}

ofPlanePrimitive::ofPlanePrimitive(float width, float height, int columns, int rows)
    : width(width), height(height), columns(columns), rows(rows) {
    rebuild();
}
void ofPlanePrimitive::set(float w, float h) {
    width = w, height = h;
    rebuild();
}
void ofPlanePrimitive::setResolution(int c, int r) {
    columns = c, rows = r;
    rebuild();
}
// Columns and rows go in the same order as width and height: columns divide the width, rows the
// height.
void ofPlanePrimitive::rebuild() {
    mesh = ofMeshPlane(width, height, columns, rows);
}
