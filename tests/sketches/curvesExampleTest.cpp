// The curves example: the noise field cell by cell against ofNoise, the star with its hole against a
// point-in-polygon reference, the joins and caps where their geometry differs, and the curve at the
// pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

const ofColor background(30, 30, 40), orange(255, 140, 0), stroke(120, 200, 255), curve(0, 255, 200);

// Counts how often the closed outline goes round the point: edges crossing its height in one
// direction add one and those in the other subtract one, if the point is on the matching side. The
// height test includes one end of an edge and excludes the other, so a vertex shared by two edges
// is not counted twice. Zero means outside.
int winding(const std::vector<ofVec2f>& v, float x, float y) {
    int w = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const ofVec2f& a = v[i];
        const ofVec2f& b = v[(i + 1) % v.size()];
        const float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        if (a.y <= y && b.y > y && cross > 0) ++w;
        if (a.y > y && b.y <= y && cross < 0) --w;
    }
    return w;
}

float edgeDistance(const std::vector<ofVec2f>& v, float x, float y) {
    float best = 1e9f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const ofVec2f a = v[i], ab = v[(i + 1) % v.size()] - a, p(x, y);
        // Clamping t to 0..1 keeps the nearest point on the segment, at an end if the projection
        // falls beyond it.
        const float t = std::max(0.f, std::min(1.f, (p - a).dot(ab) / ab.lengthSquared()));
        best = std::min(best, (p - (a + ab * t)).length());
    }
    return best;
}

class CurvesExampleTest : public example::ExampleTest {};

TEST_P(CurvesExampleTest, NoiseStarJoinsCapsAndTheCurveAtThePointer) {
    const int px = 320, py = 420;
    start(EXAMPLE_PATH, px, py);
    // The curve passes through the pointer, so its colour there shows that the frame has taken in
    // the pointer's position.
    const e2e::Image img =
        grabWhen([&](const e2e::Image& i) { return example::sameColor(i, px, py, curve, 2); });
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);

    for (int r = 0; r < ofApp::rows; ++r) {
        for (int c = 0; c < ofApp::columns; ++c) {
            // The middle of a cell is as far as possible from its neighbours' colours.
            const int x = ofApp::fieldX + c * ofApp::cell + ofApp::cell / 2;
            const int y = ofApp::fieldY + r * ofApp::cell + ofApp::cell / 2;
            EXPECT_TRUE(example::colorAt(img, x, y, ofApp::fieldColor(c, r), 1)) << "cell " << c << ", " << r;
        }
    }

    const std::vector<ofVec2f> star = ofApp::starPoints(), hole = ofApp::holePoints();
    int checked = 0;
    // Steps of 3 over 180 by 180 pixels give 60 * 60 = 3600 samples.
    for (int y = 20; y < 200; y += 3) {
        for (int x = 380; x < 560; x += 3) {
            // Pixels are judged at their centres, half a unit in from their corner.
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            // Pixels close to either outline may be partly covered and have no single expected
            // colour.
            if (std::min(edgeDistance(star, cx, cy), edgeDistance(hole, cx, cy)) < 1.5f) continue;
            // Even-odd rule over both outlines: inside the star alone is 1 and filled, inside the
            // hole as well is 1 + 1 = 2, or 1 - 1 = 0 if the hole runs the other way, and stays
            // background.
            const bool inside = (winding(star, cx, cy) + winding(hole, cx, cy)) % 2 != 0;
            ASSERT_TRUE(example::colorAt(img, x, y, inside ? orange : background))
                << "star at " << x << ", " << y;
            ++checked;
        }
    }
    // Guards against the edge filter skipping so much that the loop proves little.
    EXPECT_GT(checked, 3000);
    EXPECT_TRUE(example::colorAt(img, int(ofApp::starX), int(ofApp::starY), background)) << "the hole";

    // Above each V's corner: the miter reaches 17.9 pixels, the round join 8, the bevel 3.6.
    const bool reaches[3][3] = {{true, true, true}, {false, true, true}, {false, false, true}};
    // Each height separates two joins: 13 is within the miter only, 5 is also within the round
    // join, and 1 is within all three.
    const int above[3] = {13, 5, 1};
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) {
            const int x = int(ofApp::vX[j]), y = int(ofApp::vTop) - above[k];
            EXPECT_EQ(example::sameColor(img, x, y, stroke, 2), reaches[j][k])
                << "join " << j << ", " << above[k] << " above the corner";
        }
    }
    // Beyond the left end: butt stops, round and square reach 8 along; only square fills the corner.
    for (int c = 0; c < 3; ++c) {
        const int y = int(ofApp::capY[c]), x = int(ofApp::capLeft);
        EXPECT_EQ(example::sameColor(img, x - 5, y, stroke, 2), c != 0) << "cap " << c;
        // Six along and six up is about 8.5 from the line's end, just outside a round cap of
        // radius 8 but inside the square one.
        EXPECT_EQ(example::sameColor(img, x - 6, y - 6, stroke, 2), c == 2) << "cap " << c;
        // Well along the line, 6 above its middle is still stroke and 10 is clear of it.
        EXPECT_TRUE(example::colorAt(img, x + 80, y - 6, stroke, 2)) << "cap " << c << " line width";
        EXPECT_TRUE(example::colorAt(img, x + 80, y - 10, background)) << "cap " << c << " line width";
    }

    // The curve runs through its points, the pointer among them.
    EXPECT_TRUE(example::colorAt(img, px, py, curve, 2));
    EXPECT_TRUE(example::colorAt(img, 170, 390, curve, 2));
    EXPECT_TRUE(example::colorAt(img, 470, 390, curve, 2));

    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(CurvesExampleTest);
