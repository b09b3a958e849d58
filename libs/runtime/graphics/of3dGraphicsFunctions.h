#pragma once

// 3D drawing through the current renderer: boxes, spheres, icospheres,
// cylinders, cones and planes with normals and texture coordinates (lit when
// lighting is on), and axes, grids and arrows as lines. Sizes in the current
// model-view space; y is the axis of cylinders and cones. Shapes are drawn
// filled or as outlines by the style's fill mode. Without a current renderer
// a call logs an error and draws nothing; a size that is not finite logs an
// error and draws nothing.
//
// Each kind keeps one unit mesh at the current resolution and scales a copy
// of it per call, normals by the inverse scale, so no matrix is pushed.

#include <cstddef>

#include "ofBaseTypes.h"
#include "ofMesh.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

void ofSetBoxResolution(int res);
void ofSetBoxResolution(int resX, int resY, int resZ);
ofVec3f ofGetBoxResolution();
void ofSetSphereResolution(int res);
int ofGetSphereResolution();
void ofSetIcoSphereResolution(int iterations);
int ofGetIcoSphereResolution();
void ofSetCylinderResolution(int radiusSegments, int heightSegments, int capSegments = 2);
ofVec3f ofGetCylinderResolution();
void ofSetConeResolution(int radiusSegments, int heightSegments, int capSegments = 2);
ofVec3f ofGetConeResolution();
void ofSetPlaneResolution(int columns, int rows);
ofVec2f ofGetPlaneResolution();

void ofDrawBox(float x, float y, float z, float width, float height, float depth);
void ofDrawBox(float x, float y, float z, float size);
void ofDrawBox(const ofVec3f& position, float width, float height, float depth);
void ofDrawBox(const ofVec3f& position, float size);
void ofDrawBox(float size);
void ofDrawBox(float width, float height, float depth);

void ofDrawSphere(float x, float y, float z, float radius);
void ofDrawSphere(float x, float y, float radius);
void ofDrawSphere(const ofVec3f& position, float radius);
void ofDrawSphere(float radius);

void ofDrawIcoSphere(float x, float y, float z, float radius);
void ofDrawIcoSphere(float x, float y, float radius);
void ofDrawIcoSphere(const ofVec3f& position, float radius);
void ofDrawIcoSphere(float radius);

void ofDrawCylinder(float x, float y, float z, float radius, float height);
void ofDrawCylinder(float x, float y, float radius, float height);
void ofDrawCylinder(const ofVec3f& position, float radius, float height);
void ofDrawCylinder(float radius, float height);

void ofDrawCone(float x, float y, float z, float radius, float height);
void ofDrawCone(float x, float y, float radius, float height);
void ofDrawCone(const ofVec3f& position, float radius, float height);
void ofDrawCone(float radius, float height);

// In the xy plane, facing +z.
void ofDrawPlane(float x, float y, float z, float width, float height);
void ofDrawPlane(float x, float y, float width, float height);
void ofDrawPlane(const ofVec3f& position, float width, float height);
void ofDrawPlane(float width, float height);

// x red, y green, z blue, each `size` long.
void ofDrawAxis(float size);
// A grid of 2 * numberOfSteps cells a side through the origin in each chosen
// plane: `x` the plane facing x (yz), `y` facing y (xz), `z` facing z (xy);
// `labels` writes the step values along the axes.
void ofDrawGrid(float stepSize = 1.25f, std::size_t numberOfSteps = 8, bool labels = false, bool x = true,
                bool y = true, bool z = true);
void ofDrawGridPlane(float stepSize = 1.25f, std::size_t numberOfSteps = 8, bool labels = false);
// A line from start to end with a cone of radius headSize at end.
void ofDrawArrow(const ofVec3f& start, const ofVec3f& end, float headSize = 0.05f);
// Rings about x, y and z.
void ofDrawRotationAxes(float radius, float stripWidth = 10, int circleResolution = 60);

namespace of {
namespace priv {

// What the renderer entries of the same names draw. The run's arrays live
// until the next call of any of these.
void drawBox(const ofBaseRenderer& renderer, const ofVec3f& position, float width, float height, float depth);
void drawSphere(const ofBaseRenderer& renderer, const ofVec3f& position, float radius);
void drawIcoSphere(const ofBaseRenderer& renderer, const ofVec3f& position, float radius);
void drawCylinder(const ofBaseRenderer& renderer, const ofVec3f& position, float radius, float height);
void drawCone(const ofBaseRenderer& renderer, const ofVec3f& position, float radius, float height);
void drawPlane(const ofBaseRenderer& renderer, const ofVec3f& position, float width, float height);
void drawAxis(const ofBaseRenderer& renderer, float size);
void drawGrid(const ofBaseRenderer& renderer, float stepSize, std::size_t numberOfSteps, bool labels, bool x,
              bool y, bool z);
void drawGridPlane(const ofBaseRenderer& renderer, float stepSize, std::size_t numberOfSteps, bool labels);
void drawArrow(const ofBaseRenderer& renderer, const ofVec3f& start, const ofVec3f& end, float headSize);
void drawRotationAxes(const ofBaseRenderer& renderer, float radius, float stripWidth, int circleResolution);

// The mesh as one run: its mode for OF_MESH_FILL, its triangles' edges as
// lines for OF_MESH_WIREFRAME, its vertices for OF_MESH_POINTS.
void drawMesh(const ofBaseRenderer& renderer, const ofMesh& mesh, ofPolyRenderMode mode = OF_MESH_FILL);

// The resolutions setters, each checking its values as the ofSet* functions do.
void setBoxResolution(PrimitiveResolutions& r, int resX, int resY, int resZ);
void setSphereResolution(PrimitiveResolutions& r, int res);
void setIcoSphereResolution(PrimitiveResolutions& r, int iterations);
void setCylinderResolution(PrimitiveResolutions& r, int radiusSegments, int heightSegments, int capSegments);
void setConeResolution(PrimitiveResolutions& r, int radiusSegments, int heightSegments, int capSegments);
void setPlaneResolution(PrimitiveResolutions& r, int columns, int rows);

} // namespace priv
} // namespace of
