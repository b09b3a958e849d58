/*
 * Draws shapes through the global drawing functions, reads the pixels back and compares them with
 * geometry worked out on the side. Each test sets the colour, fill mode and line style it relies
 * on before drawing, since these are shared renderer state, and reads pixels only after the
 * drawing calls. Some tests then capture the log and check that bad input is reported. The tests
 * are parameterised and run once for each back end the last line supplies.
 */
#include <cmath>
#include <string>
#include <vector>

#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofGraphicsShapes.h"
#include "ofMesh.h"
#include "ofPath.h"
#include "ofRendererCore.h"
#include "ofPolyline.h"
#include "ofStroke.h"
#include "ofTestLogChannel.h"

namespace {

using ofShapesGLTest = ofGLBackEndTest;

// Counts crossings of a ray towards +x, with rising edges adding one and falling edges taking one
// away. The height test includes only one end of an edge, so a shared vertex is not counted twice.
int winding(const std::vector<std::vector<ofVec2f>>& contours, float x, float y) {
    int w = 0;
    for (const auto& v : contours) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const ofVec2f& a = v[i];
            const ofVec2f& b = v[(i + 1) % v.size()];
            const float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (a.y <= y && b.y > y && cross > 0) ++w;
            if (a.y > y && b.y <= y && cross < 0) --w;
        }
    }
    return w;
}

float edgeDistance(const std::vector<std::vector<ofVec2f>>& contours, float x, float y) {
    float best = 1e9f;
    for (const auto& v : contours) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const ofVec2f a = v[i], ab = v[(i + 1) % v.size()] - a, p(x, y);
            // Limits the projection to the edge itself, so beyond an end the distance is that to
            // the end point.
            const float t = std::max(0.f, std::min(1.f, (p - a).dot(ab) / ab.lengthSquared()));
            best = std::min(best, (p - (a + ab * t)).length());
        }
    }
    return best;
}

bool lit(const std::vector<unsigned char>& frame, int x, int y) {
    // The frame is 1024 pixels wide with four bytes each, and only the first channel is tested,
    // which suits white on black. Pixel (300, 300) starts at byte 1230000. There is no range
    // check: x must stay below 1024.
    return frame[(std::size_t(y) * 1024 + std::size_t(x)) * 4] > 127;
}

} // namespace

