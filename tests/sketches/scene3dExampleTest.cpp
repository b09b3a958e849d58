// The 3D scene example at its starting camera: each primitive and the knot
// model show in their own colour where the camera projects their centres,
// lit from the warm light's side, with the background around them.
#include <gtest/gtest.h>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

struct Expectation {
    const char* name;
    int index;
    // Which channel leads, and which one must trail it.
    int strongest, weakest;
};

} // namespace

class Scene3dExampleTest : public example::ExampleTest {};

TEST_P(Scene3dExampleTest, PrimitivesAndTheModelShowInTheirColoursAtTheFixedCamera) {
    start(EXAMPLE_PATH, 5, 5);
    ofOrbitCamera camera;
    ofApp::placeCamera(camera);
    const ofRectangle viewport(0, 0, ofApp::width, ofApp::height);
    const auto at = [&](int i) { return camera.worldToScreen(ofApp::position(i), viewport); };
    const ofVec3f knot = at(5);
    const e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, ofApp::width / 2, 3, ofApp::background, 2) &&
               !example::sameColor(i, int(knot.x), int(knot.y), ofApp::background, 10);
    });
    ASSERT_EQ(img.width, ofApp::width);
    const Expectation rows[] = {{"box", 0, 0, 2},
                                {"sphere", 1, 2, 0},
                                {"icosphere", 2, 1, 0},
                                {"cylinder", 3, 2, 1},
                                {"knot", 5, 0, 2}};
    for (const Expectation& row : rows) {
        SCOPED_TRACE(row.name);
        const ofVec3f s = at(row.index);
        ASSERT_TRUE(viewport.inside(s.x, s.y)) << s.x << ", " << s.y;
        const uint8_t* p = img.at(int(s.x), int(s.y));
        EXPECT_GT(int(p[row.strongest]), int(p[row.weakest]) + 20)
            << "pixel " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
    // Sky above the scene.
    EXPECT_TRUE(example::colorAt(img, ofApp::width / 2, 3, ofApp::background, 2));
    // The sphere is brighter on the warm light's side than on the far one.
    ofVec3f toLight = (ofVec3f(300, 400, 300) - ofApp::position(1)).getNormalized();
    const ofVec3f lit = camera.worldToScreen(ofApp::position(1) + toLight * 40, viewport);
    const ofVec3f dark = camera.worldToScreen(ofApp::position(1) - toLight * 40, viewport);
    EXPECT_GT(img.brightness(int(lit.x), int(lit.y)), img.brightness(int(dark.x), int(dark.y)) + 60);
    endWithEscape();
}

OF_EXAMPLE_BACK_ENDS(Scene3dExampleTest);
