/*
 * Checks the generated box, sphere, icosphere, cylinder, cone and plane meshes against rules any
 * of them should meet. Three tests go through the table from cases() and look at vertex counts,
 * normals with triangle winding, and texture coordinates. Two more check the actual sizes and what
 * happens with arguments out of range. A new shape is covered by the table tests once it has an
 * entry there, but closed() decides by name which normal check applies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ofPrimitiveMeshes.h"
#include "ofTestLogChannel.h"

namespace {

struct Case {
    std::string name;
    std::function<ofMesh()> make;
    // Stands for normals and texture coordinates too, since a mesh has one of each per vertex.
    std::size_t vertices;
};

// The counts are written as products that show the layout. A grid of n by m segments has (n + 1) *
// (m + 1) vertices, and box faces do not share theirs: segments 2, 3, 4 give 2 * (12 + 20 + 15) =
// 94. A sphere of resolution n has n + 1 rows of 2n + 1, and an icosphere 10 * 4^n + 2, so 642
// after three iterations.
std::vector<Case> cases() {
    // With 8 radius segments a ring has 9 vertices, as the seam is doubled. The cylinder's side
    // has 4 such rings and each cap 3, while the cone has a single cap.
    return {
        {"box 1x1x1", [] { return ofMeshBox(2, 3, 4, 1, 1, 1); }, 24},
        {"box 2x3x4", [] { return ofMeshBox(2, 3, 4, 2, 3, 4); }, 2 * (3 * 4 + 4 * 5 + 3 * 5)},
        {"sphere 2", [] { return ofMeshSphere(5, 2); }, 3 * 5},
        {"sphere 20", [] { return ofMeshSphere(5, 20); }, 21 * 41},
        {"icosphere 0", [] { return ofMeshIcoSphere(5, 0); }, 12},
        {"icosphere 3", [] { return ofMeshIcoSphere(5, 3); }, 10 * 64 + 2},
        {"cylinder", [] { return ofMeshCylinder(2, 6, 8, 3, 2, true); }, 9 * 4 + 2 * 3 * 9},
        {"cylinder uncapped", [] { return ofMeshCylinder(2, 6, 8, 3, 2, false); }, 9 * 4},
        {"cone", [] { return ofMeshCone(2, 6, 8, 3, 2); }, 9 * 4 + 3 * 9},
        {"plane", [] { return ofMeshPlane(4, 2, 6, 4); }, 7 * 5},
    };
}

// All but the plane surround the origin, so outward normals point away from it.
bool closed(const std::string& name) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    return name.rfind("plane", 0) != 0;
}

} // namespace

TEST(ofPrimitiveMeshesTest, VertexCountsFollowResolution) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const ofMesh mesh = c.make();
        EXPECT_EQ(mesh.getNumVertices(), c.vertices);
        EXPECT_EQ(mesh.getNumNormals(), c.vertices);
        EXPECT_EQ(mesh.getNumTexCoords(), c.vertices);
        // An empty index list would pass the checks below without testing anything.
        ASSERT_GT(mesh.getNumIndices(), 0u);
        EXPECT_EQ(mesh.getNumIndices() % 3, 0u);
        for (ofIndexType i : mesh.getIndices())
            ASSERT_LT(i, c.vertices);
    }
}

TEST(ofPrimitiveMeshesTest, NormalsAreUnitOutwardAndTrianglesWindCounterClockwise) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const ofMesh mesh = c.make();
        const auto& v = mesh.getVertices();
        const auto& n = mesh.getNormals();
        for (std::size_t i = 0; i < v.size(); ++i) {
            ASSERT_NEAR(n[i].length(), 1.f, 1e-5f) << "vertex " << i;
            if (closed(c.name)) {
                // Outward: never toward the centre (on a flat cap they may be perpendicular to it).
                ASSERT_GE(n[i].dot(v[i]), -1e-5f) << "vertex " << i;
            } else {
                ASSERT_NEAR(n[i].z, 1.f, 1e-6f) << "vertex " << i;
            }
        }
        const auto& idx = mesh.getIndices();
        std::size_t degenerate = 0;
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const ofVec3f a = v[idx[t]], b = v[idx[t + 1]], cc = v[idx[t + 2]];
            // Points towards the side from which a, b, c run counter-clockwise, and its length is
            // twice the triangle's area.
            const ofVec3f face = (b - a).getCrossed(cc - a);
            // A triangle without area has no direction to compare, so it is counted here and fails
            // the test at the end. This also covers collapsed triangles at the poles of a sphere.
            if (face.length() < 1e-9f) {
                ++degenerate;
                continue;
            }
            // Only the sign of the product with this sum matters, so it is not divided or
            // normalised.
            const ofVec3f mean = n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]];
            ASSERT_GT(face.dot(mean), 0.f) << "triangle " << t / 3 << " winds inward";
        }
        EXPECT_EQ(degenerate, 0u);
    }
}

TEST(ofPrimitiveMeshesTest, TexCoordsStayInRangeAndSpanIt) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const ofMesh mesh = c.make();
        // Low starts at the top of the range and high at the bottom, so the first coordinate
        // replaces both.
        float lowU = 1, highU = 0, lowV = 1, highV = 0;
        for (const ofVec2f& t : mesh.getTexCoords()) {
            ASSERT_GE(t.x, 0.f);
            ASSERT_LE(t.x, 1.f);
            ASSERT_GE(t.y, 0.f);
            ASSERT_LE(t.y, 1.f);
            lowU = std::min(lowU, t.x), highU = std::max(highU, t.x);
            lowV = std::min(lowV, t.y), highV = std::max(highV, t.y);
        }
        // Twelve vertices of the bare icosahedron cannot reach the edges.
        if (mesh.getNumVertices() <= 12) continue;
        EXPECT_LT(lowU, 0.05f);
        EXPECT_GT(highU, 0.95f);
        EXPECT_LT(lowV, 0.05f);
        EXPECT_GT(highV, 0.95f);
    }
}

TEST(ofPrimitiveMeshesTest, SizesReachTheirExtents) {
    // The box takes full side lengths and is centred, so its vertices reach half of 2, 4 and 6.
    const ofMesh box = ofMeshBox(2, 4, 6);
    const ofMesh sphere = ofMeshSphere(3, 12);
    const ofMesh cone = ofMeshCone(1, 8);
    float boxMax[3] = {0, 0, 0};
    for (const ofVec3f& p : box.getVertices()) {
        for (int a = 0; a < 3; ++a)
            boxMax[a] = std::max(boxMax[a], std::fabs(p[a]));
    }
    EXPECT_FLOAT_EQ(boxMax[0], 1.f);
    EXPECT_FLOAT_EQ(boxMax[1], 2.f);
    EXPECT_FLOAT_EQ(boxMax[2], 3.f);
    for (const ofVec3f& p : sphere.getVertices())
        ASSERT_NEAR(p.length(), 3.f, 1e-5f);
    // Starts well below the cone. With a height of 8 centred on the origin, the tip is at y = 4.
    float apex = -100;
    for (const ofVec3f& p : cone.getVertices())
        apex = std::max(apex, p.y);
    EXPECT_FLOAT_EQ(apex, 4.f);
}

TEST(ofPrimitiveMeshesTest, BadArgumentsLogAndFallBack) {
    {
        // Each call has its own scope and capture, so an entry from one cannot be counted for the
        // next.
        ofTestLogCapture log;
        EXPECT_EQ(ofMeshSphere(std::nanf(""), 10).getNumVertices(), 0u);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_EQ(log.entries()[0].message, "ofMeshSphere(): size nan is not a finite number, empty mesh");
    }
    {
        ofTestLogCapture log;
        // With 3 radius segments in use a ring has 4 vertices: two rings on the side give 8 and
        // two caps of two rings give 16.
        EXPECT_EQ(ofMeshCylinder(1, 1, 1, 1, 1).getNumVertices(), 4u * 2 + 2 * 2 * 4);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
        EXPECT_EQ(log.entries()[0].message, "ofMeshCylinder(): radius segments 1 is below 3, using 3");
    }
    {
        ofTestLogCapture log;
        // The iterations stop at 7, and 4^7 = 16384. The limit matters because each further
        // iteration multiplies the triangles by four.
        EXPECT_EQ(ofMeshIcoSphere(1, 40).getNumVertices(), 10u * 16384 + 2);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, "ofMeshIcoSphere(): iterations 40 is above 7, using 7");
    }
}
