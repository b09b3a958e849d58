// The sketch's frame, read back inside the draw event, against a reference
// computed on the CPU from the same triangles with the renderer's blending.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <vector>

#include "e2eSupport.h"
#include "ofGLTestFixture.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofMainLoop.h"
#include "ofMath.h"

namespace {

// One captured picture together with the inputs that produced it, so the reference is computed
// from the state of that very frame and not from wherever the triangles have moved since.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top to bottom
    MovingTriangle triangles[ofApp::numTriangles];
    float mouseX = 0;
    float mouseY = 0;
};

// Reads the back buffer after the application has drawn, before the swap.
struct FrameGrabber {
    ofApp* app = nullptr;
    int framesToSkip = 0;
    bool done = false;
    Frame frame;

    // The done test comes first, so later draws neither count down nor overwrite the frame. With
    // framesToSkip at 3 the post-decrement lets three draws pass (3, 2, 1) and the fourth, seeing
    // 0, is captured.
    void onDraw(ofEventArgs&) {
        if (done || framesToSkip-- > 0) return;
        const int w = ofGetWidth();
        const int h = ofGetHeight();
        frame.width = w;
        frame.height = h;
        frame.rgb = ofTestReadBackBuffer(w, h, 3);
        // Copied in the same draw event as the pixels, because the next update moves the
        // triangles.
        std::copy(std::begin(app->triangles), std::end(app->triangles), std::begin(frame.triangles));
        frame.mouseX = static_cast<float>(app->mouseX);
        frame.mouseY = static_cast<float>(app->mouseY);
        done = true;
    }
};

struct Point {
    double x, y;
};