TEST_P(ofShapesGLTest, StarWithAHoleFillsAsThePointInPolygonReference) {
    ofBackground(0);
    std::vector<ofVec2f> star, hole;
    for (int i = 0; i < 10; ++i) {
        const float a = float(i) * 3.14159265f / 5, r = i % 2 ? 80.f : 200.f;
        star.emplace_back(300 + r * std::cos(a), 300 + r * std::sin(a));
    }
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 3.14159265f / 3;
        // The hexagon turns the same way as the star and lies wholly inside it, so its winding is
        // 2: open under odd, filled under nonzero.
        hole.emplace_back(300 + 40 * std::cos(a), 300 + 40 * std::sin(a));
    }
    const std::vector<std::vector<ofVec2f>> contours{star, hole};
    for (ofPolyWindingMode rule : {OF_POLY_WINDING_ODD, OF_POLY_WINDING_NONZERO}) {
        SCOPED_TRACE(int(rule));
        // Clears the fill of the previous rule, which would otherwise still light the hole.
        ofBackground(0);
        ofSetColor(255);
        ofSetPolyMode(rule);
        ofBeginShape();
        for (const ofVec2f& p : star)
            ofVertex(p);
        // Ends the star's contour as a closed one, so the hole starts a contour of its own instead
        // of being joined to the star.
        ofNextContour(true);
        for (const ofVec2f& p : hole)
            ofVertex(p);
        ofEndShape(true);
        const auto frame = readFrame();
        int wrong = 0, litCount = 0;
        for (int y = 80; y < 520; y += 3) {
            for (int x = 80; x < 520; x += 3) {
                // Pixels are sampled at their centres, half a unit in from the corner that x and y
                // name.
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                // Within one unit of an edge rasterising may go either way, so those pixels are
                // left out.
                if (edgeDistance(contours, cx, cy) < 1.f) continue;
                const int w = winding(contours, cx, cy);
                const bool expected = rule == OF_POLY_WINDING_ODD ? w % 2 != 0 : w != 0;
                wrong += lit(frame, x, y) != expected;
                litCount += lit(frame, x, y);
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(litCount, 1000);
        // The hole is open under the odd rule only.
        EXPECT_EQ(lit(frame, 300, 300), rule == OF_POLY_WINDING_NONZERO);
    }
}

TEST_P(ofShapesGLTest, ThickStrokesDrawTheirTrianglesAsFilledInOutlineMode) {
    ofBackground(0);
    ofSetColor(255);
    ofNoFill();
    ofSetLineWidth(40);
    ofSetLineJoin(OF_LINE_JOIN_ROUND);
    ofSetLineCap(OF_LINE_CAP_SQUARE);
    ofPolyline line({{100, 100}, {400, 100}, {400, 400}});
    line.draw();
    const auto frame = readFrame();
    const std::vector<ofVec3f> pts = line.getVertices();
    std::vector<ofVec3f> tris;
    of::priv::strokeToTriangles(pts.data(), pts.size(), false, of::priv::strokeStyleOf(renderer->getStyle()),
                                tris);
    // Rows across the stroke: 40 pixels lit, square caps 20 beyond each end.
    int across = 0;
    // The stroke is centred on y = 100 and covers 80 to 120, so the scanned rows include dark ones
    // on both sides. One row of leeway is left for rounding at the edges.
    for (int y = 60; y < 140; ++y)
        across += lit(frame, 250, y);
    EXPECT_NEAR(across, 40, 1);
    int past = 0;
    for (int x = 60; x < 100; ++x)
        past += lit(frame, x, 100);
    EXPECT_NEAR(past, 20, 1);
    // Filled inside, not a wireframe of the triangles.
    EXPECT_TRUE(lit(frame, 250, 110));
    // Tells the join apart. This pixel is about 17 from the corner, within the radius of 20 but
    // outside a bevel; the next is about 22.6 away, dark here although a miter would cover it.
    EXPECT_TRUE(lit(frame, 412, 88));
    EXPECT_FALSE(lit(frame, 416, 84));
    EXPECT_FALSE(lit(frame, 250, 125));
    EXPECT_EQ(ofGetLineJoin(), OF_LINE_JOIN_ROUND);
    // The style's fill mode comes back as it was.
    EXPECT_FALSE(ofGetFill());
}

TEST_P(ofShapesGLTest, StyleSettersArePushedAndPopped) {
    ofPushStyle();
    ofSetLineJoin(OF_LINE_JOIN_BEVEL);
    ofSetLineCap(OF_LINE_CAP_ROUND);
    ofSetMiterLimit(3);
    EXPECT_EQ(ofGetLineCap(), OF_LINE_CAP_ROUND);
    EXPECT_EQ(ofGetMiterLimit(), 3.f);
    ofPopStyle();
    // The values from before the push: the three setters above must not outlive the pop.
    EXPECT_EQ(ofGetLineJoin(), OF_LINE_JOIN_MITER);
    EXPECT_EQ(ofGetLineCap(), OF_LINE_CAP_BUTT);
    EXPECT_EQ(ofGetMiterLimit(), 10.f);
    ofTestLogCapture log;
    // Both bad values are refused: the limit stays at 10 and each call logs one line.
    ofSetMiterLimit(0.5f);
    ofSetLineJoin(static_cast<ofLineJoin>(9));
    EXPECT_EQ(ofGetMiterLimit(), 10.f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_P(ofShapesGLTest, MeshesAndPathsDrawWithTheirColours) {
    ofBackground(0);
    ofMesh mesh;
    mesh.addVertices({{10, 10}, {110, 10}, {110, 110}, {10, 110}});
    mesh.addColors(
        {ofFloatColor(1, 0, 0), ofFloatColor(1, 0, 0), ofFloatColor(0, 0, 1), ofFloatColor(0, 0, 1)});
    mesh.addTriangle(0, 1, 2);
    mesh.addTriangle(0, 2, 3);
    mesh.draw();
    ofPath path;
    path.setFillColor(ofColor(0, 255, 0));
    // Built round the origin and moved by draw() to (300, 60). It reaches down to y = 90, which
    // leaves (300, 95) black.
    path.circle(0, 0, 30);
    path.draw(300, 60);
    // Colours blend from red at y = 10 to blue at y = 110. Row 12 is about 2.5 percent of the way
    // down, so its red is near 249 and its blue near 6.
    const ofTestPixel top = readPixel(60, 12), bottom = readPixel(60, 108), green = readPixel(300, 60);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 200);
    EXPECT_EQ(green, (ofTestPixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(300, 95), (ofTestPixel{0, 0, 0, 255}));
    // The path's colour was the path's: the style's colour is back.
    EXPECT_EQ(renderer->getStyle().color, ofColor(255, 255, 255));

    // Bad input: unbalanced shapes, a single vertex, an index past the end.
    ofTestLogCapture log;
    ofEndShape();
    ofBeginShape();
    ofVertex(5.f, 5.f);
    ofEndShape();
    // The mesh has four vertices, so index 40 is far past the end. It must be reported when the
    // mesh is drawn.
    mesh.addIndex(40);
    mesh.draw();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("ofEndShape(): no ofBeginShape()"), std::string::npos);
    EXPECT_NE(lines[1].find("a shape of 1 vertices"), std::string::npos);
    EXPECT_NE(lines[2].find("index 40"), std::string::npos);
}

TEST_P(ofShapesGLTest, CurvesAndBeziersPassThroughTheirPoints) {
    ofBackground(0);
    ofSetColor(255);
    ofSetLineWidth(3);
    // Round caps cover the end points themselves.
    ofSetLineCap(OF_LINE_CAP_ROUND);
    // A Bezier passes only through its first and last points, and a curve only through its two
    // middle ones, so just those are looked up below.
    ofDrawBezier(ofVec2f(100, 300), ofVec2f(200, 100), ofVec2f(300, 500), ofVec2f(400, 300));
    ofDrawCurve(ofVec2f(500, 100), ofVec2f(550, 300), ofVec2f(700, 250), ofVec2f(800, 500));
    ofNoFill();
    ofBeginShape();
    // The outer points of a curve only steer it. Repeating the first and last makes it run through
    // all four distinct points.
    for (const ofVec2f& p : {ofVec2f(100, 600), ofVec2f(100, 600), ofVec2f(300, 700), ofVec2f(500, 620),
                             ofVec2f(700, 700), ofVec2f(700, 700)}) {
        ofCurveVertex(p);
    }
    ofEndShape();
    for (const ofVec2f& p : {ofVec2f(100, 300), ofVec2f(400, 300), ofVec2f(550, 300), ofVec2f(700, 250),
                             ofVec2f(300, 700), ofVec2f(500, 620)}) {
        EXPECT_GT(readPixel(int(p.x), int(p.y))[0], 127) << p;
    }
}

TEST_P(ofShapesGLTest, ArcsFillAsPieSlicesAndOutlineAsArcs) {
    const ofTestPixel white{255, 255, 255, 255};
    const ofTestPixel black{0, 0, 0, 255};
    ofBackground(0);
    ofSetColor(255);
    ofSetCircleResolution(90);
    // A quarter from +x towards +y: the lower right quarter on screen.
    ofDrawArc(200, 200, 100, 0, 90);
    EXPECT_EQ(readPixel(250, 250), white);
    EXPECT_EQ(readPixel(205, 290), white);
    EXPECT_EQ(readPixel(290, 205), white);
    EXPECT_EQ(readPixel(150, 250), black);
    EXPECT_EQ(readPixel(250, 150), black);
    EXPECT_EQ(readPixel(280, 280), black); // beyond the radius
    // Three quarters, the begin after the end: it turns through 0.
    ofDrawArc(500, 200, 80, 270, 180);
    EXPECT_EQ(readPixel(540, 160), white);
    EXPECT_EQ(readPixel(460, 240), white);
    EXPECT_EQ(readPixel(460, 160), black);

    // Outlined: the arc alone, no sides to the centre.
    ofNoFill();
    ofSetLineWidth(3);
    ofDrawArc(200, 500, 100, 180, 360); // the upper half
    EXPECT_EQ(readPixel(200, 400), white);
    EXPECT_EQ(readPixel(101, 490), white);
    EXPECT_EQ(readPixel(200, 600), black);
    // On the line between the arc's ends, so a closing chord or sides to the centre would light
    // it.
    EXPECT_EQ(readPixel(150, 500), black);
    EXPECT_EQ(readPixel(200, 460), black);
    // Filling again, so a slice drawn by one of the calls below would show at (510, 510).
    ofFill();

    ofTestLogCapture log;
    ofDrawArc(500, 500, NAN, 0, 90);
    ofDrawArc(500, 500, 50, 0, INFINITY);
    // Equal angles are valid and draw nothing, neither a full circle nor a log line, hence the two
    // lines expected below.
    ofDrawArc(500, 500, 50, 45, 45); // empty
    EXPECT_EQ(readPixel(510, 510), black);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("ofDrawArc(): radius nan is not a finite number"), std::string::npos);
    EXPECT_NE(lines[1].find("angles 0, inf not finite"), std::string::npos);
}

// A parameterised suite runs only once it is instantiated, so without this line none of the tests
// above would execute.
OF_INSTANTIATE_BACK_ENDS(ofShapesGLTest);
