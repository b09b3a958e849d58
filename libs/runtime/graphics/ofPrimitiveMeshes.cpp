/*
 * Builds ready-made meshes around the origin: solids and a plane as indexed triangles with normals
 * and texture coordinates, and axes, grids and circles as plain line pairs. Each builder first has
 * its sizes checked, returning a mesh without vertices if one is not finite, and then pulls any
 * resolution into range. Curved shapes are laid out as rows of vertices, with addGridTriangles
 * joining neighbouring rows; flat faces go through addGrid and discs through addCap. Those two can
 * be called repeatedly on one mesh because they offset their indices by the vertices already
 * there. With positive sizes, triangles wind counter-clockwise seen from the side their normal
 * points to.
 */
#include "ofPrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "ofLog.h"

namespace {

const char* const moduleName = "ofPrimitiveMeshes";

constexpr float pi = 3.14159265358979f;
// Beyond this a resolution makes millions of vertices and is surely a mistake.
constexpr int maxResolution = 1024;
// Every iteration multiplies the faces by four, so the limit is far lower than for the other
// resolutions: 20 faces become 20 * 4^7 = 327680 at 7.
constexpr int maxIcoIterations = 7;

// Returns `value` pulled into [least, most], with a warning when it had to change, so a bad
// resolution still gives a usable mesh; 5000 becomes 1024 under the default limit. The lower
// limits in the callers also keep the divisions by a resolution away from zero.
int clampResolution(const char* caller, const char* name, int value, int least, int most = maxResolution) {
    if (value < least) {
        ofLogWarning(moduleName) << caller << ": " << name << " " << value << " is below " << least
                                 << ", using " << least;
        return least;
    }
    if (value > most) {
        ofLogWarning(moduleName) << caller << ": " << name << " " << value << " is above " << most
                                 << ", using " << most;
        return most;
    }
    return value;
}

// True when all sizes are finite; it stops at the first that is not and logs it. Zero and negative
// sizes pass, so the builders must cope with a zero radius or height themselves.
bool finiteSizes(const char* caller, std::initializer_list<float> sizes) {
    for (float s : sizes) {
        if (!std::isfinite(s)) {
            ofLogError(moduleName) << caller << ": size " << s << " is not a finite number, empty mesh";
            return false;
        }
    }
    return true;
}

// A grid of (resU + 1) x (resV + 1) vertices from `origin` along u and v
// (full extents); u x v must point along `normal` for outward winding.
void addGrid(ofMesh& mesh, const ofVec3f& origin, const ofVec3f& u, const ofVec3f& v, const ofVec3f& normal,
             int resU, int resV) {
    // Must be read before the first vertex is added: it is the index this grid's own vertices
    // start at, which lets several grids share one mesh.
    const auto base = static_cast<ofIndexType>(mesh.getNumVertices());
    for (int j = 0; j <= resV; ++j) {
        for (int i = 0; i <= resU; ++i) {
            const float s = float(i) / float(resU);
            const float t = float(j) / float(resV);
            mesh.addVertex(origin + u * s + v * t);
            mesh.addNormal(normal);
            mesh.addTexCoord({s, t});
        }
    }
    const auto row = static_cast<ofIndexType>(resU + 1);
    for (int j = 0; j < resV; ++j) {
        for (int i = 0; i < resU; ++i) {
            // `a` is the cell's corner nearest the origin, and one row further is one step along
            // v. With resU = 2 and base 0 a row is 3 long, so cell i = 1, j = 0 has a = 1 and
            // gives triangles (1, 2, 5) and (1, 5, 4).
            const ofIndexType a = base + static_cast<ofIndexType>(j) * row + static_cast<ofIndexType>(i);
            mesh.addTriangle(a, a + 1, a + row + 1);
            mesh.addTriangle(a, a + row + 1, a + row);
        }
    }
}

// Triangles of a (cols + 1) x (rows + 1) vertex grid starting at `base`,
// row by row; the first triangle of row 0 and the second of the last row
// are left out where `skipTop`/`skipBottom` says that row is one point.
void addGridTriangles(ofMesh& mesh, ofIndexType base, int cols, int rows, bool skipTop, bool skipBottom,
                      bool flip) {
    // One more vertex than columns, because the callers repeat the first vertex of a row at its
    // end. The vertices must already be stored row by row in that layout.
    const auto row = static_cast<ofIndexType>(cols + 1);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const ofIndexType a = base + static_cast<ofIndexType>(j) * row + static_cast<ofIndexType>(i);
            const ofIndexType b = a + 1, c = a + row + 1, d = a + row;
            // When row 0 is a single point, a and b coincide, so triangle a, b, c would have no
            // area. The other half of the cell still closes the surface.
            if (!(skipTop && j == 0)) {
                flip ? mesh.addTriangle(a, c, b) : mesh.addTriangle(a, b, c);
            }
            // The same at the far end: c and d coincide there, so a, c, d is the one to drop.
            // Flipping swaps the last two corners, which turns the face round without moving a
            // vertex.
            if (!(skipBottom && j == rows - 1)) {
                flip ? mesh.addTriangle(a, d, c) : mesh.addTriangle(a, c, d);
            }
        }
    }
}

