// The sketch's set-up and motion on a window without a display, whose size
// the test sets; what it draws is the golden-image test's part.
#include <gtest/gtest.h>

#include <memory>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofMainLoop.h"
#include "ofMath.h"
#include "ofTestLogChannel.h"
#include "ofTestWindow.h"

namespace {

// Width and height differ, so a test against the wrong one shows.
constexpr int width = 100;
constexpr int height = 50;

class SketchAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<ofTestWindow>(width, height);
        ofGetMainLoop()->addWindow(window);
    }
    void TearDown() override { ofGetMainLoop()->exit(); }

    std::shared_ptr<ofTestWindow> window;
    ofApp app{};
};

TEST_F(SketchAppTest, SetupTakesEightRandomValuesPerTriangleInOrder) {
    ofSeedRandom(4242);
    MovingTriangle expected[ofApp::numTriangles];
    for (MovingTriangle& t : expected) {
        t.x1 = ofRandom(0, width);
        t.y1 = ofRandom(0, height);
        t.x2 = ofRandom(0, width);
        t.y2 = ofRandom(0, height);
        t.vx1 = ofRandom(-2, 2);
        t.vy1 = ofRandom(-2, 2);
        t.vx2 = ofRandom(-2, 2);
        t.vy2 = ofRandom(-2, 2);
    }
    ofSeedRandom(4242);
    {
        // No renderer here: the black background is refused with an error.
        ofTestLogCapture log;
        app.setup();
    }
    for (int i = 0; i < ofApp::numTriangles; ++i) {
        SCOPED_TRACE(i);
        const MovingTriangle& a = app.triangles[i];
        const MovingTriangle& e = expected[i];
        EXPECT_EQ(a.x1, e.x1);
        EXPECT_EQ(a.y1, e.y1);
        EXPECT_EQ(a.x2, e.x2);
        EXPECT_EQ(a.y2, e.y2);
        EXPECT_EQ(a.vx1, e.vx1);
        EXPECT_EQ(a.vy1, e.vy1);
        EXPECT_EQ(a.vx2, e.vx2);
        EXPECT_EQ(a.vy2, e.vy2);
    }
}

// One coordinate of the first triangle, moved frame by frame; every other
// coordinate stays at 0 with velocity 0.
TEST_F(SketchAppTest, VerticesBounceOnlyWhenStrictlyOutside) {
    struct Case {
        const char* name;
        float start;
        float velocity;
        int size; // the window's size along the coordinate's axis
        // Positions after each of four updates.
        float positions[4];
        float finalVelocity;
    };
    const auto cases = [](int size) {
        const float s = static_cast<float>(size);
        return std::vector<Case>{
            {"lands on 0, turns one frame later", 1, -1, size, {0, -1, 0, 1}, 1},
            {"lands on the size, turns one frame later", s - 1, 1, size, {s, s + 1, s, s - 1}, -1},
            {"far outside alternates between two positions",
             s + 10,
             1.5f,
             size,
             {s + 11.5f, s + 10, s + 11.5f, s + 10},
             1.5f},
            {"far before 0 alternates as well", -10, -2, size, {-12, -10, -12, -10}, -2},
            {"a zero velocity never moves", 7, 0, size, {7, 7, 7, 7}, 0},
        };
    };
    const char* names[4] = {"x1", "y1", "x2", "y2"};
    for (int k = 0; k < 4; ++k) {
        const int size = k % 2 == 0 ? width : height;
        for (const Case& c : cases(size)) {
            SCOPED_TRACE(std::string(names[k]) + ": " + c.name);
            app.triangles[0] = MovingTriangle{};
            float* position[4] = {&app.triangles[0].x1, &app.triangles[0].y1, &app.triangles[0].x2,
                                  &app.triangles[0].y2};
            float* velocity[4] = {&app.triangles[0].vx1, &app.triangles[0].vy1, &app.triangles[0].vx2,
                                  &app.triangles[0].vy2};
            *position[k] = c.start;
            *velocity[k] = c.velocity;
            for (float want : c.positions) {
                app.update();
                EXPECT_EQ(*position[k], want);
            }
            EXPECT_EQ(*velocity[k], c.finalVelocity);
            for (int other = 0; other < 4; ++other) {
                if (other == k) continue;
                EXPECT_EQ(*position[other], 0.f) << names[other];
                EXPECT_EQ(*velocity[other], 0.f) << names[other];
            }
        }
    }
}

TEST_F(SketchAppTest, BounceFollowsTheWindowsCurrentSize) {
    app.triangles[0] = MovingTriangle{};
    app.triangles[0].x1 = 90;
    app.triangles[0].vx1 = 2;
    app.update(); // 92: inside 100
    EXPECT_EQ(app.triangles[0].vx1, 2);
    window->resize(80, height);
    app.update(); // 94: outside 80
    EXPECT_EQ(app.triangles[0].x1, 94);
    EXPECT_EQ(app.triangles[0].vx1, -2);
}

} // namespace
