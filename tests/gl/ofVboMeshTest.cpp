/*
 * Draws a coloured grid from vertex buffers and compares it with the plain mesh drawing, while
 * upload counters show which buffers were sent again. Edits to the mesh only take effect in the
 * buffers at the next draw(), so each check of a counter or a pixel follows one.
 */
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofRendererCore.h"
#include "ofTestLogChannel.h"
#include "ofVboMesh.h"

namespace {

using ofVboMeshTest = ofGLBackEndTest;

// Builds (cells + 1) squared shared vertices, 4 pixels apart from (50, 50), and two triangles per
// cell. With cells = 2 a row has three vertices, so the first cell gives 0, 1, 4 and 0, 4, 3. Red
// is 1 everywhere and only green varies, so a test can check red at any covered pixel.
ofVboMesh grid(int cells) {
    ofVboMesh m;
    for (int y = 0; y <= cells; ++y) {
        for (int x = 0; x <= cells; ++x) {
            m.addVertex(ofVec3f(50 + 4.f * x, 50 + 4.f * y));
            m.addColor(ofFloatColor(1, float(x) / cells, 0));
        }
    }
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            const ofIndexType i = ofIndexType(y * (cells + 1) + x);
            m.addTriangle(i, i + 1, i + ofIndexType(cells) + 2);
            m.addTriangle(i, i + ofIndexType(cells) + 2, i + ofIndexType(cells) + 1);
        }
    }
    return m;
}

} // namespace

TEST_P(ofVboMeshTest, DrawsAsTheMeshDoesAndUploadsOnlyWhatChanged) {
    ofBackground(0);
    ofVboMesh vbo = grid(50);
    const ofMesh& plain = vbo;
    vbo.draw();
    const auto fromBuffers = readFrame();
    ofBackground(0);
    plain.draw();
    EXPECT_EQ(readFrame(), fromBuffers) << "buffers and arrays draw the same pixels";
    EXPECT_EQ(readPixel(150, 150)[0], 255);
    // After the mesh, the style's colour draws again.
    ofSetColor(0, 0, 255);
    ofDrawRectangle(400, 400, 10, 10);
    EXPECT_EQ(readPixel(405, 405), (ofTestPixel{0, 0, 255, 255}));

    for (int frame = 0; frame < 3; ++frame)
        vbo.draw();
    EXPECT_EQ(vbo.getUploadCount(ofMesh::VERTICES), 1u);
    EXPECT_EQ(vbo.getUploadCount(ofMesh::COLORS), 1u);
    EXPECT_EQ(vbo.getUploadCount(ofMesh::INDICES), 1u);
    // Changes one colour only, so the next draw must send the colours again and leave the vertices
    // alone.
    vbo.setColor(0, ofFloatColor(0, 1, 0));
    vbo.draw();
    EXPECT_EQ(vbo.getUploadCount(ofMesh::COLORS), 2u);
    EXPECT_EQ(vbo.getUploadCount(ofMesh::VERTICES), 1u);
    // Moved vertices show at once.
    for (ofVec3f& v : vbo.getVertices())
        v.x += 500;
    ofBackground(0);
    vbo.draw();
    // The grid covered x from 50 to 250 and now covers 550 to 750, so the old place is black and
    // the same point appears at 650.
    EXPECT_EQ(readPixel(150, 150), (ofTestPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(650, 150)[0], 255);
    EXPECT_EQ(vbo.getUploadCount(ofMesh::VERTICES), 2u);
}

TEST_P(ofVboMeshTest, BadIndicesDrawNothingWithAnError) {
    ofBackground(0);
    ofVboMesh vbo = grid(2);
    // grid(2) has nine vertices, so valid indices end at 8. One bad index must stop the whole
    // mesh: pixel (52, 52) lies in the first cell, whose own indices are valid, and still has to
    // stay black.
    vbo.addIndex(1000);
    ofTestLogCapture log;
    vbo.draw();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].find("index 1000"), std::string::npos);
    EXPECT_EQ(readPixel(52, 52), (ofTestPixel{0, 0, 0, 255}));
}

OF_INSTANTIATE_BACK_ENDS(ofVboMeshTest);
