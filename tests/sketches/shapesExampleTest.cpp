// The shapes example: every primitive filled and outlined, and dots from a fixed seed whose
// places and colours the test draws again on the CPU.
#include <gtest/gtest.h>

#include <vector>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

const ofColor background(30, 30, 40);

// The five shapes of a row, by where a filled one is solid and an outlined one is empty.
struct Shape {
    const char* name;
    int insideX, insideDy;   // well inside the shape, relative to the row's top
    int outlineX, outlineDy; // on the outline
    ofColor color;
};

const std::vector<Shape> shapes = {
    {"rectangle", 80, 50, 30, 50, ofColor(230, 60, 60)},
    {"circle", 220, 50, 170, 50, ofColor(60, 200, 90)},
    {"ellipse", 350, 50, 350, 15, ofColor(70, 120, 230)},
    {"triangle", 480, 66, 480, 100, ofColor(240, 200, 40)},
};

// True when a pixel within `reach` of (cx, cy) has the colour.
bool colorNear(const e2e::Image& img, int cx, int cy, const ofColor& c, int reach, int tolerance) {
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
            if (x >= 0 && y >= 0 && x < img.width && y < img.height &&
                example::sameColor(img, x, y, c, tolerance))
                return true;
    return false;
}

class ShapesExampleTest : public example::ExampleTest {};

TEST_P(ShapesExampleTest, FillsTheTopRowOutlinesTheSecondAndDrawsTheSeededDots) {
    start(EXAMPLE_PATH, 630, 10);
    const e2e::Image img =
        grabWhen([](const e2e::Image& i) { return example::sameColor(i, 80, 90, shapes[0].color); });
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);

    constexpr int filledTop = 40;
    constexpr int outlinedTop = 190;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(example::colorAt(img, s.insideX, filledTop + s.insideDy, s.color));
        EXPECT_TRUE(colorNear(img, s.outlineX, filledTop + s.outlineDy, s.color, 1, 8));
        // Outlined: empty inside, the colour on the outline (3 pixels wide).
        EXPECT_TRUE(example::colorAt(img, s.insideX, outlinedTop + s.insideDy, background));
        EXPECT_TRUE(colorNear(img, s.outlineX, outlinedTop + s.outlineDy, s.color, 1, 8));
    }
    // Lines from (560, top) to (620, top + 100): on the line near its middle, off it beside.
    for (int top : {filledTop, outlinedTop}) {
        EXPECT_TRUE(colorNear(img, 590, top + 50, ofColor(255, 255, 255), 1, 100)) << "line at " << top;
        EXPECT_TRUE(example::colorAt(img, 575, top + 50, background)) << "line at " << top;
    }
    EXPECT_TRUE(example::colorAt(img, 150, 170, background));

    // The dots again from the same seed, drawn in order: a dot's middle shows its colour unless
    // a later one covers it.
    ofSeedRandom(ofApp::seed);
    std::vector<ofApp::Dot> dots;
    for (int i = 0; i < ofApp::numDots; ++i) {
        dots.push_back(ofApp::randomDot());
    }
    int checked = 0;
    for (size_t i = 0; i < dots.size(); ++i) {
        bool covered = false;
        for (size_t j = i + 1; j < dots.size(); ++j) {
            const float dx = dots[j].x - dots[i].x;
            const float dy = dots[j].y - dots[i].y;
            covered = covered || dx * dx + dy * dy <= (dots[j].radius + 2) * (dots[j].radius + 2);
        }
        if (covered) continue;
        ++checked;
        EXPECT_TRUE(
            example::colorAt(img, static_cast<int>(dots[i].x), static_cast<int>(dots[i].y), dots[i].color, 1))
            << "dot " << i;
    }
    EXPECT_GT(checked, ofApp::numDots / 2);

    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(ShapesExampleTest);
