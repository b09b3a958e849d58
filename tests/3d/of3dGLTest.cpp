/*
 * Draws small 3D scenes and checks the pixels read back, so cameras, lights, materials, primitives
 * and model textures are tested through what they show. The fixture prepares a black background,
 * depth testing, a dim ambient light and a camera on the z axis; pixelAt() projects a world point
 * through that same camera, which therefore must not move between drawing and reading. One plain
 * test instead builds a context per renderer, draws the same scene in both and compares the two
 * frames statistically. GLEW's header has to precede any other OpenGL header.
 */
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>

#include "of3dGraphicsFunctions.h"
#include "of3dPrimitive.h"
#include "ofCamera.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGLRenderer.h"
#include "ofAppRunner.h"
#include "ofMainLoop.h"
#include "ofTestWindow.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofLight.h"
#include "ofImageFiles.h"
#include "ofMaterial.h"
#include "ofModel.h"
#include "ofPixels.h"

namespace {

// Lighting state is process-wide; each test starts and ends with it off.
class of3dGLTest : public ofGLBackEndTest {
protected:
    // The base set-up goes first because the lines after it already use the renderer. The ambient
    // light is set anew here, so a test may change it without restoring it.
    void SetUp() override {
        ofGLBackEndTest::SetUp();
        renderer->background(0, 0, 0, 255);
        ofEnableDepthTest();
        ofSetGlobalAmbientColor(ofFloatColor(0.2f, 0.2f, 0.2f, 1.f));
        cam.setPosition(0, 0, 5);
        cam.lookAt({0, 0, 0});
    }
    void TearDown() override {
        ofDisableLighting();
        ofDisableDepthTest();
        ofGLBackEndTest::TearDown();
    }
    // The projected position is cut to whole pixels and not checked against the window, so the
    // point must lie in view. The pixel shows whatever is nearest along that line, which need not
    // be the point itself.
    ofTestPixel pixelAt(const ofVec3f& world) const {
        const ofVec3f s = cam.worldToScreen(world, ofRectangle(0, 0, width, height));
        return readPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    ofCamera cam;
};

} // namespace

TEST_P(of3dGLTest, CameraShowsYUpAndRestoresTheScreenAtEnd) {
    ofSetColor(255, 0, 0);
    cam.begin();
    ofDrawBox(0, 0, 0, 1);
    ofSetColor(0, 255, 0);
    ofDrawSphere(0, 1.5f, 0, 0.2f);
    cam.end();
    EXPECT_EQ(readPixel(512, 384), (ofTestPixel{255, 0, 0, 255}));
    const ofVec3f up = cam.worldToScreen({0, 1.5f, 0}, ofRectangle(0, 0, width, height));
    // With a 60 degree field of view and a height of 768, y = 1.5 at distance 5 lands at 384 * (1
    // - 1.5 / (5 * tan 30)), about 184. A picture with y down would put it below the centre
    // instead.
    EXPECT_LT(up.y, 384.f - 100.f);
    EXPECT_EQ(readPixel(int(up.x), int(up.y)), (ofTestPixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(5, 5), (ofTestPixel{0, 0, 0, 255}));

    // After end() the pixel screen is back: one unit a pixel from the top left.
    ofDisableDepthTest();
    ofSetColor(0, 0, 255);
    ofDrawRectangle(10, 10, 20, 20);
    EXPECT_EQ(readPixel(15, 15), (ofTestPixel{0, 0, 255, 255}));
    EXPECT_EQ(renderer->getCurrentViewport(), ofRectangle(0, 0, width, height));
}

TEST_P(of3dGLTest, CameraOverARectangleDrawsOnlyThere) {
    ofSetColor(255, 255, 255);
    cam.begin(ofRectangle(100, 50, 200, 100));
    // The box reaches 10 units each way and the camera stands at z = 5, inside it, so its walls
    // fill the whole view. The rectangle covers x 100 to 300 and y 50 to 150; the two black
    // samples lie 5 pixels outside its left and bottom edges.
    ofDrawBox(0, 0, 0, 20);
    cam.end();
    EXPECT_EQ(readPixel(200, 100), (ofTestPixel{255, 255, 255, 255}));
    EXPECT_EQ(readPixel(95, 100), (ofTestPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(200, 155), (ofTestPixel{0, 0, 0, 255}));
}

TEST_P(of3dGLTest, LitSphereIsBrightestTowardTheLightAndDarkBehind) {
    ofLight light;
    light.setPosition(10, 0, 5);
    // A black specular colour leaves only diffuse and ambient light, so a highlight cannot disturb
    // the brightness order.
    light.setSpecularColor(ofFloatColor(0, 0, 0, 1));
    cam.begin();
    light.enable();
    ofSetColor(255);
    ofDrawSphere(0, 0, 0, 1);
    cam.end();

    // Facing the light, far side, and the lit parts' order.
    const int toward = pixelAt(ofVec3f(10, 0, 5).getNormalized())[0];
    // This point projects just inside the sphere's top rim, where the light only grazes the
    // surface.
    const int side = pixelAt({0, 0.99f, 0.1f})[0];
    const int away = pixelAt({-0.7f, 0, 0.7f})[0];
    EXPECT_GE(toward, 250);
    EXPECT_GT(toward, side);
    // Behind the light only the global ambient is left: 0.2 of white.
    EXPECT_NEAR(away, 51, 3);

    // The brightest pixel lies on the light's side.
    const std::vector<unsigned char> frame = readFrame();
    // Starting at -1 lets even a black pixel be taken, and the strict comparison keeps the first
    // of equally bright pixels in scan order.
    int best = -1, bestX = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int r = frame[(std::size_t(y) * width + x) * 4];
            if (r > best) best = r, bestX = x;
        }
    }
    EXPECT_GT(bestX, width / 2);
}

TEST_P(of3dGLTest, SpotConeEdgeFallsWhereItsAngleSays) {
    cam.setPosition(0, 0, 12);
    ofLight spot;
    spot.setSpotlight(20, 0);
    spot.setPosition(0, 0, 10);
    spot.setSpecularColor(ofFloatColor(0, 0, 0, 1));
    // With the fixture's ambient of 0.2 the plane outside the cone would read about 51, not the
    // near 0 tested below.
    ofSetGlobalAmbientColor(ofFloatColor(0, 0, 0, 1));
    ofSetPlaneResolution(64, 64);
    cam.begin();
    spot.enable();
    ofSetColor(255);
    ofDrawPlane(0, 0, 0, 20, 20);
    cam.end();
    // The resolution is set by a global call, so it is put back for the tests that follow.
    ofSetPlaneResolution(6, 4);
    // Per-vertex lighting on a 64-cell plane: the edge is sharp to within a cell (0.31).
    const float edge = 10 * std::tan(20 * 3.14159265f / 180);
    // The cone's radius on the plane is 10 * tan 20 = 3.64. The samples at 3.14 and 4.14 keep 0.5
    // away from it, more than one cell, and the three directions cover both axes and a slant.
    for (float angle : {0.f, 90.f, 215.f}) {
        SCOPED_TRACE(angle);
        const float c = std::cos(angle * 3.14159265f / 180), s = std::sin(angle * 3.14159265f / 180);
        EXPECT_GT(pixelAt({(edge - 0.5f) * c, (edge - 0.5f) * s, 0})[0], 150);
        EXPECT_LT(pixelAt({(edge + 0.5f) * c, (edge + 0.5f) * s, 0})[0], 5);
    }
}

TEST_P(of3dGLTest, NormalsStayRightUnderNonUniformScale) {
    ofLight sun;
    sun.setDirectional();
    sun.setDiffuseColor(ofFloatColor(0.5f, 0.5f, 0.5f, 1));
    sun.setSpecularColor(ofFloatColor(0, 0, 0, 1));
    ofSetGlobalAmbientColor(ofFloatColor(0, 0, 0, 1));
    cam.begin();
    sun.enable();
    ofSetColor(255);
    ofPushMatrix();
    // The last transform acts first on the vertices: the plane is turned by 45 degrees, then
    // stretched along x. In the other order the normal would simply be turned, giving 0.707 * 0.5
    // * 255 = 90 instead of 121.
    ofScale(3, 1, 1);
    ofRotateY(45);
    ofDrawPlane(0, 0, 0, 1, 1);
    ofPopMatrix();
    cam.end();
    // The plane's normal (sin 45, 0, cos 45) through the inverse transpose of
    // the scale is (0.236, 0, 0.707), of unit length (0.316, 0, 0.949):
    // 0.949 * 0.5 * 255 = 121. The scaled normal itself would give 40, an
    // unnormalised one 90.
    EXPECT_NEAR(pixelAt({0, 0, 0})[0], 121, 3);
}

TEST_P(of3dGLTest, MaterialReplacesTheColourAndAddsHighlights) {
    ofLight light;
    light.setPosition(0, 0, 10);
    ofMaterial material;
    material.setDiffuseColor(ofFloatColor(0, 0, 1, 1));
    material.setAmbientColor(ofFloatColor(0, 0, 0, 1));
    material.setSpecularColor(ofFloatColor(1, 1, 1, 1));
    material.setShininess(64);
    cam.begin();
    light.enable();
    ofSetColor(255, 0, 0);
    material.begin();
    ofDrawSphere(0, 0, 0, 1);
    material.end();
    cam.end();
    // The highlight faces both the light and the eye: the sphere's front.
    const ofTestPixel front = pixelAt({0, 0, 1});
    EXPECT_GT(front[0], 200);
    EXPECT_GT(front[2], 250);
    // At the rim the diffuse term is about 0.53, so blue reads near 135 while the highlight has
    // died away. Had the red draw colour still counted, red would be as strong here.
    const ofTestPixel rim = pixelAt({0.8f, 0, 0.6f});
    EXPECT_LT(rim[0], 20);
    EXPECT_GT(rim[2], 100);
}

TEST_P(of3dGLTest, PrimitiveNodeDrawsInItsTransform) {
    ofBoxPrimitive box(1, 1, 1);
    box.setPosition(1.5f, 0, 0);
    box.setScale(0.5f);
    ofSetColor(255, 255, 0);
    cam.begin();
    box.draw();
    cam.end();
    // At half scale the box reaches 0.25 from its centre, so its front face is at z = 0.25 and y =
    // 0.35 just misses it; unscaled, it would cover that sample. The black origin shows that the
    // position was applied.
    EXPECT_EQ(pixelAt({1.5f, 0, 0.25f}), (ofTestPixel{255, 255, 0, 255}));
    EXPECT_EQ(pixelAt({1.5f, 0.35f, 0.25f}), (ofTestPixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt({0, 0, 0}), (ofTestPixel{0, 0, 0, 255}));
}
// The TEST_P cases below this line run as well, since googletest pairs tests with their parameters
// at start-up.
OF_INSTANTIATE_BACK_ENDS(of3dGLTest);

TEST_P(of3dGLTest, ModelDrawsItsTextureFoundBesideTheFile) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("of3dGLTest-model-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "maps");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before load() reads it.
    std::ofstream(dir / "quad.obj") << "mtllib quad.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                       "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl paper\nf 1/1 2/2 3/3 4/4\n";
    std::ofstream(dir / "quad.mtl") << "newmtl paper\nKd 1 1 1\nmap_Kd maps/paper.png\n";
    // Left half red, right half blue; the top row green, so v's direction shows.
    ofPixels pixels;
    ASSERT_TRUE(pixels.allocate(8, 8, OF_IMAGE_COLOR));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels.setColor(x, y,
                            y == 0  ? ofColor(0, 255, 0)
                            : x < 4 ? ofColor(255, 0, 0)
                                    : ofColor(0, 0, 255));
        }
    }
    ASSERT_TRUE(ofSaveImage(pixels, (dir / "maps/paper.png").string()));
    ofModel model;
    ASSERT_TRUE(model.load((dir / "quad.obj").string()));
    // Deleting the files before the draw means that the model and its texture must already be in
    // memory.
    std::filesystem::remove_all(dir);
    cam.begin();
    model.draw();
    cam.end();
    EXPECT_EQ(pixelAt({-0.5f, 0, 0}), (ofTestPixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt({0.5f, -0.5f, 0}), (ofTestPixel{0, 0, 255, 255}));
    // The top texel row spans y 0.75 to 1 with its centre at 0.875; at 0.97 filtering does not mix
    // in the row below.
    EXPECT_EQ(pixelAt({0.5f, 0.97f, 0}), (ofTestPixel{0, 255, 0, 255}));
}

namespace {

// One lit frame of the reference scene on a back end of its own context:
// a sphere under a point light with a specular material, and a box under a
// spot light beside it.
std::vector<unsigned char> litReferenceFrame(bool programmable) {
    constexpr int w = 512, h = 384;
    // Declared before the window and the renderer, so it is destroyed after them and their OpenGL
    // objects go while the context still exists.
    auto context = programmable ? std::make_unique<ofTestGLContext>(w, h, 0, 3, 3)
                                : std::make_unique<ofTestGLContext>(w, h, 0);
    if (!context->isReady()) return {};
    auto window = std::make_shared<ofTestWindow>(w, h);
    std::shared_ptr<ofRendererCore> renderer;
    if (programmable) {
        auto made = std::make_shared<ofGLProgrammableRenderer>(window.get());
        renderer = made;
        window->renderer() = renderer;
        ofMakeCurrentTestWindow(window);
        if (!made->setup(3, 3)) return {};
    } else {
        auto made = std::make_shared<ofGLRenderer>(window.get());
        renderer = made;
        window->renderer() = renderer;
        ofMakeCurrentTestWindow(window);
        made->setup();
    }
    renderer->startRender();
    renderer->setupScreen();
    renderer->background(0, 0, 0, 255);
    ofEnableDepthTest();
    // A fine sphere brings per-vertex lighting closer to per-pixel lighting; the value is set back
    // after the draw.
    ofSetSphereResolution(48);
    ofCamera cam;
    cam.setPosition(0, 1, 6);
    cam.lookAt({0, 0, 0});
    ofLight point, spot;
    point.setPosition(4, 4, 4);
    point.setAttenuation(1, 0.02f, 0);
    spot.setSpotlight(25, 4);
    spot.setPosition(2, 3, 2);
    spot.lookAt({1.5f, 0, 0});
    spot.setDiffuseColor(ofFloatColor(0.2f, 0.4f, 1, 1));
    ofMaterial shiny;
    shiny.setDiffuseColor(ofFloatColor(0.9f, 0.3f, 0.2f, 1));
    shiny.setSpecularColor(ofFloatColor(1, 1, 1, 1));
    shiny.setShininess(32);
    cam.begin();
    point.enable();
    spot.enable();
    shiny.begin();
    ofDrawSphere(-1, 0, 0, 1.2f);
    shiny.end();
    ofSetColor(230, 230, 230);
    ofDrawBox(1.5f, 0, 0, 1.2f);
    cam.end();
    renderer->flush();
    // Read before finishRender(), while the finished picture is still in the back buffer.
    std::vector<unsigned char> frame = ofTestReadBackBuffer(w, h, 4);
    ofDisableLighting();
    ofDisableDepthTest();
    ofSetSphereResolution(20);
    renderer->finishRender();
    ofGetMainLoop()->exit();
    window->renderer().reset();
    return frame;
}

} // namespace

// Per-vertex (fixed) against per-pixel (programmable) lighting of the same
// scene: they differ inside triangles, most at highlights and spot edges.
TEST(of3dLightingAgreementTest, FixedAndProgrammableLightingMatchWithinTolerance) {
    const std::vector<unsigned char> fixed = litReferenceFrame(false);
    const std::vector<unsigned char> programmable = litReferenceFrame(true);
    ASSERT_FALSE(fixed.empty());
    ASSERT_FALSE(programmable.empty());
    ASSERT_EQ(fixed.size(), programmable.size());
    std::vector<int> differences;
    long lit = 0;
    for (std::size_t p = 0; p + 3 < fixed.size(); p += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(fixed[p + c]) - int(programmable[p + c])));
        // A pixel counts if either frame lit it, so a shape present in only one frame weighs in
        // fully. Pixels black in both are left out, as they would pull the mean towards 0.
        if (fixed[p] + fixed[p + 1] + fixed[p + 2] + programmable[p] + programmable[p + 1] +
                programmable[p + 2] >
            0) {
            ++lit;
            differences.push_back(d);
        }
    }
    // This guards against two nearly black frames agreeing, and keeps the divisions and percentile
    // indices below valid.
    ASSERT_GT(lit, 10000);
    std::sort(differences.begin(), differences.end());
    double mean = 0;
    for (int d : differences)
        mean += d;
    mean /= double(differences.size());
    // The sorted list is indexed by a rounded-down share: with 20000 lit pixels the 95th
    // percentile is entry 19000.
    const int p95 = differences[differences.size() * 95 / 100];
    const int p99 = differences[differences.size() * 99 / 100];
    std::printf("lit pixels %ld, channel difference mean %.2f, 95th percentile %d, 99th %d, max %d\n", lit,
                mean, p95, p99, differences.back());
    EXPECT_LT(mean, 3.0);
    EXPECT_LE(p95, 8);
    EXPECT_LE(p99, 24);
}

