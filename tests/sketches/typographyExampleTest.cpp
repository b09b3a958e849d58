// The typography example: the title's ink lies where its measured box says, centred, over a
// rule as wide; the Arabic and Devanagari lines light their shaped boxes; the outlines move.
#include <gtest/gtest.h>

#include <algorithm>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

// Measures the title and the two shaped lines with fonts loaded in the test, then compares those
// boxes with the extent of lit pixels in a grabbed frame. One scan, limited to a band of rows,
// serves the title, its rule, both lines and the outlines, so each band must keep its neighbours'
// ink out. Motion is checked last, by waiting for a frame whose outline rows differ from the first
// one's.
struct Ink {
    // Starts inverted so the first lit pixel sets all four bounds; with no ink they stay far from
    // any box and the comparisons fail.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// The lit pixels of the image within the rows [top, bottom).
Ink inkIn(const e2e::Image& img, int top, int bottom) {
    Ink ink;
    // Clamped because callers pass rows a few pixels beyond a box, which may lie outside the
    // image.
    for (int y = std::max(top, 0); y < std::min(bottom, img.height); ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (img.brightness(x, y) > 60) {
                ink.x0 = std::min(ink.x0, x);
                ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y);
                ink.y1 = std::max(ink.y1, y);
            }
        }
    }
    return ink;
}

void expectInkIn(const Ink& ink, const ofRectangle& box, int tolerance) {
    EXPECT_NEAR(ink.x0, box.x, tolerance);
    // The last lit column is inclusive while the box's right edge is not: ink in columns 100 to
    // 149 fills a box at 100 of width 50, hence the + 1.
    EXPECT_NEAR(ink.x1 + 1, box.x + box.width, tolerance);
    EXPECT_NEAR(ink.y0, box.y, tolerance);
    EXPECT_NEAR(ink.y1 + 1, box.y + box.height, tolerance);
}

class TypographyExampleTest : public example::ExampleTest {};

TEST_P(TypographyExampleTest, TitleAndShapedLinesLieInTheirMeasuredBoxesAndTheOutlinesMove) {
    // The same fonts, measured here: the box the example centres by.
    ofTrueTypeFont titleFont, lineFont;
    ASSERT_TRUE(titleFont.load("DejaVu Serif", ofApp::titleSize));
    ASSERT_TRUE(lineFont.load("DejaVu Sans", ofApp::lineSize));
    // Alignment has to be set before measuring, since the boxes below are taken about centreX.
    titleFont.setAlignment(OF_TEXT_ALIGN_CENTER);
    lineFont.setAlignment(OF_TEXT_ALIGN_CENTER);
    const ofRectangle titleBox = titleFont.getStringBoundingBox(ofApp::title, ofApp::centreX, ofApp::titleY);
    const ofRectangle arabicBox =
        lineFont.getStringBoundingBox(ofApp::arabic, ofApp::centreX, ofApp::arabicY);
    const ofRectangle devanagariBox =
        lineFont.getStringBoundingBox(ofApp::devanagari, ofApp::centreX, ofApp::devanagariY);
    EXPECT_NEAR(titleBox.x + titleBox.width / 2, ofApp::centreX, 3);

    start(EXAMPLE_PATH, 630, 10);
    // One row below the rule's computed top, so rounding down does not land on the gap above it.
    const int ruleY = static_cast<int>(titleBox.y + titleBox.height + ofApp::ruleGap) + 1;
    const e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, static_cast<int>(ofApp::centreX), ruleY, ofColor(255, 160, 0));
    });
    ASSERT_EQ(img.width, ofApp::width);

    {
        SCOPED_TRACE("title");
        // The band ends short of the rule, whose ink would otherwise stretch the title's lower
        // bound.
        expectInkIn(inkIn(img, static_cast<int>(titleBox.y) - 4, ruleY - 2), titleBox, 1);
        const Ink rule = inkIn(img, ruleY, ruleY + 1);
        EXPECT_NEAR(rule.x0, titleBox.x, 1);
        EXPECT_NEAR(rule.x1 + 1, titleBox.x + titleBox.width, 1);
    }
    {
        SCOPED_TRACE("arabic");
        // Six spare rows on either side let ink that spills out of the box be seen, not cut off by
        // the scan.
        expectInkIn(inkIn(img, static_cast<int>(arabicBox.y) - 6,
                          static_cast<int>(arabicBox.y + arabicBox.height) + 6),
                    arabicBox, 1);
        EXPECT_TRUE(example::colorAt(img, static_cast<int>(arabicBox.x) - 3, static_cast<int>(ofApp::arabicY),
                                     ofColor(0, 0, 0)));
    }
    {
        SCOPED_TRACE("devanagari");
        expectInkIn(inkIn(img, static_cast<int>(devanagariBox.y) - 6,
                          static_cast<int>(devanagariBox.y + devanagariBox.height) + 6),
                    devanagariBox, 1);
    }

    // The outlines: ink around their baseline, and a later frame shows it elsewhere.
    const int outlineTop = static_cast<int>(ofApp::outlineY) - ofApp::outlineSize;
    // An empty band gives a negative width, so this also fails when nothing is drawn.
    const Ink outline = inkIn(img, outlineTop, ofApp::height);
    EXPECT_GT(outline.x1 - outline.x0, 200);
    // Pixels are reduced to lit or unlit, so a brightness change that stays on one side of the
    // threshold does not count as movement.
    auto outlineRows = [&](const e2e::Image& i) {
        std::vector<uint8_t> rows;
        for (int y = outlineTop; y < ofApp::height; ++y) {
            for (int x = 0; x < i.width; ++x)
                rows.push_back(i.brightness(x, y) > 60);
        }
        return rows;
    };
    const std::vector<uint8_t> before = outlineRows(img);
    const e2e::Image later = grabWhen([&](const e2e::Image& i) { return outlineRows(i) != before; });
    EXPECT_NE(outlineRows(later), before);

    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(TypographyExampleTest);