// A disc of `rings` rings at height y facing +y (up) or -y.
void addCap(ofMesh& mesh, float radius, float y, int segments, int rings, bool up) {
    const auto base = static_cast<ofIndexType>(mesh.getNumVertices());
    for (int k = 0; k <= rings; ++k) {
        // Ring 0 has radius 0, so its segments + 1 vertices all lie at the centre; that is why the
        // triangles below are asked to skip the top row.
        const float r = radius * float(k) / float(rings);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.f * pi * float(j) / float(segments);
            const float x = r * std::cos(phi), z = r * std::sin(phi);
            mesh.addVertex({x, y, z});
            mesh.addNormal({0.f, up ? 1.f : -1.f, 0.f});
            // Maps the disc into the unit square with its centre at (0.5, 0.5); the rim point at
            // phi = 0 gets s = 1. The test keeps a zero radius from giving 0 / 0.
            const float s = radius != 0.f ? x / (2.f * radius) : 0.f;
            const float t = radius != 0.f ? z / (2.f * radius) : 0.f;
            mesh.addTexCoord({0.5f + s, 0.5f + t});
        }
    }
    // Rings run outwards while phi turns from +x to +z, which makes unflipped triangles face +y;
    // the downward cap therefore needs the flip.
    addGridTriangles(mesh, base, segments, rings, true, false, !up);
}

} // namespace

// Six separate grids, since vertices at an edge need a different normal for each face they belong
// to. At resolution 1 in all directions that is 24 vertices and 12 triangles. Each face takes the
// resolutions of the two axes it spans.
ofMesh ofMeshBox(float width, float height, float depth, int resX, int resY, int resZ) {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    if (!finiteSizes("ofMeshBox()", {width, height, depth})) return mesh;
    resX = clampResolution("ofMeshBox()", "x resolution", resX, 1);
    resY = clampResolution("ofMeshBox()", "y resolution", resY, 1);
    resZ = clampResolution("ofMeshBox()", "z resolution", resZ, 1);
    const float hw = width / 2, hh = height / 2, hd = depth / 2;
    // Each face's u x v points outward.
    addGrid(mesh, {hw, -hh, hd}, {0, 0, -depth}, {0, height, 0}, {1, 0, 0}, resZ, resY);
    addGrid(mesh, {-hw, -hh, -hd}, {0, 0, depth}, {0, height, 0}, {-1, 0, 0}, resZ, resY);
    addGrid(mesh, {-hw, hh, hd}, {width, 0, 0}, {0, 0, -depth}, {0, 1, 0}, resX, resZ);
    addGrid(mesh, {-hw, -hh, -hd}, {width, 0, 0}, {0, 0, depth}, {0, -1, 0}, resX, resZ);
    addGrid(mesh, {-hw, -hh, hd}, {width, 0, 0}, {0, height, 0}, {0, 0, 1}, resX, resY);
    addGrid(mesh, {hw, -hh, -hd}, {-width, 0, 0}, {0, height, 0}, {0, 0, -1}, resX, resY);
    return mesh;
}