// Frame after frame the draws' sizes change, so the streaming buffer fills up
// at every point of a draw in turn; no draw may be lost when it does.
TEST_P(of3dGLTest, LitSpheresAndTextNeverVanishAsTheirSizesChange) {
    ofLight light;
    light.setPosition(0, 0, 10);
    const ofVec3f centre = cam.worldToScreen({0, 0, 0}, ofRectangle(0, 0, width, height));
    int lostSpheres = 0, lostLines = 0;
    for (int frame = 0; frame < 300; ++frame) {
        renderer->finishRender();
        renderer->startRender();
        renderer->setupScreen();
        // The resolution runs through all 45 values from 6 to 50 before repeating, since 7 and 45
        // share no factor: frame 0 gives 6, frame 1 gives 13, frame 7 gives 10.
        ofSetSphereResolution(6 + (frame * 7) % 45);
        ofSetColor(255);
        cam.begin();
        light.enable();
        ofDrawSphere(0, 0, 0, 1);
        light.disable();
        // Lighting goes off before the text, which must come out pure white for the test for 255
        // below.
        ofDisableLighting();
        cam.end();
        std::string text;
        // Every third frame draws a block of up to 40 rows, the others a single row: frame 3 has 1
        // + 15 = 16 rows, frame 9 has 1 + 5 = 6.
        for (int row = 0, rows = frame % 3 == 0 ? 1 + (frame * 5) % 40 : 1; row < rows; ++row) {
            text += std::string(1 + (frame * 13 + row) % 120, 'W') + "\n";
        }
        ofDrawBitmapString(text, 10, 20);

        if (readPixel(int(centre.x), int(centre.y))[0] < 200) {
            ++lostSpheres;
            ADD_FAILURE() << "sphere lost in frame " << frame;
        }
        // The first glyph's left stem.
        bool lineDrawn = false;
        for (int y = 8; y < 24 && !lineDrawn; ++y) {
            for (int x = 10; x < 18 && !lineDrawn; ++x) {
                lineDrawn = readPixel(x, y)[0] == 255;
            }
        }
        if (!lineDrawn) {
            ++lostLines;
            ADD_FAILURE() << "text lost in frame " << frame;
        }
        // Stops early only once both kinds have failed at least four times; if just one kind is
        // lost, all 300 frames run and each loss is reported.
        if (lostSpheres > 3 && lostLines > 3) {
            break;
        }
    }
}
