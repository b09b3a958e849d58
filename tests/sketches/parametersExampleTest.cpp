// The parameters example: its preset loaded at start, its panel driven through XTest, what the
// panel changed saved by its own button.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "exampleFixture.h"
#include "ofApp.h"
#include "ofJson.h"

// NOTE: after the runtime's headers, whose names Xlib's macros (None, ...) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The panel's rows at content scale 1: ImGui's 13-pixel font with 3 pixels of frame padding
// (19-pixel rows, 4 apart), the panel at (10, 10), its items 8 pixels in.
constexpr int firstRowTop = 37;
constexpr int rowStep = 23;
constexpr int itemLeft = 18;
constexpr int sliderWidth = 16 * 13;

enum Row { radiusRow, countRow, sizeRow, ringsRow, fillRow, colourRow, backgroundRow, addRingRow, saveRow };

int rowY(Row row) {
    return firstRowTop + rowStep * row + 9;
}

const ofColor presetBackground(20, 24, 36);
const ofColor presetColour(255, 170, 60);

const std::string savedPath = std::string(PARAMETERS_DATA_DIR) + "/" + ofApp::savedFile;

class ParametersExampleTest : public example::ExampleTest {
protected:
    void pause() { e2e::sleepSeconds(0.25); }
    void click(int px, int py) {
        x.movePointer(window, px, py);
        x.sync();
        pause();
        x.button(1, true);
        x.sync();
        pause();
        x.button(1, false);
        x.sync();
        pause();
    }
};

} // namespace

TEST_P(ParametersExampleTest, PresetLoadsAndThePanelChangesAndSavesTheParameters) {
    std::remove(savedPath.c_str());
    start(EXAMPLE_PATH, 780, 580);
    if (HasFatalFailure()) {
        return;
    }
    // The preset's outlines: the outer ring's first circle, on the right, drawn but not filled.
    const ofVec2f outer = ofApp::circleAt(2, 3, 0, 12, 180.f, 14.f, 3);
    // The panel shows from the second frame (ImGui lays it out in the first).
    e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, 790, 590, presetBackground) &&
               example::sameColor(i, int(outer.x) + 22, int(outer.y), presetColour, 40) &&
               !example::sameColor(i, itemLeft + 4, rowY(radiusRow), presetBackground, 8);
    });
    EXPECT_TRUE(example::colorAt(img, 790, 590, presetBackground));
    EXPECT_TRUE(example::colorAt(img, int(outer.x) + 22, int(outer.y), presetColour, 40));
    EXPECT_TRUE(example::colorAt(img, int(outer.x), int(outer.y), presetBackground));
    // The panel is over the top left: its items' frames are not the background.
    EXPECT_FALSE(example::sameColor(img, itemLeft + 4, rowY(radiusRow), presetBackground, 8));

    // Drag the radius slider from a third of the way to nine tenths, in steps.
    const int y = rowY(radiusRow);
    x.movePointer(window, itemLeft + sliderWidth * 3 / 10, y);
    x.sync();
    pause();
    x.button(1, true);
    x.sync();
    pause();
    for (int step = 1; step <= 6; ++step) {
        x.movePointer(window, itemLeft + sliderWidth * (3 + step) / 10, y);
        x.sync();
        e2e::sleepSeconds(0.1);
    }
    pause();
    x.button(1, false);
    x.sync();
    pause();
    click(itemLeft + 9, rowY(fillRow));
    click(itemLeft + 12, rowY(addRingRow));
    click(itemLeft + 12, rowY(saveRow));

    ofJson saved;
    ASSERT_TRUE(e2e::waitUntil([&] { return ofLoadJson(savedPath, saved); }, example::frameSeconds))
        << "no " << savedPath;
    const ofJson& p = saved["parameters"];
    // The slider went the drag's way, to about where it was let go, and stays in its range.
    const float expected = 20.f + 240.f * 0.9f;
    EXPECT_GT(p["radius"].get<float>(), 180.f);
    EXPECT_NEAR(p["radius"].get<float>(), expected, 240.f * 0.05f);
    EXPECT_LE(p["radius"].get<float>(), 260.f);
    EXPECT_EQ(p["fill"], true);
    EXPECT_EQ(p["rings"], 4); // one click, one more ring
    EXPECT_EQ(p["count"], 12);
    EXPECT_EQ(p["wave"]["frequency"], 3);

    // And the drawing follows: the outer ring's first circle is filled now.
    const ofVec2f filled = ofApp::circleAt(3, 4, 0, 12, p["radius"].get<float>(), 14.f, 3);
    img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, int(filled.x), int(filled.y), presetColour, 40);
    });
    EXPECT_TRUE(example::colorAt(img, int(filled.x), int(filled.y), presetColour, 40));
    endWithEscape();
}

TEST_P(ParametersExampleTest, ADesktopThatWantsLargerDrawingGetsALargerPanelThatStillTakesClicks) {
    // 144 dpi in the server's resources, as a desktop scaled by half again sets it: the
    // window's content scale is 1.5 from its start.
    const char resources[] = "Xft.dpi:\t144\n";
    Display* dpy = x.display();
    XChangeProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), int(sizeof resources - 1));
    XSync(dpy, False);
    std::remove(savedPath.c_str());
    start(EXAMPLE_PATH, 780, 580);
    if (HasFatalFailure()) {
        return;
    }
    // At 1.5: a 20-pixel font, 4 pixels of frame padding, 12 of window padding, rows 34 apart.
    const int left = 10 + 12;
    auto row = [](Row r) { return 10 + 28 + 12 + 34 * r + 14; };
    // The panel reaches past x = 400, where at scale 1 it ends at about 320.
    e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return !example::sameColor(i, 400, row(radiusRow), presetBackground, 8);
    });
    EXPECT_FALSE(example::sameColor(img, 400, row(radiusRow), presetBackground, 8));
    click(left + 14, row(fillRow));
    click(left + 18, row(saveRow));
    ofJson saved;
    ASSERT_TRUE(e2e::waitUntil([&] { return ofLoadJson(savedPath, saved); }, example::frameSeconds))
        << "no " << savedPath;
    EXPECT_EQ(saved["parameters"]["fill"], true);
    EXPECT_EQ(saved["parameters"]["rings"], 3);
    endWithEscape();
}

OF_EXAMPLE_BACK_ENDS(ParametersExampleTest);