ofMesh ofMeshSphere(float radius, int resolution) {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    if (!finiteSizes("ofMeshSphere()", {radius})) return mesh;
    // At least 2, because with one ring the only row would touch both poles and both of its
    // triangles would be skipped. Resolution 2 gives 2 rings of 4 segments: 15 vertices and 8
    // triangles.
    const int rings = clampResolution("ofMeshSphere()", "resolution", resolution, 2);
    const int segments = rings * 2;
    for (int i = 0; i <= rings; ++i) {
        const float theta = pi * float(i) / float(rings);
        const float st = std::sin(theta), ct = std::cos(theta);
        // Runs to j == segments inclusive: the last vertex repeats the position of the first but
        // carries s = 1 instead of 0, so the texture does not run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.f * pi * float(j) / float(segments);
            const ofVec3f n(st * std::cos(phi), ct, st * std::sin(phi));
            mesh.addVertex(n * radius);
            mesh.addNormal(n);
            mesh.addTexCoord({float(j) / float(segments), 1.f - float(i) / float(rings)});
        }
    }
    addGridTriangles(mesh, 0, segments, rings, true, true, false);
    return mesh;
}

ofMesh ofMeshIcoSphere(float radius, int iterations) {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    if (!finiteSizes("ofMeshIcoSphere()", {radius})) return mesh;
    iterations = clampResolution("ofMeshIcoSphere()", "iterations", iterations, 0, maxIcoIterations);
    // The golden ratio; the twelve points built from 1 and t are the corners of a regular
    // icosahedron, moved to the unit sphere by the normalizing below.
    const float t = (1.f + std::sqrt(5.f)) / 2.f;
    std::vector<ofVec3f> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (ofVec3f& p : points)
        p.normalize();
    std::vector<ofIndexType> faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                      4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                      6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int it = 0; it < iterations; ++it) {
        // Each edge's midpoint once, keyed by its two ends.
        std::unordered_map<std::uint64_t, ofIndexType> midpoints;
        midpoints.reserve(faces.size());
        auto midpoint = [&](ofIndexType a, ofIndexType b) {
            // Smaller index first, because two neighbouring faces walk their shared edge in
            // opposite directions; (5, 11) and (11, 5) must give the same key. Otherwise the
            // midpoint would be stored twice.
            const std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            const auto found = midpoints.find(key);
            if (found != midpoints.end()) return found->second;
            // Normalizing pushes the midpoint out from the flat edge onto the unit sphere.
            points.push_back((points[a] + points[b]).getNormalized());
            const auto index = static_cast<ofIndexType>(points.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<ofIndexType> next;
        next.reserve(faces.size() * 4);
        for (std::size_t f = 0; f + 2 < faces.size(); f += 3) {
            const ofIndexType a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const ofIndexType ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Three corner triangles and the middle one, all wound like the parent, so the surface
            // keeps facing outwards. The first iteration turns 20 faces and 12 points into 80 and
            // 42.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces.swap(next);
    }
    // The points are still of unit length, so each serves as its own normal and is scaled by the
    // radius only for the position.
    for (const ofVec3f& p : points) {
        mesh.addVertex(p * radius);
        mesh.addNormal(p);
        const float u = 0.5f + std::atan2(p.z, p.x) / (2.f * pi);
        // Rounding can leave p.y slightly beyond 1, where asin gives NaN, hence the inner clamp.
        // The poles at y = 1 and y = -1 map to v = 1 and v = 0.
        const float v = 0.5f + std::asin(std::max(-1.f, std::min(1.f, p.y))) / pi;
        mesh.addTexCoord({std::max(0.f, std::min(1.f, u)), std::max(0.f, std::min(1.f, v))});
    }
    // The indices fit as they are, because the mesh started empty and its vertices were added in
    // the order of `points`.
    mesh.getIndices() = std::move(faces);
    return mesh;
}

ofMesh ofMeshCylinder(float radius, float height, int radiusSegments, int heightSegments, int capSegments,
                      bool capped) {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    if (!finiteSizes("ofMeshCylinder()", {radius, height})) return mesh;
    radiusSegments = clampResolution("ofMeshCylinder()", "radius segments", radiusSegments, 3);
    heightSegments = clampResolution("ofMeshCylinder()", "height segments", heightSegments, 1);
    capSegments = clampResolution("ofMeshCylinder()", "cap segments", capSegments, 1);
    const float top = height / 2;
    // Rows go from the top down, as in the sphere; with phi turning from +x to +z this order makes
    // unflipped triangles face outwards.
    for (int i = 0; i <= heightSegments; ++i) {
        const float y = top - height * float(i) / float(heightSegments);
        for (int j = 0; j <= radiusSegments; ++j) {
            const float phi = 2.f * pi * float(j) / float(radiusSegments);
            const ofVec3f n(std::cos(phi), 0.f, std::sin(phi));
            mesh.addVertex({n.x * radius, y, n.z * radius});
            mesh.addNormal(n);
            mesh.addTexCoord({float(j) / float(radiusSegments), 1.f - float(i) / float(heightSegments)});
        }
    }
    addGridTriangles(mesh, 0, radiusSegments, heightSegments, false, false, false);
    // The caps bring their own rim vertices, since the side's normals there point outwards and the
    // caps' along y. They use the same segment count, so both rims lie at the same angles.
    if (capped) {
        addCap(mesh, radius, top, radiusSegments, capSegments, true);
        addCap(mesh, radius, -top, radiusSegments, capSegments, false);
    }
    return mesh;
}

ofMesh ofMeshCone(float radius, float height, int radiusSegments, int heightSegments, int capSegments) {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    if (!finiteSizes("ofMeshCone()", {radius, height})) return mesh;
    radiusSegments = clampResolution("ofMeshCone()", "radius segments", radiusSegments, 3);
    heightSegments = clampResolution("ofMeshCone()", "height segments", heightSegments, 1);
    capSegments = clampResolution("ofMeshCone()", "cap segments", capSegments, 1);
    const float top = height / 2;
    for (int i = 0; i <= heightSegments; ++i) {
        const float f = float(i) / float(heightSegments);
        const float r = radius * f, y = top - height * f;
        // The apex row also holds radiusSegments + 1 vertices, all at one point, because each
        // needs the normal and texture coordinate of its own direction.
        for (int j = 0; j <= radiusSegments; ++j) {
            const float phi = 2.f * pi * float(j) / float(radiusSegments);
            const float c = std::cos(phi), s = std::sin(phi);
            mesh.addVertex({r * c, y, r * s});
            // The slope's normal: (h cos, r, h sin), unit length.
            ofVec3f n(height * c, radius, height * s);
            // Only a cone without radius and height, or with both vanishingly small, gets here; a
            // zero vector has no direction, so up is used. Otherwise radius 3 and height 4 give
            // (4, 3, 0) at phi = 0, normalized to (0.8, 0.6, 0).
            if (n.lengthSquared() == 0.f) n.set(0.f, 1.f, 0.f);
            mesh.addNormal(n.getNormalized());
            mesh.addTexCoord({float(j) / float(radiusSegments), 1.f - f});
        }
    }
    // Only the apex row is a single point. The base row is a full circle, and the cap below closes
    // it.
    addGridTriangles(mesh, 0, radiusSegments, heightSegments, true, false, false);
    addCap(mesh, radius, -top, radiusSegments, capSegments, false);
    return mesh;
}

ofMesh ofMeshPlane(float width, float height, int columns, int rows) {
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    if (!finiteSizes("ofMeshPlane()", {width, height})) return mesh;
    columns = clampResolution("ofMeshPlane()", "columns", columns, 1);
    rows = clampResolution("ofMeshPlane()", "rows", rows, 1);
    // Centred on the origin in the xy plane, facing +z; u along x and v along y give that winding.
    addGrid(mesh, {-width / 2, -height / 2, 0}, {width, 0, 0}, {0, height, 0}, {0, 0, 1}, columns, rows);
    return mesh;
}

ofMesh ofMeshAxis(float size) {
    ofMesh mesh(OF_PRIMITIVE_LINES);
    if (!finiteSizes("ofMeshAxis()", {size})) return mesh;
    const ofFloatColor colors[3] = {{1.f, 0.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, {0.f, 0.f, 1.f, 1.f}};
    for (int axis = 0; axis < 3; ++axis) {
        ofVec3f end;
        // Only this component is set, so the line runs from the origin along one axis. Both ends
        // get the same colour, as colours are stored per vertex.
        end[axis] = size;
        mesh.addVertex({0.f, 0.f, 0.f});
        mesh.addVertex(end);
        mesh.addColor(colors[axis]);
        mesh.addColor(colors[axis]);
    }
    return mesh;
}

ofMesh ofMeshGridPlane(float stepSize, int steps, int axis) {
    ofMesh mesh(OF_PRIMITIVE_LINES);
    if (!finiteSizes("ofMeshGridPlane()", {stepSize})) return mesh;
    if (axis < 0 || axis > 2) {
        ofLogError(moduleName) << "ofMeshGridPlane(): axis " << axis << " is not 0, 1 or 2, empty mesh";
        return mesh;
    }
    steps = clampResolution("ofMeshGridPlane()", "steps", steps, 1);
    // The two directions that span the plane; `axis` is the one perpendicular to it. Axis 1 gives
    // a = 2 and b = 0, a grid in the xz plane.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const float extent = stepSize * float(steps);
    // Runs through 0 to both sides, giving 2 * steps + 1 lines in each direction. A step size of
    // 10 with 2 steps puts them at -20, -10, 0, 10 and 20, each reaching from -20 to 20.
    for (int k = -steps; k <= steps; ++k) {
        const float at = stepSize * float(k);
        ofVec3f p0, p1, q0, q1;
        p0[a] = at, p0[b] = -extent, p1[a] = at, p1[b] = extent;
        q0[b] = at, q0[a] = -extent, q1[b] = at, q1[a] = extent;
        mesh.addVertices({p0, p1, q0, q1});
    }
    return mesh;
}

ofMesh ofMeshRotationAxes(float radius, int circleResolution) {
    ofMesh mesh(OF_PRIMITIVE_LINES);
    if (!finiteSizes("ofMeshRotationAxes()", {radius})) return mesh;
    circleResolution = clampResolution("ofMeshRotationAxes()", "circle resolution", circleResolution, 3);
    const ofFloatColor colors[3] = {{1.f, 0.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, {0.f, 0.f, 1.f, 1.f}};
    for (int axis = 0; axis < 3; ++axis) {
        // The circle lies in the plane perpendicular to `axis` and takes that axis's colour: red
        // around x, green around y, blue around z.
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (int k = 0; k < circleResolution; ++k) {
            // Line pairs share no vertices, so each segment stores both its ends, 2 *
            // circleResolution vertices per circle. In the last segment k + e reaches
            // circleResolution, a full turn, which closes the circle.
            for (int e = 0; e < 2; ++e) {
                const float phi = 2.f * pi * float(k + e) / float(circleResolution);
                ofVec3f p;
                p[a] = radius * std::cos(phi);
                p[b] = radius * std::sin(phi);
                mesh.addVertex(p);
                mesh.addColor(colors[axis]);
            }
        }
    }
    return mesh;
}
