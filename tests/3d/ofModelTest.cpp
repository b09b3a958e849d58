/*
 * Loads, saves and inspects small 3D models through ofModel, with a temporary folder for each
 * test. A test writes model text or bytes into that folder, or saves a generated box there, then
 * loads it back by path or from memory. It checks the resulting meshes, materials and textures,
 * and for most inputs that are refused or incomplete also the exact log entries. A log capture
 * must exist before the load it observes, because the tests count entries as well as compare their
 * text. Each file made here can also be copied out as a fuzz seed when it has a model extension.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ofImageFiles.h"
#include "ofModel.h"
#include "ofPixels.h"
#include "ofPrimitiveMeshes.h"
#include "ofTestLogChannel.h"

namespace fs = std::filesystem;

namespace {

// With RUNTIME_FUZZ_SEEDS naming a folder, every model file a test makes is
// also written there as a seed of the loader's fuzz target: one byte for the
// format (its index in the target's list), then the file.
void seed(const fs::path& file) {
    // getenv returns null when the variable is unset, so an ordinary run stops here and copies
    // nothing.
    const char* folder = std::getenv("RUNTIME_FUZZ_SEEDS");
    if (!folder) return;
    const std::string formats[] = {".obj", ".ply", ".stl", ".gltf", ".glb"};
    // The index is a char so that streaming it writes one raw byte rather than a digit: box.stl
    // matches index 2, and its seed starts with the byte of value 2.
    for (char i = 0; i < 5; ++i) {
        // Extensions outside the list, such as .mtl, .png or .xyz, match nothing, so the helper
        // files of a model leave no seed.
        if (file.extension() != formats[int(i)]) continue;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test's name in front keeps the tri.obj of one test from overwriting that of another.
        // Within one test, writing the same file name again replaces the earlier seed. The stream
        // does not create the folder, so it has to exist already.
        std::ofstream(fs::path(folder) / (name + "-" + file.filename().string()), std::ios::binary)
            << i << bytes;
    }
}

// Fixture that owns one scratch folder per test. The folder's name joins the process id and the
// test's name, so test processes running at the same time on one machine do not share files.
class ofModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ofModelTest-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    // GoogleTest runs this after a failed ASSERT in the test body too, so the folder does not
    // outlive a failing test.
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Takes a name relative to the scratch folder, subfolders included: "model/tri.obj" first
    // creates model. Binary mode keeps the bytes exactly as given, which the binary PLY and glTF
    // inputs depend on.
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir / name).parent_path());
        // The stream is a temporary, closed at the end of this statement. seed() opens the same
        // file next and would otherwise risk reading it before the bytes are flushed.
        std::ofstream(dir / name, std::ios::binary) << text;
        seed(dir / name);
    }
    fs::path dir;
};

// The first line ties this text to a material library called tri.mtl, so a test that wants the
// material must write triangleMtl under that name in the same folder as the OBJ.
const char* const triangleObj = "mtllib tri.mtl\n"
                                "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                "vt 0 0\nvt 1 0\nvt 0 1\n"
                                "usemtl skin\nf 1/1 2/2 3/3\n";
// The texture path is relative. Tests place the image, or leave it out, at textures/skin.png under
// the folder of the model.
const char* const triangleMtl = "newmtl skin\nKd 0.5 0.25 1\nmap_Kd textures/skin.png\n";

// One triangle; its buffer inline as base64 (three vec3 positions).
const char* const triangleGltf = R"({
  "asset": {"version": "2.0"},
  "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0, "translation": [0, 0, 5]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
  "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
  "buffers": [{"byteLength": 36,
    "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}]
})";

} // namespace

TEST_F(ofModelTest, MeshesSurviveARoundTripThroughEachFormat) {
    // A box of 2 by 3 by 4 around the origin reaches from -1, -1.5, -2 to 1, 1.5, 2. These halves
    // are exact in binary floating point, so the bounds below can be compared without a tolerance.
    const ofMesh box = ofMeshBox(2, 3, 4, 2, 1, 3);
    for (const char* ext : {"ply", "obj", "stl", "glb"}) {
        SCOPED_TRACE(ext);
        ofModel out;
        out.addMesh(box);
        const std::string file = path(std::string("box.") + ext);
        ASSERT_TRUE(out.save(file));
        // save() made this file, not write(), so the seed copy has to be requested separately.
        seed(file);
        ofModel in;
        ASSERT_TRUE(in.load(file));
        // A fatal check, because getMesh(0) on the next line needs a mesh to refer to.
        ASSERT_EQ(in.getNumMeshes(), 1u);
        const ofMesh& mesh = in.getMesh(0);
        // Triangles are counted from the indices, three to each. The number of vertices is not
        // compared with the box's, since a format may split or merge them.
        EXPECT_EQ(in.getNumTriangles(), box.getNumIndices() / 3);
        EXPECT_EQ(mesh.getNumNormals(), mesh.getNumVertices());
        EXPECT_EQ(in.getSceneMin(), ofVec3f(-1, -1.5f, -2));
        EXPECT_EQ(in.getSceneMax(), ofVec3f(1, 1.5f, 2));
        // Every triangle comes back with its corners, its normals and its texture coordinates.
        std::multiset<std::tuple<float, float, float, float, float, float, float, float>> expected, actual;
        // STL keeps no texture coordinates.
        const bool textured = std::string(ext) != "stl";
        ASSERT_EQ(mesh.getNumTexCoords(), textured ? mesh.getNumVertices() : 0u);
        // Turns one indexed corner into eight plain numbers: position, normal and texture
        // coordinate. Following the index first makes the result independent of how the vertices
        // are numbered. For STL the last two are zero on both sides.
        auto corner = [textured](const ofMesh& m, ofIndexType i) {
            const ofVec3f p = m.getVertices()[i], n = m.getNormals()[i];
            const ofVec2f t = textured ? m.getTexCoords()[i] : ofVec2f();
            // Rounds to four decimals so that digits lost on the way through a file do not count:
            // 0.33333334 and 0.333333 both become 0.3333.
            auto r = [](float v) { return std::round(v * 1e4f) / 1e4f; };
            return std::make_tuple(r(p.x), r(p.y), r(p.z), r(n.x), r(n.y), r(n.z), r(t.x), r(t.y));
        };
        // A multiset ignores the order in which the corners arrive but still counts repeats, so a
        // corner lost or doubled on the way makes the two sides differ.
        for (ofIndexType i : box.getIndices())
            expected.insert(corner(box, i));
        for (ofIndexType i : mesh.getIndices())
            actual.insert(corner(mesh, i));
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(ofModelTest, GltfLoadsWithNodeTransformAndMaterial) {
    write("tri.gltf", triangleGltf);
    ofModel model;
    ASSERT_TRUE(model.load(path("tri.gltf")));
    ASSERT_EQ(model.getNumMeshes(), 1u);
    EXPECT_EQ(model.getNumTriangles(), 1u);
    // The node's translation is applied; normals are made.
    EXPECT_EQ(model.getSceneMin(), ofVec3f(0, 0, 5));
    EXPECT_EQ(model.getSceneMax(), ofVec3f(1, 1, 5));
    // The glTF text declares only POSITION, so these three normals must come from the loader.
    ASSERT_EQ(model.getMesh(0).getNumNormals(), 3u);
    // The triangle is flat in z, so its normal points along z. The absolute value accepts either
    // direction.
    EXPECT_NEAR(std::fabs(model.getMesh(0).getNormals()[0].z), 1.f, 1e-5f);
    EXPECT_EQ(model.getMaterialForMesh(0).getDiffuseColor(), ofFloatColor(1, 0, 0, 1));
}

// The model sits in a subfolder, so the texture is found only if its path is resolved against the
// OBJ's own folder and not against the scratch folder above it.
TEST_F(ofModelTest, TexturesAreFoundRelativeToTheModelFile) {
    write("model/tri.obj", triangleObj);
    write("model/tri.mtl", triangleMtl);
    ofPixels pixels;
    ASSERT_TRUE(pixels.allocate(4, 2, OF_IMAGE_COLOR));
    // One marked pixel in the top row, away from the corner, shows later whether the image was
    // loaded with its rows and columns in place.
    pixels.setColor(1, 0, ofColor(10, 200, 30));
    // The image does not go through write(), which would have made the parent folder, so it is
    // made here.
    fs::create_directories(dir / "model/textures");
    ASSERT_TRUE(ofSaveImage(pixels, path("model/textures/skin.png")));
    ofModel model;
    ofTestLogCapture log;
    ASSERT_TRUE(model.load(path("model/tri.obj")));
    EXPECT_TRUE(log.entries().empty());
    ASSERT_EQ(model.getNumMeshes(), 1u);
    // Both sides are compared as fs::path, element by element, so a doubled separator would not
    // matter.
    EXPECT_EQ(fs::path(model.getMaterialForMesh(0).getDiffuseTexturePath()),
              fs::path(path("model/textures/skin.png")));
    // The three numbers of Kd become red, green and blue, and alpha is 1.
    EXPECT_EQ(model.getMaterialForMesh(0).getDiffuseColor(), ofFloatColor(0.5f, 0.25f, 1, 1));
    // The image's pixels are in; the texture is made at the first draw.
    ASSERT_NE(model.getTextureForMesh(0), nullptr);
    EXPECT_EQ(model.getTextureForMesh(0)->getPixels().getColor(1, 0), ofColor(10, 200, 30));
    // v = 0 at the top of the image: the file's v = 1 corner comes back at 0.
    EXPECT_NEAR(model.getMesh(0).getTexCoords()[2].y, 0.f, 1e-6f);
}

// The image file exists here but does not hold a picture. The load still succeeds with its mesh,
// while the texture pointer stays null, the material's texture path is emptied and the texture is
// listed as missing.
TEST_F(ofModelTest, UndecodableTextureLogsAndKeepsTheMesh) {
    write("tri.obj", triangleObj);
    write("tri.mtl", triangleMtl);
    write("textures/skin.png", "not a picture");
    ofModel model;
    ofTestLogCapture log(OF_LOG_ERROR);
    ASSERT_TRUE(model.load(path("tri.obj")));
    EXPECT_EQ(model.getNumMeshes(), 1u);
    EXPECT_EQ(model.getTextureForMesh(0), nullptr);
    EXPECT_TRUE(model.getMaterialForMesh(0).getDiffuseTexturePath().empty());
    ASSERT_EQ(model.getMissingTextures().size(), 1u);
    ASSERT_FALSE(log.entries().empty());
    // Only the last entry is compared, so an entry logged before it, for example while decoding,
    // does not fail the test.
    EXPECT_EQ(log.entries().back().message, "load(): texture \"" + path("textures/skin.png") +
                                                "\" could not be decoded, the mesh is drawn without it");
}

// No image is written at all. The material's colour must survive the absent texture, and the
// single error names both the path as the material file spells it and the full path that was
// tried.
TEST_F(ofModelTest, MissingTextureLogsAndKeepsTheMesh) {
    write("tri.obj", triangleObj);
    write("tri.mtl", triangleMtl);
    ofModel model;
    ofTestLogCapture log;
    ASSERT_TRUE(model.load(path("tri.obj")));
    EXPECT_EQ(model.getNumMeshes(), 1u);
    EXPECT_TRUE(model.getMaterialForMesh(0).getDiffuseTexturePath().empty());
    EXPECT_EQ(model.getMaterialForMesh(0).getDiffuseColor(), ofFloatColor(0.5f, 0.25f, 1, 1));
    ASSERT_EQ(model.getMissingTextures().size(), 1u);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
    EXPECT_EQ(log.entries()[0].message, "load(): \"" + path("tri.obj") +
                                            "\": texture \"textures/skin.png\" not found at \"" +
                                            path("textures/skin.png") + "\", the mesh is drawn without it");
}

TEST_F(ofModelTest, BadFilesLogAnErrorAndLoadNothing) {
    write("corrupt.ply", "ply\nformat nonsense 1.0\nelement vertex 1\nproperty float x\nend_header\n1\n");
    // The length of 12 is given explicitly because the literal contains zero bytes; without it the
    // string would end after the sixth character or sooner. The last four bytes, lowest first,
    // read 0x7FFFFFFF, far more than the 12 bytes present.
    write("garbage.glb", std::string("glTF\x02\0\0\0\xff\xff\xff\x7f", 12));
    write("model.xyz", "1 2 3\n");
    // The importer would spin for minutes on these.
    write("promises.ply",
          "ply\nformat binary_little_endian 1.0\nelement vertex 99999\nproperty float x\nproperty float y\n"
          "property float z\nend_header\n\x01\x02");
    // The text stops after a property line, so a reader looking for the end of the header reaches
    // the end of the file instead.
    write("endless.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n");
    // The non-finite number is on the second v line, and the expected message calls it vertex 1
    // because it counts from zero.
    write("nan.obj", "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n");
    write("inf.obj", "v 0 0 0\nv 1 0 0\nv 0 inf 0\nf 1 2 3\n");
    struct Row {
        // The message is compared as a prefix. Rows that end in "could not be read: " leave the
        // reason open, while the others spell it out.
        std::string file, message;
    };
    // For promises.ply the header announces 99999 vertices of three 4-byte floats, 1199988 bytes,
    // and only two bytes follow.
    const Row rows[] = {
        {path("missing.obj"), "load(): cannot open \"" + path("missing.obj") + "\", nothing loaded"},
        {path("corrupt.ply"), "load(): \"" + path("corrupt.ply") + "\" could not be read: "},
        {path("promises.ply"), "load(): \"" + path("promises.ply") +
                                   "\" could not be read: the file ends, or holds a non-number, inside "
                                   "element vertex"},
        {path("endless.ply"),
         "load(): \"" + path("endless.ply") + "\" could not be read: the header has no end_header"},
        {path("nan.obj"), "load(): \"" + path("nan.obj") +
                              "\" could not be read: vertex 1 of mesh 0 is not a finite point (nan, 0, 0), "
                              "nothing loaded"},
        {path("inf.obj"), "load(): \"" + path("inf.obj") +
                              "\" could not be read: vertex 2 of mesh 0 is not a finite point (0, inf, 0), "
                              "nothing loaded"},
        {path("garbage.glb"), "load(): \"" + path("garbage.glb") + "\" could not be read: "},
        {path("model.xyz"),
         "load(): \"" + path("model.xyz") +
             "\" is not an OBJ, PLY, STL or glTF file (extension \"xyz\"), nothing loaded"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        ofModel model;
        // The model starts with a mesh, so finding zero afterwards proves that a failed load also
        // clears what was there before.
        model.addMesh(ofMeshBox(1, 1, 1));
        ofTestLogCapture log;
        EXPECT_FALSE(model.load(row.file));
        EXPECT_EQ(model.getNumMeshes(), 0u);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_EQ(log.entries()[0].message.substr(0, row.message.size()), row.message);
        EXPECT_GT(log.entries()[0].message.size(), row.message.size() - 1);
    }
    ofModel empty;
    ofTestLogCapture log;
    // A model without a mesh refuses to save. This call and the next one log one entry each, and
    // the text of the second is checked.
    EXPECT_FALSE(empty.save(path("nothing.ply")));
    EXPECT_FALSE(empty.loadFromMemory("x", 1, "fbx"));
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[1].message,
              "loadFromMemory(): format \"fbx\" is not obj, ply, stl, gltf or glb, nothing loaded");
}

TEST_F(ofModelTest, MaterialStatementsBeforeAnyMaterialAreIgnoredWithAWarning) {
    // A texture map before the first newmtl crashed the importer (found by fuzz/models).
    write("tri.obj", triangleObj);
    // The map_Kd and the first Kd are the two statements counted in the warning; the comment line
    // is not counted. The first Kd also must not leak into skin, whose colour is checked below.
    write("tri.mtl", "map_Kd textures/skin.png\nKd 1 1 1\n# a comment\nnewmtl skin\nKd 0.5 0.25 1\n");
    ofModel model;
    ofTestLogCapture log;
    ASSERT_TRUE(model.load(path("tri.obj")));
    EXPECT_EQ(model.getMaterialForMesh(0).getDiffuseColor(), ofFloatColor(0.5f, 0.25f, 1, 1));
    ASSERT_EQ(log.entries().size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
    EXPECT_EQ(log.entries()[0].message, "load(): \"" + path("tri.obj") + "\": material library \"" +
                                            path("tri.mtl") +
                                            "\": 2 statements before the first newmtl belong to no "
                                            "material and are ignored");
}

TEST_F(ofModelTest, AModelInMemoryFindsWhatItRefersToInItsFolder) {
    write("tri.mtl", triangleMtl);
    // The importer took the model's own bytes for a library it could not find, and crashed on them.
    const std::string missingLibrary = "mtllib box.mtl\nmap_Kd x\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::string textured = triangleObj;
    // The rows hold references, so the strings above must outlive the loop.
    struct Row {
        const char* name;
        const std::string& bytes;
        bool fromLibrary;
    };
    const Row rows[] = {{"library missing", missingLibrary, false}, {"library beside it", textured, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofModel model;
        ofTestLogCapture log(OF_LOG_FATAL_ERROR);
        // The bytes have no path of their own, so the last argument supplies the folder in which
        // mtllib names are looked up.
        ASSERT_TRUE(model.loadFromMemory(row.bytes.data(), row.bytes.size(), "obj", dir.string()));
        ASSERT_EQ(model.getNumMeshes(), 1u);
        EXPECT_EQ(model.getNumTriangles(), 1u);
        // Compares two truth values: the colour from tri.mtl must appear when the model names that
        // library, and must not appear when it names box.mtl, which was not written.
        EXPECT_EQ(model.getMaterialForMesh(0).getDiffuseColor() == ofFloatColor(0.5f, 0.25f, 1, 1),
                  row.fromLibrary);
    }
}

TEST_F(ofModelTest, PlyIsReadByTheMeshReader) {
    // Faults the importer crashed or hung on, or threw on in the mesh reader; each gives one error.
    const std::string head = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                             "property float z\n";
    // Each case completes the shared header, apart from the last, which needs its own vertex count
    // of 0. With three vertices the valid indices are 0 to 2, so a face naming 9 is reported as "9
    // of 3".
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } bad[] = {
        {"faces promise more than the file holds",
         head +
             "element face 999999\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n",
         "bad list length in element face"},
        {"a face names a vertex it lacks",
         head + "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 "
                "0 1 9\n",
         "a face names a vertex the file does not have (9 of 3)"},
        {"a list of impossible length",
         head + "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n-3 "
                "0 1\n",
         "bad list length in element face"},
        {"no vertex",
         "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n",
         "it holds no vertex"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        ofModel model;
        ofTestLogCapture log;
        EXPECT_FALSE(model.loadFromMemory(c.bytes.data(), c.bytes.size(), "ply"));
        ASSERT_EQ(log.entries().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.entries()[0].module, "ofModel");
        // The byte count takes the place of a path in messages about memory, and the reason must
        // match to the end.
        EXPECT_EQ(log.entries()[0].message, "loadFromMemory(): " + std::to_string(c.bytes.size()) +
                                                " bytes of ply could not be read: " + c.reason);
    }
    // Texture coordinates as s and t beside a lone u, colours, and points without faces.
    const std::string points = head +
                               "property float u\nproperty float s\nproperty float t\nproperty uchar red\n"
                               "property uchar green\nproperty uchar blue\nend_header\n"
                               "0 0 0 9 0.25 0.25 255 0 0\n1 0 0 9 1 0 0 255 0\n0 1 0 9 0 1 0 0 255\n";
    write("points.ply", points);
    ofModel model;
    ofTestLogCapture log;
    ASSERT_TRUE(model.load(path("points.ply")));
    ASSERT_EQ(model.getNumMeshes(), 1u);
    const ofMesh& mesh = model.getMesh(0);
    // Without a face element there is nothing to connect the vertices, so the mesh is drawn as
    // points.
    EXPECT_EQ(mesh.getMode(), OF_PRIMITIVE_POINTS);
    EXPECT_EQ(mesh.getNumVertices(), 3u);
    // The first vertex has 9 in column u and 0.25 in both s and t. The result must use s and t,
    // with the second flipped to 1 - 0.25 = 0.75, and the 9 must not show.
    EXPECT_EQ(mesh.getTexCoords()[0], ofVec2f(0.25f, 0.75f)); // v down, as every format
    EXPECT_EQ(mesh.getColors()[1], ofFloatColor(0, 1, 0));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
    EXPECT_EQ(log.entries()[0].message,
              "load(): \"" + path("points.ply") + "\": vertex property u without v is ignored");
}

TEST_F(ofModelTest, BinaryGltfLengthsAreCheckedBeforeTheImporterAllocatesThem) {
    // A chunk claiming 4 GB made the importer allocate 4 GB (found by fuzz/models).
    auto glb = [](std::uint32_t total, std::uint32_t chunk) {
        std::string bytes = "glTF";
        // Each word is written lowest byte first, as the format requires, whatever the byte order
        // of the machine.
        for (std::uint32_t word : {2u, total, chunk, 0x4E4F534Au})
            for (int k = 0; k < 4; ++k)
                bytes.push_back(static_cast<char>(word >> (8 * k)));
        return bytes + "{\"asset\":{\"version\":\"2.0\"}}";
    };
    // Only one length is wrong in each: the first states the true total of 47 with a huge chunk,
    // the second the true chunk of 27 with a huge total. So each row reaches its own check.
    const std::string hugeChunk = glb(47, 0xFFFF04D9u), hugeFile = glb(0x7FFFFFFFu, 27);
    const struct {
        const char* name;
        const std::string& bytes;
        std::string reason;
    } rows[] = {
        {"huge chunk", hugeChunk, "its chunk at byte 12 claims 4294903001 bytes, more than the 27 left"},
        {"huge file", hugeFile, "its header claims 2147483647 bytes, more than the 47 it holds"},
    };
    // The same bytes go in by path and from memory. Both ways must give the same reason, in that
    // order in the log.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        write("bad.glb", row.bytes);
        ofModel model;
        ofTestLogCapture log;
        EXPECT_FALSE(model.load(path("bad.glb")));
        EXPECT_FALSE(model.loadFromMemory(row.bytes.data(), row.bytes.size(), "glb"));
        ASSERT_EQ(log.entries().size(), 2u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.entries()[0].message,
                  "load(): \"" + path("bad.glb") + "\" could not be read: " + row.reason);
        EXPECT_EQ(log.entries()[1].message,
                  "loadFromMemory(): 47 bytes of glb could not be read: " + row.reason);
    }
}

TEST_F(ofModelTest, AFileIsReadOnlyAsTheFormatItsExtensionNames) {
    // The importer chose its reader by content too: PLY bytes in a .gltf or .glb went to its PLY
    // reader, which looped forever on these (found by fuzz/models).
    const std::string plyText = "ply\nformat ascii 1.0\ncomment Created by Opefloat t\nelement fa#ce 22\n"
                                "property list uchar int vertex_ind 0 0\n1 1m";
    for (const char* name : {"model.gltf", "model.glb", "model.stl"}) {
        SCOPED_TRACE(name);
        write(name, plyText);
        ofModel model;
        ofTestLogCapture log;
        EXPECT_FALSE(model.load(path(name)));
        ASSERT_EQ(log.entries().size(), 1u) << ::testing::PrintToString(log.lines());
        // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
        // the reason after it open.
        EXPECT_EQ(log.entries()[0].message.rfind("load(): \"" + path(name) + "\" could not be read: ", 0),
                  0u);
        // extension() returns the dot as well, as in ".gltf", while loadFromMemory takes the bare
        // name.
        const std::string ext = fs::path(name).extension().string().substr(1);
        // This load may log too, which is why the entries were counted before it.
        EXPECT_FALSE(model.loadFromMemory(plyText.data(), plyText.size(), ext));
    }
}

TEST_F(ofModelTest, AnImporterCrashOrHangIsAnErrorEntry) {
    // The importer follows a null pointer on this binary glTF (found by fuzz/models); it runs in a
    // child process, so that is an entry, not the end of the program.
    std::ifstream in(std::string(MODEL_FOUND_DIR) + "/null-pointer.glb", std::ios::binary);
    const std::string crashing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened would read as an empty string and be refused for another
    // reason. The exact size makes sure that the intended input is tested.
    ASSERT_EQ(crashing.size(), 3461u);
    ofModel model;
    model.addMesh(ofMeshBox(1, 1, 1));
    {
        ofTestLogCapture log;
        EXPECT_FALSE(model.loadFromMemory(crashing.data(), crashing.size(), "glb"));
        EXPECT_EQ(model.getNumMeshes(), 0u);
        ASSERT_EQ(log.entries().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        // The comparison stops at the opening bracket, since what follows describes how the
        // process ended.
        EXPECT_EQ(log.entries()[0].message.rfind("loadFromMemory(): 3461 bytes of glb could not be read: the "
                                                 "importer crashed on it (",
                                                 0),
                  0u)
            << log.entries()[0].message;
    }
    // A file the importer takes too long on is ended at the bound; the model is sound after both.
    write("big.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\n") + std::string(1 << 20, '#') + "\nf 1 2 3\n");
    // big.obj is one triangle plus a comment line of 1048576 characters, which takes time to read
    // but adds no geometry. The limit is shared state, so its value is kept here to be put back
    // after the short one.
    const auto kept = of::priv::importTimeout();
    of::priv::importTimeout() = std::chrono::milliseconds(1);
    {
        ofTestLogCapture log;
        EXPECT_FALSE(model.load(path("big.obj")));
        ASSERT_EQ(log.entries().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.entries()[0].message,
                  "load(): \"" + path("big.obj") +
                      "\" could not be read: the importer did not finish within 1 ms, "
                      "nothing loaded");
    }
    of::priv::importTimeout() = kept;
    // The same file and the same model object now succeed under the usual limit, which shows that
    // the time bound and not the content caused the failure above.
    EXPECT_TRUE(model.load(path("big.obj")));
    EXPECT_EQ(model.getNumTriangles(), 1u);
}
