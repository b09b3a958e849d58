// The styles example: additive and alpha blending checked against the same blends done on the
// CPU over the whole of both disc groups, and a style pushed and popped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

const ofColor black(0, 0, 0);

// Which discs of a group centred at cx contain (x, y); false for `nearEdge` when the point is
// within a few pixels of an edge, where multisampling mixes.
unsigned discsAt(float cx, int x, int y, bool& nearEdge) {
    unsigned inside = 0;
    nearEdge = false;
    for (int i = 0; i < 3; ++i) {
        const float dx = static_cast<float>(x) + 0.5f - (cx + ofApp::discOffsets[i][0]);
        const float dy = static_cast<float>(y) + 0.5f - (ofApp::discsY + ofApp::discOffsets[i][1]);
        const float d = std::sqrt(dx * dx + dy * dy);
        nearEdge = nearEdge || std::abs(d - ofApp::discRadius) < 3;
        if (d < ofApp::discRadius) inside |= 1u << i;
    }
    return inside;
}

class StylesExampleTest : public example::ExampleTest {};

TEST_P(StylesExampleTest, AdditiveAndAlphaBlendingMatchTheCpuBlends) {
    start(EXAMPLE_PATH, 630, 10);
    const e2e::Image img = grabWhen([](const e2e::Image& i) {
        return example::sameColor(i, static_cast<int>(ofApp::additiveX), static_cast<int>(ofApp::discsY),
                                  ofColor(255, 255, 255));
    });
    ASSERT_EQ(img.width, 640);

    const float a = static_cast<float>(ofApp::halfAlpha) / 255.f;
    int compared = 0;
    int wrong = 0;
    for (int y = 60; y < 300; y += 3) {
        for (int x = 0; x < 640; x += 3) {
            const bool additive = x < 320;
            bool nearEdge = false;
            const unsigned inside = discsAt(additive ? ofApp::additiveX : ofApp::alphaX, x, y, nearEdge);
            if (nearEdge) continue;
            float rgb[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i) {
                if (!(inside & (1u << i))) continue;
                const ofColor c = ofApp::discColor(i);
                const float src[3] = {float(c.r), float(c.g), float(c.b)};
                for (int k = 0; k < 3; ++k) {
                    // Additive: source plus destination, saturating. Alpha: the source over it.
                    // The frame keeps 8 bits a channel after every blend.
                    rgb[k] = additive ? std::min(255.f, rgb[k] + src[k])
                                      : std::round(src[k] * a + rgb[k] * (1 - a));
                }
            }
            ++compared;
            const ofColor expected(std::round(rgb[0]), std::round(rgb[1]), std::round(rgb[2]));
            const auto result = example::colorAt(img, x, y, expected, additive ? 1 : 2);
            if (!result && ++wrong <= 5) ADD_FAILURE() << result.message();
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(wrong, 0);
    // Where all three meet: white from light, a dark mix from paint.
    EXPECT_TRUE(example::colorAt(img, static_cast<int>(ofApp::alphaX), static_cast<int>(ofApp::discsY),
                                 ofColor(32, 64, 128), 3));

    endWithEscape();
}

TEST_P(StylesExampleTest, PoppingAStyleBringsBackFillColourAndRectMode) {
    start(EXAMPLE_PATH, 630, 10);
    const e2e::Image img =
        grabWhen([](const e2e::Image& i) { return example::sameColor(i, 480, 400, ofColor(255, 255, 255)); });
    ASSERT_EQ(img.width, 640);
    // Inside the pushed style: an outline 6 wide in magenta, centred on (160, 400), empty inside.
    EXPECT_TRUE(example::colorAt(img, 60, 400, ofColor(255, 0, 255)));
    EXPECT_TRUE(example::colorAt(img, 160, 361, ofColor(255, 0, 255)));
    EXPECT_TRUE(example::colorAt(img, 160, 400, black));
    // After the pop: filled, white, from its corner at (380, 360).
    for (const auto& p : {std::pair{382, 362}, std::pair{577, 437}, std::pair{480, 400}}) {
        EXPECT_TRUE(example::colorAt(img, p.first, p.second, ofColor(255, 255, 255)));
    }
    // Where a centred bar would have reached.
    EXPECT_TRUE(example::colorAt(img, 300, 340, black));
    EXPECT_TRUE(example::colorAt(img, 590, 400, black));

    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(StylesExampleTest);
