#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ofGLTestFixture.h"
#include "ofGui.h"
#include "ofRendererCore.h"
#include "ofTestLogChannel.h"

namespace {

// A panel on the test window, driven through the window's events as the real window drives it.
class ofGuiTest : public ofGLBackEndTest {
protected:
    void SetUp() override {
        ofGLBackEndTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        group.add(radius, count, fill, reset, title, colour);
        gui.setup(window);
    }
    void TearDown() override {
        gui.exit();
        ofGLBackEndTest::TearDown();
    }

    // ImGui lays an auto-sized panel out in its first frame and shows it from the second;
    // the pointer finds it from the third.
    void settle() {
        frame();
        frame();
    }
    void frame() {
        renderer->background(ofColor(40, 40, 40));
        gui.drawParameters(group);
        renderer->flush();
    }
    ofCoreEvents& events() { return window->events(); }
    ofVec2f centre(const ofAbstractParameter& p) {
        const ofRectangle r = gui.getWidgetRect(p);
        return ofVec2f(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The slider's own frame starts at the widget's left; its label follows it.
    ofVec2f sliderAt(const ofAbstractParameter& p, float fraction) {
        const ofRectangle r = gui.getWidgetRect(p);
        const float frameWidth = 16.f * 13.f; // ImGui's item width in an auto-sized window
        return ofVec2f(r.x + frameWidth * fraction, r.y + r.height / 2);
    }
    void click(ofVec2f at) {
        events().notifyMouseMoved(int(at.x), int(at.y));
        events().notifyMousePressed(int(at.x), int(at.y), OF_MOUSE_BUTTON_LEFT);
        frame();
        events().notifyMouseReleased(int(at.x), int(at.y), OF_MOUSE_BUTTON_LEFT);
        frame();
    }

    ofParameter<float> radius{"radius", 50.f, 0.f, 100.f};
    ofParameter<int> count{"count", 5, 1, 10};
    ofParameter<bool> fill{"fill", false};
    ofParameter<void> reset{"reset"};
    ofParameter<std::string> title{"title", "abc"};
    ofParameter<ofColor> colour{"colour", ofColor(255, 0, 0)};
    ofParameterGroup group{"sketch"};
    ofGui gui;
};

long countNear(const std::vector<unsigned char>& rgba, int w, const ofRectangle& r, int cr, int cg, int cb,
               int tolerance) {
    long n = 0;
    for (int y = int(r.y); y < int(r.getMaxY()); ++y) {
        for (int x = int(r.x); x < int(r.getMaxX()); ++x) {
            const unsigned char* p = &rgba[(std::size_t(y) * w + x) * 4];
            if (std::abs(p[0] - cr) <= tolerance && std::abs(p[1] - cg) <= tolerance &&
                std::abs(p[2] - cb) <= tolerance) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace

TEST_P(ofGuiTest, DraggedSliderFollowsTheDragStaysInRangeAndTellsTheListener) {
    settle();
    struct Case {
        const char* name;
        ofAbstractParameter& parameter;
        std::function<float()> value;
        float min, max;
    };
    std::vector<float> heard;
    auto l1 = radius.newListener([&](float& v) { heard.push_back(v); });
    auto l2 = count.newListener([&](int& v) { heard.push_back(float(v)); });
    const Case cases[] = {
        {"float", radius, [&] { return radius.get(); }, 0.f, 100.f},
        {"int", count, [&] { return float(count.get()); }, 1.f, 10.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        ofVec2f at = sliderAt(c.parameter, 0.3f);
        events().notifyMouseMoved(int(at.x), int(at.y));
        events().notifyMousePressed(int(at.x), int(at.y), OF_MOUSE_BUTTON_LEFT);
        frame();
        float last = c.value();
        EXPECT_LT(last, c.min + (c.max - c.min) * 0.5f); // jumped to where it was pressed
        // Right, in steps, far past the end: up and up, then held at the maximum.
        for (int step = 0; step < 30; ++step) {
            at.x += 20.f;
            events().notifyMouseDragged(int(at.x), int(at.y), OF_MOUSE_BUTTON_LEFT);
            frame();
            EXPECT_GE(c.value(), last);
            EXPECT_LE(c.value(), c.max);
            last = c.value();
        }
        EXPECT_EQ(c.value(), c.max);
        // And left past the start.
        for (int step = 0; step < 40; ++step) {
            at.x -= 20.f;
            events().notifyMouseDragged(int(at.x), int(at.y), OF_MOUSE_BUTTON_LEFT);
            frame();
            EXPECT_LE(c.value(), last);
            EXPECT_GE(c.value(), c.min);
            last = c.value();
        }
        EXPECT_EQ(c.value(), c.min);
        events().notifyMouseReleased(int(at.x), int(at.y), OF_MOUSE_BUTTON_LEFT);
        frame();
        // Once per change, each with the value it changed to.
        ASSERT_GE(heard.size(), 3u);
        EXPECT_EQ(heard.back(), c.min);
        for (std::size_t i = 1; i < heard.size(); ++i) {
            EXPECT_NE(heard[i], heard[i - 1]);
        }
    }
    EXPECT_EQ(gui.getWidgetRect(ofParameter<float>("elsewhere", 0.f)).width, 0.f);
}

TEST_P(ofGuiTest, ClickedToggleFlipsAndClickedButtonFiresOnce) {
    settle();
    int presses = 0;
    auto l = reset.newListener([&] { ++presses; });
    click(centre(fill));
    EXPECT_TRUE(fill.get());
    click(centre(fill));
    EXPECT_FALSE(fill.get());
    click(centre(reset));
    EXPECT_EQ(presses, 1);

    // Pressed and released between two frames: still one click, seen over two frames.
    const ofVec2f at = centre(reset);
    events().notifyMouseMoved(int(at.x), int(at.y));
    events().notifyMousePressed(int(at.x), int(at.y), OF_MOUSE_BUTTON_LEFT);
    events().notifyMouseReleased(int(at.x), int(at.y), OF_MOUSE_BUTTON_LEFT);
    frame();
    frame();
    frame();
    EXPECT_EQ(presses, 2);

    // A click beside the panel changes nothing, and the panel does not want it.
    events().notifyMouseMoved(900, 700);
    frame();
    EXPECT_FALSE(gui.wantsMouse());
    click(ofVec2f(900, 700));
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(fill.get());
    events().notifyMouseMoved(int(at.x), int(at.y));
    frame();
    EXPECT_TRUE(gui.wantsMouse());
}

TEST_P(ofGuiTest, TypedTextEditsTheStringAndTheKeyboardIsThePanels) {
    settle();
    EXPECT_FALSE(gui.wantsKeyboard());
    click(centre(title));
    EXPECT_TRUE(gui.wantsKeyboard());
    events().notifyKeyPressed(OF_KEY_END);
    events().notifyKeyReleased(OF_KEY_END);
    frame();
    for (char c : std::string("de")) {
        events().notifyKeyPressed(c, -1, -1, c);
        events().notifyKeyReleased(c);
        frame();
    }
    frame();
    EXPECT_EQ(title.get(), "abcde");
    events().notifyKeyPressed(OF_KEY_BACKSPACE);
    events().notifyKeyReleased(OF_KEY_BACKSPACE);
    frame();
    frame();
    EXPECT_EQ(title.get(), "abcd");
}

TEST_P(ofGuiTest, PanelDrawsItsWidgetsAndNothingElse) {
    settle();
    const ofRectangle box = gui.getWidgetRect(fill);
    const ofRectangle check(box.x, box.y, box.height, box.height); // the square before the label
    std::vector<unsigned char> off = readFrame();
    // ImGui's dark style: check marks are (66, 150, 250).
    EXPECT_EQ(countNear(off, width, check, 66, 150, 250, 12), 0);
    fill = true;
    frame();
    std::vector<unsigned char> on = readFrame();
    EXPECT_GT(countNear(on, width, check, 66, 150, 250, 12), 10);

    // The colour editor's swatch shows the colour.
    const ofRectangle swatchRow = gui.getWidgetRect(colour);
    EXPECT_GT(countNear(on, width, swatchRow, 255, 0, 0, 4), 20);
    // The text is drawn from the font texture: light pixels in the title's field.
    EXPECT_GT(countNear(on, width, gui.getWidgetRect(title), 255, 255, 255, 30), 10);

    // Beyond the panel the background is untouched.
    const ofRectangle rest(600, 400, 400, 300);
    EXPECT_EQ(countNear(on, width, rest, 40, 40, 40, 0), long(rest.width * rest.height));
}

TEST_P(ofGuiTest, WidgetsFollowTheContentScale) {
    settle();
    const ofRectangle small = gui.getWidgetRect(fill);
    gui.exit();
    window->contentScale = 2.f;
    gui.setup(window);
    settle();
    const ofRectangle large = gui.getWidgetRect(fill);
    EXPECT_FLOAT_EQ(gui.getScale(), 2.f);
    EXPECT_NEAR(large.height / small.height, 2.f, 0.15f);
    // And its pointer is still the window's: a click on the scaled checkbox lands.
    click(ofVec2f(large.x + large.height / 2, large.y + large.height / 2));
    EXPECT_TRUE(fill.get());
}

TEST_P(ofGuiTest, PointerShapeFollowsThePanel) {
    settle();
    const ofVec2f at = centre(title);
    events().notifyMouseMoved(int(at.x), int(at.y));
    frame();
    frame();
    EXPECT_EQ(window->cursor, OF_MOUSE_CURSOR_TEXT);
    events().notifyMouseMoved(900, 700);
    frame();
    EXPECT_EQ(window->cursor, OF_MOUSE_CURSOR_ARROW);
}

OF_INSTANTIATE_BACK_ENDS(ofGuiTest);

TEST(ofGuiSetupTest, WithoutSetupTheFrameSaysSoOnceAndDrawsNothing) {
    ofGui gui;
    ofParameterGroup group("g");
    ofTestLogCapture log;
    gui.begin();
    gui.end();
    gui.drawParameters(group);
    EXPECT_FALSE(gui.wantsMouse());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message,
              "begin(): the panel is not set up (or its window is gone), call setup() first");
    gui.setup(nullptr);
    EXPECT_FALSE(gui.isSetup());
    EXPECT_EQ(log.entries().size(), 2u);
}
