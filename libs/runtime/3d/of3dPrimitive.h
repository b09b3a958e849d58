/*
 * Gives scene nodes a mesh and a set of solid shapes that fill it. The base holds the mesh and
 * does the drawing, while the derived shapes add only their measurements and the setters that
 * change them. Nothing here records edits made through getMesh(), so a rebuild from the stored
 * sizes has no means of carrying them over. Change sizes and resolutions first, then adjust
 * vertices.
 */
#pragma once

#include <utility>

// A node with a mesh: the kinds below build theirs from their sizes and
// resolutions (ofPrimitiveMeshes.h) and rebuild it when either changes.
// draw() draws the mesh in the node's transform, lit when lighting is on.

#include "ofBaseTypes.h"
#include "ofMesh.h"
#include "ofNode.h"
#include "ofVec3f.h"

class of3dPrimitive : public ofNode {
public:
    of3dPrimitive() = default;
    // Keeps its own copy, so later changes to the caller's mesh do not show here.
    explicit of3dPrimitive(const ofMesh& mesh) : mesh(mesh) {}

    // On a temporary primitive the mesh comes by value (it would die with it).
    ofMesh& getMesh() & { return mesh; }
    ofMesh getMesh() && { return std::move(mesh); }
    const ofMesh& getMesh() const& { return mesh; }

    void draw(ofPolyRenderMode mode = OF_MESH_FILL, ofBaseRenderer* renderer = nullptr) const;
    // A null renderer is passed on as it is, which leaves the choice of a default to draw() alone.
    void drawWireframe(ofBaseRenderer* renderer = nullptr) const { draw(OF_MESH_WIREFRAME, renderer); }
    void drawVertices(ofBaseRenderer* renderer = nullptr) const { draw(OF_MESH_POINTS, renderer); }
    // The normals as lines of `length` from each vertex.
    void drawNormals(float length, ofBaseRenderer* renderer = nullptr) const;
    // The node's axes.
    void drawAxes(float size, ofBaseRenderer* renderer = nullptr) const;

protected:
    // Protected so that the derived shapes can replace it directly; other code goes through
    // getMesh().
    ofMesh mesh;
};

class ofBoxPrimitive : public of3dPrimitive {
public:
    // One argument sets the width only: ofBoxPrimitive(50) is 50 x 100 x 100, whereas set(50)
    // makes a cube.
    ofBoxPrimitive(float width = 100, float height = 100, float depth = 100, int resX = 2, int resY = 2,
                   int resZ = 2);
    void set(float width, float height, float depth);
    void set(float size) { set(size, size, size); }
    void setResolution(int res) { setResolution(res, res, res); }
    void setResolution(int resX, int resY, int resZ);
    float getWidth() const { return size.x; }
    float getHeight() const { return size.y; }
    float getDepth() const { return size.z; }

private:
    void rebuild();
    ofVec3f size;
    int res[3];
};

class ofSpherePrimitive : public of3dPrimitive {
public:
    explicit ofSpherePrimitive(float radius = 50, int resolution = 20);
    void setRadius(float radius);
    void setResolution(int resolution);
    float getRadius() const { return radius; }
    int getResolution() const { return resolution; }

private:
    float radius;
    int resolution;
};

class ofIcoSpherePrimitive : public of3dPrimitive {
public:
    explicit ofIcoSpherePrimitive(float radius = 50, int iterations = 2);
    void setRadius(float radius);
    // Counts iterations, not segments as the sphere does, so the two resolutions are not
    // interchangeable: the defaults are 2 here and 20 there.
    void setResolution(int iterations);
    float getRadius() const { return radius; }
    int getResolution() const { return iterations; }

private:
    float radius;
    int iterations;
};

class ofCylinderPrimitive : public of3dPrimitive {
public:
    ofCylinderPrimitive(float radius = 50, float height = 100, int radiusSegments = 12,
                        int heightSegments = 6, int capSegments = 2, bool capped = true);
    // Leaving out `capped` asks for caps: set(20, 80) on an open cylinder passes true, so pass
    // false each time to keep it open.
    void set(float radius, float height, bool capped = true);
    // An omitted capSegments is passed as 2, not as the current count, and no getter returns that
    // count.
    void setResolution(int radiusSegments, int heightSegments, int capSegments = 2);
    float getRadius() const { return radius; }
    float getHeight() const { return height; }

private:
    void rebuild();
    float radius, height;
    int segments[3];
    bool capped;
};

class ofConePrimitive : public of3dPrimitive {
public:
    ofConePrimitive(float radius = 50, float height = 100, int radiusSegments = 12, int heightSegments = 6,
                    int capSegments = 2);
    void set(float radius, float height);
    // As with the cylinder, setResolution(24, 6) also asks for 2 cap segments, whatever was chosen
    // before.
    void setResolution(int radiusSegments, int heightSegments, int capSegments = 2);
    float getRadius() const { return radius; }
    float getHeight() const { return height; }

private:
    void rebuild();
    float radius, height;
    int segments[3];
};

class ofPlanePrimitive : public of3dPrimitive {
public:
    ofPlanePrimitive(float width = 200, float height = 100, int columns = 6, int rows = 4);
    void set(float width, float height);
    void setResolution(int columns, int rows);
    float getWidth() const { return width; }
    float getHeight() const { return height; }

private:
    void rebuild();
    float width, height;
    int columns, rows;
};

namespace of {
namespace priv {

// What the renderer's draw(of3dPrimitive, mode) and draw(ofNode) do.
void drawPrimitive(ofBaseRenderer& renderer, const of3dPrimitive& primitive, ofPolyRenderMode mode);
// A primitive passed here arrives as a plain ofNode, with no render mode.
void drawNode(ofBaseRenderer& renderer, const ofNode& node);

} // namespace priv
} // namespace of
