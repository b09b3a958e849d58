#include <gtest/gtest.h>

#include <cmath>

#include "ofCamera.h"
#include "ofOrbitCamera.h"
#include "ofRectangle.h"
#include "ofTestLogChannel.h"

namespace {

const float pi = 3.14159265f;

void expectNear(const ofVec3f& a, const ofVec3f& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(ofCameraTest, WorldToScreenPutsKnownPointsAtTheirPixels) {
    const ofRectangle viewport(0, 0, 800, 600);
    for (float fov : {30.f, 60.f, 90.f}) {
        SCOPED_TRACE(fov);
        ofCamera cam;
        cam.setFov(fov);
        cam.setPosition(0, 0, 10);
        const float d = 10;
        // Half the height visible at distance d. At 90 degrees, tan(45) * 10 gives 10, so (0, 10,
        // 0) lands on row 0 and (0, -10, 0) on row 600: rows count downward while world y points
        // up.
        const float half = std::tan(fov / 2 * pi / 180) * d;
        // At the far side of the vertical field of view: the top and bottom edges.
        expectNear(cam.worldToScreen({0, 0, 0}, viewport),
                   {400, 300, cam.worldToScreen({0, 0, 0}, viewport).z}, 1e-2f);
        EXPECT_NEAR(cam.worldToScreen({0, half, 0}, viewport).y, 0.f, 1e-2f);
        EXPECT_NEAR(cam.worldToScreen({0, -half, 0}, viewport).y, 600.f, 1e-2f);
        // Aspect 4:3: the right edge is 4/3 as far out.
        EXPECT_NEAR(cam.worldToScreen({half * 4 / 3, 0, 0}, viewport).x, 800.f, 1e-2f);
        // In front of the near plane 0, at the far plane 1.
        EXPECT_NEAR(cam.worldToScreen({0, 0, 10 - cam.getNearClip()}, viewport).z, 0.f, 1e-4f);
        EXPECT_NEAR(cam.worldToScreen({0, 0, 10 - cam.getFarClip()}, viewport).z, 1.f, 1e-4f);
    }

    ofCamera offset;
    offset.setPosition(0, 0, 10);
    // A viewport off the origin shifts the pixels: its centre is 100 + 400 / 2 = 300 across and 50
    // + 300 / 2 = 200 down.
    const ofRectangle right(100, 50, 400, 300);
    expectNear(offset.worldToScreen({0, 0, 0}, right), {300, 200, offset.worldToScreen({0, 0, 0}, right).z},
               1e-2f);
}

TEST(ofCameraTest, ScreenToWorldInvertsWorldToScreen) {
    const ofRectangle viewport(0, 0, 1024, 768);
    ofCamera perspective;
    perspective.setPosition(30, -20, 200);
    perspective.lookAt({5, 5, 5});
    ofCamera ortho;
    ortho.enableOrtho();
    ortho.setNearClip(-1000);
    ortho.setFarClip(1000);
    ortho.setPosition(10, 0, 50);
    ortho.lookAt({0, 0, 0});
    const ofVec3f points[] = {{0, 0, 0}, {12, -7, 30}, {-40, 25, -60}, {5, 5, 5}};
    for (const ofCamera* cam : {&perspective, &ortho}) {
        SCOPED_TRACE(cam->getOrtho() ? "ortho" : "perspective");
        for (const ofVec3f& p : points) {
            // The depth in z has to travel along with the pixel, since a pixel alone stands for a
            // whole line of world points.
            const ofVec3f screen = cam->worldToScreen(p, viewport);
            // Float depth loses precision with distance from the camera.
            const float tolerance = 2e-4f * cam->getGlobalPosition().distance(p) + 1e-3f;
            expectNear(cam->screenToWorld(screen, viewport), p, tolerance);
        }
    }
    // One unit a pixel in ortho.
    ofCamera flat;
    flat.enableOrtho();
    flat.setNearClip(-10);
    flat.setFarClip(10);
    // The viewport's centre is (512, 384), so 100 units right gives 612 and 50 units up gives 384
    // - 50 = 334.
    EXPECT_NEAR(flat.worldToScreen({100, 50, 0}, viewport).x, 612.f, 1e-3f);
    EXPECT_NEAR(flat.worldToScreen({100, 50, 0}, viewport).y, 334.f, 1e-3f);
}

TEST(ofCameraTest, BadSettingsLogAndKeepTheOldOnes) {
    ofCamera cam;
    ofTestLogCapture log;
    cam.setFov(0);
    cam.setFov(200);
    cam.setNearClip(NAN);
    EXPECT_EQ(cam.getFov(), 60.f);
    EXPECT_EQ(cam.getNearClip(), 0.1f);
    // One entry for each of the three refused calls; asserted, because the next line reads entry
    // 0.
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].message, "setFov(): 0 degrees is not in (0, 180), field of view unchanged");
    cam.end();
    EXPECT_EQ(log.entries().back().message, "end(): without begin(), nothing to end");
}

// What the header says of orbitBy: the scene follows the drag. Right (dx > 0) swings the
// camera to its left about the target, down (dy > 0, y down) swings it up over the target.
TEST(ofCameraTest, OrbitBySwingsTheCameraAgainstTheDrag) {
    struct Case {
        float dx, dy;
        ofVec3f position, up;
    };
    const Case cases[] = {
        {90, 0, {-10, 0, 0}, {0, 1, 0}},
        {-90, 0, {10, 0, 0}, {0, 1, 0}},
        {0, 90, {0, 10, 0}, {0, 0, -1}},
        {0, -90, {0, -10, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        ofOrbitCamera cam;
        cam.setTarget({0, 0, 0});
        cam.setDistance(10);
        cam.setOrbitSensitivity(1);
        cam.orbitBy(c.dx, c.dy);
        expectNear(cam.getGlobalPosition(), c.position, 1e-4f);
        expectNear(cam.getUpDir(), c.up, 1e-5f);
        // Still looking at the target.
        expectNear(cam.getLookAtDir(), -c.position / 10, 1e-5f);
    }
}
