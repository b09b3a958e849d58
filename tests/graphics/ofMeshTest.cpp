/*
 * Checks a mesh container through its public calls: joining and merging vertices, deriving
 * normals, converting colours, reading and writing PLY, and preparing vertex runs for drawing.
 * Most tests start from one small square mesh built by a helper, so the expected counts and
 * indices further down depend on its exact layout. The PLY tests write a file to the test temp
 * directory, optionally copy it out as a fuzz seed, load it and compare the result. Where an error
 * or warning is expected, a log capture is alive during the call and its entries are counted, so
 * an extra message fails the test as surely as a lacking one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ofMesh.h"
#include "ofTestLogChannel.h"

namespace {

// A unit square in the z = 0 plane, cut along the diagonal 0-2 into two triangles with the same
// winding. The tests rely on its four vertices and six indices, and on the last colour being the
// one with an alpha other than 1. Normals come last because they are worked out from the vertices
// and triangles.
ofMesh quad() {
    ofMesh m;
    m.addVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    m.addColors(
        {ofFloatColor(1, 0, 0), ofFloatColor(0, 1, 0), ofFloatColor(0, 0, 1), ofFloatColor(1, 1, 1, 0.4f)});
    m.addTexCoords({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.addTriangle(0, 1, 2);
    m.addTriangle(0, 2, 3);
    m.smoothNormals();
    return m;
}

std::string tempPath(const char* name) {
    return ::testing::TempDir() + name;
}

void writeFile(const std::string& path, const std::string& content) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a caller loads it. Binary mode keeps newlines and raw float bytes
    // unchanged on every platform.
    std::ofstream(path, std::ios::binary) << content;
}

// With RUNTIME_FUZZ_SEEDS naming a folder, the PLY files the tests write are seeds of the reader's fuzz
// target.
void seed(const std::string& path, const char* name) {
    // Without the variable this does nothing, so ordinary runs leave no seeds. Callers must copy
    // the file before they remove it.
    const char* folder = std::getenv("RUNTIME_FUZZ_SEEDS");
    if (!folder) return;
    std::ifstream in(path, std::ios::binary);
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << in.rdbuf();
}

} // namespace

TEST(ofMeshTest, AppendMergeNormalsAndBounds) {
    ofMesh a = quad();
    ofMesh b = quad();
    // Lifting only the second square gives the joined mesh depth: the box reaches z = 2, and four
    // vertices at 0 with four at 2 put the centroid at z = 1.
    for (ofVec3f& v : b.getVertices())
        v.z = 2;
    a.append(b);
    ASSERT_EQ(a.getNumVertices(), 8u);
    EXPECT_EQ(a.getNumColors(), 8u);
    // Appended indices are shifted by the four vertices already present, so 0, 2, 3 of the second
    // square becomes 4, 6, 7.
    EXPECT_EQ(a.getIndices(), (std::vector<ofIndexType>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    ofVec3f lo, hi;
    a.getBoundingBox(lo, hi);
    EXPECT_EQ(lo, ofVec3f(0, 0, 0));
    EXPECT_EQ(hi, ofVec3f(1, 1, 2));
    EXPECT_EQ(a.getCentroid(), ofVec3f(0.5f, 0.5f, 1));
    // The quad's normals face +z, the side its corners turn towards (counter-clockwise, y up).
    EXPECT_TRUE(a.getNormal(0).match(ofVec3f(0, 0, 1)));

    // An unindexed triangle list whose corners repeat merges to four vertices.
    ofMesh soup;
    // Corners 3 and 4 repeat corners 0 and 2, so two vertices go. The last corner moves from place
    // 5 to 3, and an index list is made to keep both triangles.
    soup.addVertices({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(soup.mergeDuplicateVertices(), 2u);
    EXPECT_EQ(soup.getNumVertices(), 4u);
    EXPECT_EQ(soup.getIndices(), (std::vector<ofIndexType>{0, 1, 2, 0, 2, 3}));
    // Same position but another colour is another vertex.
    ofMesh coloured;
    coloured.addVertices({{0, 0}, {0, 0}});
    coloured.addColors({ofFloatColor(1, 0, 0), ofFloatColor(0, 1, 0)});
    EXPECT_EQ(coloured.mergeDuplicateVertices(), 0u);

    // Flat normals split the shared corners so each face keeps its own.
    ofMesh tent;
    // Two slopes meeting at the ridge 1-2. For the first, the edges (1, 0, 1) and (1, 1, 1) have
    // the cross product (-1, 0, 1); the second leans the other way with (1, 0, 1).
    tent.addVertices({{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {2, 0, 0}});
    tent.addTriangle(0, 1, 2);
    tent.addTriangle(1, 3, 2);
    tent.flatNormals();
    // Two faces with three corners of their own make six vertices, in face order, so vertex 0
    // belongs to the first slope and vertex 3 to the second.
    ASSERT_EQ(tent.getNumVertices(), 6u);
    EXPECT_FALSE(tent.hasIndices());
    EXPECT_TRUE(tent.getNormal(0).match(ofVec3f(-1, 0, 1).getNormalized()));
    EXPECT_TRUE(tent.getNormal(3).match(ofVec3f(1, 0, 1).getNormalized()));
}

TEST(ofMeshTest, IntegerColoursAreScaledToFloats) {
    ofMesh m;
    // Bytes are divided by 255, so 51 becomes 0.2 and 102 becomes 0.4; 16-bit channels are divided
    // by 65535 instead.
    m.addColor(ofColor(255, 0, 51, 102));
    m.addColor(ofShortColor(65535, 0, 0, 32768));
    m.addColors(std::vector<ofColor>{ofColor(0, 255, 0), ofColor(128)});
    m.addColors(std::vector<ofShortColor>{ofShortColor(0, 0, 65535)});
    m.addColor(ofFloatColor(0.25f, 0.5f, 0.75f, 1.f));
    // Entry 4 is the blue added from the short list. Replacing it shows that setting converts too,
    // and that a zero alpha survives rather than turning opaque.
    m.setColor(4, ofColor(0, 0, 0, 0));
    const std::vector<ofFloatColor> expected = {
        ofFloatColor(1, 0, 0.2f, 0.4f), ofFloatColor(1, 0, 0, 32768 / 65535.f),
        ofFloatColor(0, 1, 0, 1),       ofFloatColor(128 / 255.f, 128 / 255.f, 128 / 255.f, 1),
        ofFloatColor(0, 0, 0, 0),       ofFloatColor(0.25f, 0.5f, 0.75f, 1)};
    // Stops the test on a wrong count, since the loop reads both lists by the same index.
    ASSERT_EQ(m.getNumColors(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const ofFloatColor c = m.getColor(i);
        EXPECT_FLOAT_EQ(c.r, expected[i].r);
        EXPECT_FLOAT_EQ(c.g, expected[i].g);
        EXPECT_FLOAT_EQ(c.b, expected[i].b);
        EXPECT_FLOAT_EQ(c.a, expected[i].a);
    }
}

TEST(ofMeshTest, PlyRoundTripsInAsciiAndBinary) {
    const ofMesh original = quad();
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        const std::string path = tempPath(binary ? "quad_bin.ply" : "quad_ascii.ply");
        ASSERT_TRUE(original.save(path, binary));
        seed(path, binary ? "quad_bin.ply" : "quad_ascii.ply");
        ofMesh loaded;
        ASSERT_TRUE(loaded.load(path));
        EXPECT_EQ(loaded.getVertices(), original.getVertices());
        EXPECT_EQ(loaded.getNormals(), original.getNormals());
        EXPECT_EQ(loaded.getTexCoords(), original.getTexCoords());
        EXPECT_EQ(loaded.getIndices(), original.getIndices());
        // Alpha 0.4 is stored as byte 102, and the tolerance used below is half a byte step, the
        // largest error that rounding to a byte can cause.
        ASSERT_EQ(loaded.getNumColors(), 4u);
        // Colours go through bytes.
        EXPECT_NEAR(loaded.getColor(3).a, 0.4f, 0.5f / 255);
        EXPECT_EQ(loaded.getColor(0), ofFloatColor(1, 0, 0));
        std::remove(path.c_str());
    }
    // Big-endian binary and polygons (as fans) from another writer.
    const std::string path = tempPath("be.ply");
    std::string be = "ply\nformat binary_big_endian 1.0\ncomment made elsewhere\nelement vertex 4\n"
                     "property float x\nproperty float y\nproperty float z\nelement face 1\n"
                     "property list uchar int vertex_indices\nend_header\n";
    // Appends the bytes of a float from last to first, which yields big-endian order on a
    // little-endian host: 2.f becomes 40 00 00 00 in hex.
    auto putFloat = [&be](float f) {
        unsigned char b[4];
        std::memcpy(b, &f, 4);
        for (int i = 3; i >= 0; --i)
            be.push_back(static_cast<char>(b[i]));
    };
    for (float v : {0.f, 0.f, 0.f, 2.f, 0.f, 0.f, 2.f, 2.f, 0.f, 0.f, 2.f, 0.f})
        putFloat(v);
    // The list length is a uchar, a single byte that has no byte order.
    be.push_back(4);
    for (int i : {0, 1, 2, 3}) {
        // Each index is a four-byte int with its high bytes first, so 3 is written as 00 00 00 03.
        be += std::string(3, '\0');
        be.push_back(static_cast<char>(i));
    }
    writeFile(path, be);
    seed(path, "be.ply");
    ofMesh m;
    ASSERT_TRUE(m.load(path));
    EXPECT_EQ(m.getVertex(2), ofVec3f(2, 2, 0));
    // The four-cornered face becomes a fan around its first corner: 0, 1, 2 and then 0, 2, 3.
    EXPECT_EQ(m.getIndices(), (std::vector<ofIndexType>{0, 1, 2, 0, 2, 3}));
    std::remove(path.c_str());
}

TEST(ofMeshTest, BadPlyFilesAreRefusedWithTheReasonAndTheMeshKept) {
    // Declares three vertices and one face; cases add their own rows. Two vertex rows are thus one
    // too few, and a face naming vertex 7 is out of range.
    const std::string head =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
    const struct {
        const char* name;
        std::string content;
        // Only a part of the logged message, so the rest of its wording may change freely.
        const char* reason;
    } cases[] = {
        {"not ply", "solid cube\n", "not a PLY file"},
        {"no end", "ply\nformat ascii 1.0\nelement vertex 3\n", "no end_header"},
        {"no format", "ply\nelement vertex 0\nend_header\n", "no format"},
        {"bad format", "ply\nformat utf16 1.0\nend_header\n", "unknown format"},
        {"huge count", "ply\nformat ascii 1.0\nelement vertex 99999999999\nend_header\n", "bad element"},
        {"truncated", head + "0 0 0\n1 0 0\n", "ends, or holds a non-number, inside element vertex"},
        {"index out of range", head + "0 0 0\n1 0 0\n1 1 0\n3 0 1 7\n", "names a vertex"},
        {"two vertex lists",
         "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
         "property float nx\nproperty float ny\nproperty float nz\nelement vertex 1\nproperty float x\n"
         "property float y\nproperty float z\nend_header\n0 0 0 0 0 1\n1 1 1\n",
         "a second element \"vertex\""},
        {"not a number", head + "0 0 0\nnan 0 0\n1 1 0\n3 0 1 2\n", "non-number, inside element vertex"},
        {"list length not a number", head + "0 0 0\n1 0 0\n1 1 0\nx 0 1 2\n", "bad list length"},
        {"no positions", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float q\nend_header\n1\n",
         "without x, y and z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath("bad.ply");
        writeFile(path, c.content);
        // The mesh starts with four vertices, a number that no case's file supplies, so finding
        // four afterwards shows the failed load left them in place.
        ofMesh m = quad();
        ofTestLogCapture log;
        EXPECT_FALSE(m.load(path));
        EXPECT_EQ(m.getNumVertices(), 4u);
        const auto entries = log.entries();
        // The next lines read the first entry, so a wrong count must end the test here; the
        // captured lines are printed to show what was logged.
        ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(entries[0].level, OF_LOG_ERROR);
        EXPECT_NE(entries[0].message.find(c.reason), std::string::npos) << entries[0].message;
        std::remove(path.c_str());
    }
    ofTestLogCapture log;
    EXPECT_FALSE(ofMesh().load(tempPath("missing.ply")));
    EXPECT_FALSE(quad().save("/nonexistent-dir/x.ply"));
    // One message for the missing file and one for the folder that cannot be written to.
    EXPECT_EQ(log.size(), 2u);
}

TEST(ofMeshTest, PlyTextureCoordinatesComeOnlyAsWholePairs) {
    // Which pair is read, and the warning a lone half gives.
    const struct {
        const char* properties;
        bool textured;
        // Extra properties get the values 1, 2, 3 in the order listed, so the expected pair shows
        // which columns were read: in "u s t" the pair s, t holds 2 and 3.
        ofVec2f first;
        const char* warning;
    } cases[] = {
        {"u s t", true, {2, 3}, "vertex property u without v is ignored"},
        {"s t v", true, {1, 2}, "vertex property v without u is ignored"},
        {"u v s", true, {1, 2}, "vertex property s without t is ignored"},
        {"t", false, {}, "vertex property t without s is ignored, the mesh has no texture coordinates"},
        {"u v", true, {1, 2}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        std::string ply = "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
                          "property float z\n";
        std::istringstream names(c.properties);
        // The three zeros are the position; the loop then adds one header line and one value for
        // each name, keeping the two in step.
        std::string name, values = "0 0 0";
        for (int k = 1; names >> name; ++k) {
            ply += "property float " + name + "\n";
            values += " " + std::to_string(k);
        }
        ply += "end_header\n" + values + "\n";
        const std::string path = tempPath("halves.ply");
        writeFile(path, ply);
        ofMesh m;
        ofTestLogCapture log;
        ASSERT_TRUE(m.load(path));
        ASSERT_EQ(m.getNumTexCoords(), c.textured ? 1u : 0u);
        if (c.textured) {
            EXPECT_EQ(m.getTexCoords()[0], c.first);
        }
        // A whole pair with nothing left over must load silently.
        if (!c.warning) {
            EXPECT_EQ(log.size(), 0u);
            continue;
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
        // Compared in full, path prefix included, unlike the refusal test, which looks for a
        // fragment.
        EXPECT_EQ(log.entries()[0].message, "load(): \"" + path + "\": " + c.warning);
    }
}

TEST(ofMeshTest, OutOfRangeAccessAndIndicesAreReported) {
    ofTestLogCapture log;
    ofMesh m = quad();
    EXPECT_EQ(m.getVertex(9), ofVec3f());
    m.setNormal(9, ofVec3f(1, 0, 0));
    // The square has six indices, so this one lands at position 6, the place named in the message
    // checked below.
    m.addIndex(17);
    EXPECT_FALSE(m.isDrawable("draw()"));
    ofVertexRun run;
    std::vector<ofIndexType> scratch;
    EXPECT_FALSE(of::priv::meshRun(m, OF_MESH_FILL, run, scratch));
    const auto lines = log.lines();
    // Four lines match the bad read, the bad write, the drawable check and the run request, which
    // leaves none for adding the index itself.
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[3].find("index 17 at 6 out of range (4 vertices)"), std::string::npos) << lines[3];
}

TEST(ofMeshTest, RunsCarryTheAttributesAndWireframesTheEdges) {
    ofTestLogCapture log;
    ofMesh m = quad();
    ofVertexRun run;
    std::vector<ofIndexType> scratch;
    ASSERT_TRUE(of::priv::meshRun(m, OF_MESH_FILL, run, scratch));
    EXPECT_EQ(run.mode, OF_PRIMITIVE_TRIANGLES);
    // Compares addresses: the run points at the mesh's own colours and not at a copy, so changing
    // the mesh can leave an earlier run stale.
    EXPECT_EQ(run.colors, m.getColors().data());
    EXPECT_EQ(run.indexCount, 6u);
    ASSERT_TRUE(of::priv::meshRun(m, OF_MESH_WIREFRAME, run, scratch));
    EXPECT_EQ(run.mode, OF_PRIMITIVE_LINES);
    // Each triangle gives its three edges as index pairs, so the shared diagonal appears twice, as
    // 2, 0 and as 0, 2. This list is not the mesh's own, so keep the scratch vector alive and
    // unchanged while the run is read.
    EXPECT_EQ(std::vector<ofIndexType>(run.indices, run.indices + run.indexCount),
              (std::vector<ofIndexType>{0, 1, 1, 2, 2, 0, 0, 2, 2, 3, 3, 0}));
    ASSERT_TRUE(of::priv::meshRun(m, OF_MESH_POINTS, run, scratch));
    EXPECT_EQ(run.mode, OF_PRIMITIVE_POINTS);
    EXPECT_TRUE(log.empty());
    // A colour short is left out, with a warning.
    m.getColors().pop_back();
    // Three colours now face four vertices. The run is still produced, only without colours, and
    // the log was empty until here, so the one entry comes from this call.
    ASSERT_TRUE(of::priv::meshRun(m, OF_MESH_FILL, run, scratch));
    EXPECT_EQ(run.colors, nullptr);
    EXPECT_EQ(log.size(), 1u);
}
