#pragma once

// Meshes of the 3D primitives, centred on the origin, y up, every triangle
// counter-clockwise seen from outside, unit normals pointing outward and
// texture coordinates in 0..1. Resolutions are segments per side or turn;
// values below the least that makes the shape are raised to it.
//
//   box:       2 * ((rx+1)(ry+1) + (ry+1)(rz+1) + (rx+1)(rz+1)) vertices
//   sphere:    (res+1) * (2 res+1) vertices (the seam and poles repeated)
//   icosphere: 10 * 4^iterations + 2 vertices
//   cylinder:  side (rs+1)(hs+1), each cap (cs+1)(rs+1); axis along y
//   cone:      side (rs+1)(hs+1), base cap (cs+1)(rs+1); apex at +y
//   plane:     (columns+1)(rows+1) in the xy plane facing +z

#include "ofMesh.h"
#include "ofVec3f.h"

ofMesh ofMeshBox(float width, float height, float depth, int resX = 2, int resY = 2, int resZ = 2);
ofMesh ofMeshSphere(float radius, int resolution = 20);
ofMesh ofMeshIcoSphere(float radius, int iterations = 2);
ofMesh ofMeshCylinder(float radius, float height, int radiusSegments = 12, int heightSegments = 6,
                      int capSegments = 2, bool capped = true);
ofMesh ofMeshCone(float radius, float height, int radiusSegments = 12, int heightSegments = 6,
                  int capSegments = 2);
ofMesh ofMeshPlane(float width, float height, int columns = 6, int rows = 4);

// Lines from the origin along +x (red), +y (green) and +z (blue).
ofMesh ofMeshAxis(float size);
// Lines of a square grid of 2 * steps cells a side, centred on the origin,
// in the plane whose normal is the given axis (0 x, 1 y, 2 z).
ofMesh ofMeshGridPlane(float stepSize, int steps, int axis);
// Rings of `radius` about x (red), y (green) and z (blue), as lines.
ofMesh ofMeshRotationAxes(float radius, int circleResolution);