// Projects p onto the line through a and b and clamps the parameter t to 0..1, so beyond an end
// the distance is to that end point. When a and b coincide, len2 is 0 and t stays 0, which avoids
// the division and gives the distance to a.
double segmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Each cross product tells on which side of one edge p lies. Only mixed signs mean outside, so
// either winding works, and a point exactly on an edge, with a product of 0, counts as inside.
bool inside(Point p, Point a, Point b, Point c) {
    const double d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
    const double d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
    const double d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// The CPU reference: black, then each triangle in order blended with
// GL_SRC_ALPHA / GL_ONE_MINUS_SRC_ALPHA into an 8-bit frame buffer.
// Pixels within two pixels of any edge are marked as not comparable.
void reference(const Frame& f, std::vector<uint8_t>& out, std::vector<bool>& comparable) {
    const int w = f.width;
    const int h = f.height;
    out.assign(static_cast<size_t>(w) * h * 3, 0);
    comparable.assign(static_cast<size_t>(w) * h, true);
    const double alpha = 20.0 / 255.0;
    const double src[3] = {1.0, 127.0 / 255.0, 0.0};
    for (const MovingTriangle& t : f.triangles) {
        // Two corners belong to the triangle; the third is the pointer, shared by them all.
        const Point v[3] = {{t.x1, t.y1}, {t.x2, t.y2}, {f.mouseX, f.mouseY}};
        for (int e = 0; e < 3; ++e) {
            const Point a = v[e];
            const Point b = v[(e + 1) % 3];
            // The box reaches 3 pixels beyond the edge, more than the 2.0 tested below, so no
            // pixel centre that close is missed. Clamping keeps the indices in the frame; for an
            // edge wholly off one side the range is empty and the loop does nothing.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - 3)));
            const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + 3)));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - 3)));
            const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + 3)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (segmentDistance({x + 0.5, y + 0.5}, a, b) < 2.0)
                        comparable[static_cast<size_t>(y) * w + x] = false;
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({v[0].x, v[1].x, v[2].x}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({v[0].x, v[1].x, v[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({v[0].y, v[1].y, v[2].y}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({v[0].y, v[1].y, v[2].y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Coverage is decided at the pixel's centre, hence the 0.5.
                if (!inside({x + 0.5, y + 0.5}, v[0], v[1], v[2])) continue;
                uint8_t* p = &out[(static_cast<size_t>(y) * w + x) * 3];
                for (int c = 0; c < 3; ++c) {
                    const double blended = src[c] * alpha + (p[c] / 255.0) * (1.0 - alpha);
                    // Rounded back to 8 bits after every coat, so the next one blends with the
                    // stored value as in a real frame buffer. On black, the first coat gives red
                    // 20 and green 10 (9.96 rounded), the second red 38 and green 19.
                    p[c] = static_cast<uint8_t>(std::lround(blended * 255.0));
                }
            }
        }
    }
}

void writePpm(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

TEST(GoldenImageTest, FrameMatchesTheCpuReferenceAwayFromEdges) {
    e2e::VirtualDisplay server;
    ASSERT_TRUE(server.ok()) << "could not start Xvfb";
    e2e::X x;
    ASSERT_TRUE(x.ok());

    ofSetupOpenGL(1024, 768, OF_WINDOW);
    // Seeded before the app is set up, so the starting triangles repeat from run to run. How many
    // frames pass before the capture still depends on timing.
    ofSeedRandom(20261222);
    auto app = std::make_shared<ofApp>();
    auto loop = ofGetMainLoop();
    loop->run(app);

    XWindowId window = 0;
    // The main loop advances only through loopOnce, so each wait has to turn it while polling. The
    // assignment in the condition leaves the found window's id for the pointer move.
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            loop->loopOnce();
            return (window = x.findWindow(getpid(), true)) != 0;
        },
        60));

    // Place the pointer through the window system, as a user would.
    const int px = 611;
    const int py = 287;
    x.movePointer(window, px, py);
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            loop->loopOnce();
            return app->mouseX == px && app->mouseY == py;
        },
        60))
        << "pointer reached the app at " << app->mouseX << "," << app->mouseY;

    FrameGrabber grabber;
    grabber.app = app.get();
    grabber.framesToSkip = 3;
    ofEvents().draw.add(&grabber, &FrameGrabber::onDraw, OF_EVENT_PRIORITY_AFTER_APP);
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            loop->loopOnce();
            return grabber.done;
        },
        60));
    ofEvents().draw.remove(&grabber, &FrameGrabber::onDraw, OF_EVENT_PRIORITY_AFTER_APP);

    const Frame& f = grabber.frame;
    // Fatal on a mismatch, since the index arithmetic and the thresholds below rest on this size.
    ASSERT_EQ(f.width, 1024);
    ASSERT_EQ(f.height, 768);
    EXPECT_EQ(f.mouseX, px);
    EXPECT_EQ(f.mouseY, py);

    std::vector<uint8_t> expected;
    std::vector<bool> comparable;
    reference(f, expected, comparable);

    int compared = 0;
    int mismatched = 0;
    int covered = 0;
    int worst = 0;
    for (int i = 0; i < f.width * f.height; ++i) {
        if (!comparable[static_cast<size_t>(i)]) continue;
        ++compared;
        int diff = 0;
        // The largest channel difference stands for the pixel, so a pixel counts as mismatched at
        // most once.
        for (int c = 0; c < 3; ++c)
            diff = std::max(diff, std::abs(int(f.rgb[static_cast<size_t>(i) * 3 + c]) -
                                           int(expected[static_cast<size_t>(i) * 3 + c])));
        worst = std::max(worst, diff);
        // A coat or more of difference is a wrong picture; less is rounding.
        if (diff > 3) ++mismatched;
        // Red tells covered from background: a single coat already lifts it from 0 to 20, and
        // further coats only raise it.
        if (expected[static_cast<size_t>(i) * 3] != 0) ++covered;
    }
    std::cout << "compared " << compared << " pixels (" << covered << " covered), worst channel difference "
              << worst << "\n";
    // Keeps the test from passing with little to compare: at least 196609 of the 786432 pixels
    // must lie away from edges, and over a quarter of those must be covered by a triangle.
    EXPECT_GT(compared, f.width * f.height / 4);
    EXPECT_GT(covered, compared / 4);
    EXPECT_EQ(mismatched, 0) << "worst difference " << worst;
    // The checks above are non-fatal, so a mismatch still gets here and leaves both pictures in
    // the working directory. The expected one also shows the pixels near edges that were not
    // compared.
    if (mismatched != 0) {
        writePpm("golden-actual.ppm", f.width, f.height, f.rgb);
        writePpm("golden-expected.ppm", f.width, f.height, expected);
        std::cout << "wrote golden-actual.ppm and golden-expected.ppm\n";
    }
    loop->shouldClose(0);
    loop->exit();
}

} // namespace
