/*
 * Checks the front end of the drawing functions without GL: a recording renderer sits in the
 * current window's slot and notes each call as a string, and the tests compare those strings and
 * the captured log lines. One table of valid calls serves two tests, with a renderer, where each
 * entry must give its call and no log, and with the slot empty, where it must give one error and
 * no call. Further tests cover queries, refused or corrected arguments, and which window's
 * renderer is reached when windows, renderers or loops change.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofAppRunner.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofRecordingRenderer.h"
#include "ofTestLogChannel.h"

namespace {

// One valid call and the exact list of renderer calls it leads to. The same entry also runs
// without a renderer, where function must match the start of the error message.
struct ForwardCase {
    const char* function; // what an error entry names
    std::function<void()> call;
    std::vector<std::string> expected;
};

// The recorded strings show three numbers for a matrix, here 7, 8 and 9, so a plain translation
// with three different values is enough to recognise it.
const ofMatrix4x4 moved = ofMatrix4x4::newTranslationMatrix(7, 8, 9);

// Recorded as "setStyle(1, 2, 3, 4, 5, 20, 1)": the colour, the line width, then the default
// circle resolution and blend mode, which are not set here.
ofStyle styleWithColor() {
    ofStyle style;
    style.color.set(1, 2, 3, 4);
    style.lineWidth = 5;
    return style;
}

// Every drawing, style, matrix and background function, with arguments that
// tell a swapped or dropped one apart, and the renderer call it must make.
const std::vector<ForwardCase>& forwardCases() {
    // Built on the first call and shared afterwards. In the expected strings enums appear as
    // integers, default arguments are written out, as in "translate(1, 2, 0)", and a name in
    // brackets tells which overload was reached. Hex colours appear in decimal: 0x102030 is 16 *
    // 65536 + 32 * 256 + 48 = 1056816. Colour values out of range, such as -5 or 300, are expected
    // unchanged, since the front end passes them on as they are.
    static const std::vector<ForwardCase> cases = {
        {"ofPushMatrix", [] { ofPushMatrix(); }, {"pushMatrix()"}},
        {"ofPopMatrix", [] { ofPopMatrix(); }, {"popMatrix()"}},
        {"ofTranslate", [] { ofTranslate(1, 2); }, {"translate(1, 2, 0)"}},
        {"ofTranslate", [] { ofTranslate(1, 2, 3); }, {"translate(1, 2, 3)"}},
        {"ofTranslate", [] { ofTranslate(ofVec3f(1, 2, 3)); }, {"translate(ofVec3f)(1, 2, 3)"}},
        {"ofScale", [] { ofScale(2, 3); }, {"scale(2, 3, 1)"}},
        {"ofScale", [] { ofScale(2, 3, 4); }, {"scale(2, 3, 4)"}},
        {"ofScale", [] { ofScale(ofVec3f(2, 3, 4)); }, {"scale(2, 3, 4)"}},
        {"ofRotate", [] { ofRotate(30); }, {"rotate(30)"}},
        {"ofRotate", [] { ofRotate(30, 1, 2, 3); }, {"rotate(30, 1, 2, 3)"}},
        {"ofRotateX", [] { ofRotateX(10); }, {"rotateX(10)"}},
        {"ofRotateY", [] { ofRotateY(11); }, {"rotateY(11)"}},
        {"ofRotateZ", [] { ofRotateZ(12); }, {"rotateZ(12)"}},
        {"ofSetMatrixMode", [] { ofSetMatrixMode(OF_MATRIX_PROJECTION); }, {"matrixMode(1)"}},
        {"ofLoadIdentityMatrix", [] { ofLoadIdentityMatrix(); }, {"loadIdentityMatrix()"}},
        {"ofLoadMatrix", [] { ofLoadMatrix(moved); }, {"loadMatrix(7, 8, 9)"}},
        {"ofLoadMatrix", [] { ofLoadMatrix(moved.getPtr()); }, {"loadMatrix(float*)(7, 8, 9)"}},
        {"ofMultMatrix", [] { ofMultMatrix(moved); }, {"multMatrix(7, 8, 9)"}},
        {"ofMultMatrix", [] { ofMultMatrix(moved.getPtr()); }, {"multMatrix(float*)(7, 8, 9)"}},
        {"ofLoadViewMatrix", [] { ofLoadViewMatrix(moved); }, {"loadViewMatrix(7, 8, 9)"}},
        {"ofMultViewMatrix", [] { ofMultViewMatrix(moved); }, {"multViewMatrix(7, 8, 9)"}},

        {"ofPushView", [] { ofPushView(); }, {"pushView()"}},
        {"ofPopView", [] { ofPopView(); }, {"popView()"}},
        {"ofViewport", [] { ofViewport(ofRectangle(1, 2, 3, 4)); }, {"viewport(ofRectangle)(1, 2, 3, 4)"}},
        {"ofViewport", [] { ofViewport(1, 2, 3, 4, false); }, {"viewport(1, 2, 3, 4, false)"}},
        {"ofViewport", [] { ofViewport(); }, {"viewport(0, 0, -1, -1, true)"}},
        {"ofSetupScreen", [] { ofSetupScreen(); }, {"setupScreen()"}},
        {"ofSetupScreenPerspective",
         [] { ofSetupScreenPerspective(1, 2, 45, 4, 5); },
         {"setupScreenPerspective(1, 2, 45, 4, 5)"}},
        {"ofSetupScreenPerspective",
         [] { ofSetupScreenPerspective(); },
         {"setupScreenPerspective(-1, -1, 60, 0, 0)"}},
        {"ofSetupScreenOrtho", [] { ofSetupScreenOrtho(1, 2, 3, 4); }, {"setupScreenOrtho(1, 2, 3, 4)"}},
        {"ofSetupScreenOrtho", [] { ofSetupScreenOrtho(); }, {"setupScreenOrtho(-1, -1, -1, 1)"}},
        {"ofSetCoordHandedness", [] { ofSetCoordHandedness(OF_RIGHT_HANDED); }, {"setCoordHandedness(1)"}},

        {"ofPushStyle", [] { ofPushStyle(); }, {"pushStyle()"}},
        {"ofPopStyle", [] { ofPopStyle(); }, {"popStyle()"}},
        {"ofSetStyle", [] { ofSetStyle(styleWithColor()); }, {"setStyle(1, 2, 3, 4, 5, 20, 1)"}},
        {"ofFill", [] { ofFill(); }, {"setFillMode(1)"}},
        {"ofNoFill", [] { ofNoFill(); }, {"setFillMode(0)"}},
        {"ofSetLineWidth", [] { ofSetLineWidth(2.5f); }, {"setLineWidth(2.5)"}},
        {"ofSetCircleResolution", [] { ofSetCircleResolution(60); }, {"setCircleResolution(60)"}},
        {"ofSetCurveResolution", [] { ofSetCurveResolution(7); }, {"setCurveResolution(7)"}},
        {"ofSetPolyMode",
         [] { ofSetPolyMode(OF_POLY_WINDING_NONZERO); },
         {"setPolyMode(" + std::to_string(int(OF_POLY_WINDING_NONZERO)) + ")"}},
        {"ofSetRectMode", [] { ofSetRectMode(OF_RECTMODE_CENTER); }, {"setRectMode(1)"}},
        {"ofSetDrawBitmapMode", [] { ofSetDrawBitmapMode(OF_BITMAPMODE_SCREEN); }, {"setBitmapTextMode(1)"}},
        {"ofEnableBlendMode", [] { ofEnableBlendMode(OF_BLENDMODE_ADD); }, {"setBlendMode(2)"}},
        {"ofEnableBlendMode", [] { ofEnableBlendMode(OF_BLENDMODE_SCREEN); }, {"setBlendMode(5)"}},
        {"ofDisableBlendMode", [] { ofDisableBlendMode(); }, {"setBlendMode(0)"}},
        {"ofEnableAlphaBlending", [] { ofEnableAlphaBlending(); }, {"setBlendMode(1)"}},
        {"ofDisableAlphaBlending", [] { ofDisableAlphaBlending(); }, {"setBlendMode(0)"}},
        {"ofEnableSmoothing", [] { ofEnableSmoothing(); }, {"setLineSmoothing(true)"}},
        {"ofDisableSmoothing", [] { ofDisableSmoothing(); }, {"setLineSmoothing(false)"}},
        {"ofEnableAntiAliasing", [] { ofEnableAntiAliasing(); }, {"enableAntiAliasing()"}},
        {"ofDisableAntiAliasing", [] { ofDisableAntiAliasing(); }, {"disableAntiAliasing()"}},
        {"ofEnableDepthTest", [] { ofEnableDepthTest(); }, {"setDepthTest(true)"}},
        {"ofDisableDepthTest", [] { ofDisableDepthTest(); }, {"setDepthTest(false)"}},

        {"ofSetColor", [] { ofSetColor(1, 2, 3); }, {"setColor(1, 2, 3)"}},
        {"ofSetColor", [] { ofSetColor(255, 127, 0, 20); }, {"setColor(255, 127, 0, 20)"}},
        {"ofSetColor", [] { ofSetColor(-5, 300, 1000, -1); }, {"setColor(-5, 300, 1000, -1)"}},
        {"ofSetColor", [] { ofSetColor(ofColor(1, 2, 3, 4)); }, {"setColor(ofColor)(1, 2, 3, 4)"}},
        {"ofSetColor", [] { ofSetColor(ofColor(1, 2, 3, 4), 5); }, {"setColor(ofColor)(1, 2, 3, 4, 5)"}},
        {"ofSetColor", [] { ofSetColor(7); }, {"setColor(7)"}},
        {"ofSetHexColor", [] { ofSetHexColor(0x102030); }, {"setHexColor(1056816)"}},

        {"ofBackground", [] { ofBackground(128, 64); }, {"background(128, 128, 128, 64)"}},
        {"ofBackground", [] { ofBackground(0); }, {"background(0, 0, 0, 255)"}},
        {"ofBackground", [] { ofBackground(999, -7); }, {"background(999, 999, 999, -7)"}},
        {"ofBackground", [] { ofBackground(1, 2, 3); }, {"background(1, 2, 3, 255)"}},
        {"ofBackground", [] { ofBackground(1, 2, 3, 4); }, {"background(1, 2, 3, 4)"}},
        {"ofBackground", [] { ofBackground(ofColor(1, 2, 3, 4)); }, {"background(ofColor)(1, 2, 3, 4)"}},
        {"ofBackgroundHex", [] { ofBackgroundHex(0x102030); }, {"background(hex)(1056816, 255)"}},
        {"ofBackgroundHex", [] { ofBackgroundHex(0x102030, 7); }, {"background(hex)(1056816, 7)"}},
        {"ofSetBackgroundColor", [] { ofSetBackgroundColor(9); }, {"setBackgroundColor(9, 9, 9, 255)"}},
        {"ofSetBackgroundColor", [] { ofSetBackgroundColor(9, 10); }, {"setBackgroundColor(9, 9, 9, 10)"}},
        {"ofSetBackgroundColor",
         [] { ofSetBackgroundColor(1, 2, 3, 4); },
         {"setBackgroundColor(1, 2, 3, 4)"}},
        {"ofSetBackgroundColor",
         [] { ofSetBackgroundColor(ofColor(1, 2, 3)); },
         {"setBackgroundColor(1, 2, 3, 255)"}},
        {"ofSetBackgroundColorHex",
         [] { ofSetBackgroundColorHex(0x102030, 40); },
         {"setBackgroundColor(16, 32, 48, 40)"}},
        {"ofSetBackgroundAuto", [] { ofSetBackgroundAuto(false); }, {"setBackgroundAuto(false)"}},
        {"ofClear", [] { ofClear(1, 2, 3); }, {"clear(1, 2, 3, 0)"}},
        {"ofClear", [] { ofClear(1, 2, 3, 4); }, {"clear(1, 2, 3, 4)"}},
        {"ofClear", [] { ofClear(50, 128); }, {"clear(brightness)(50, 128)"}},
        {"ofClear", [] { ofClear(50); }, {"clear(brightness)(50, 0)"}},
        {"ofClear", [] { ofClear(ofColor(1, 2, 3, 4)); }, {"clear(1, 2, 3, 4)"}},
        {"ofClearAlpha", [] { ofClearAlpha(); }, {"clearAlpha()"}},

        {"ofDrawLine", [] { ofDrawLine(1, 2, 3, 4); }, {"drawLine(1, 2, 0, 3, 4, 0)"}},
        {"ofDrawLine", [] { ofDrawLine(1, 2, 3, 4, 5, 6); }, {"drawLine(1, 2, 3, 4, 5, 6)"}},
        {"ofDrawLine",
         [] { ofDrawLine(ofVec3f(1, 2, 3), ofVec3f(4, 5, 6)); },
         {"drawLine(1, 2, 3, 4, 5, 6)"}},
        {"ofDrawRectangle", [] { ofDrawRectangle(1, 2, 3, 4); }, {"drawRectangle(1, 2, 0, 3, 4)"}},
        {"ofDrawRectangle", [] { ofDrawRectangle(1, 2, 3, 4, 5); }, {"drawRectangle(1, 2, 3, 4, 5)"}},
        {"ofDrawRectangle",
         [] { ofDrawRectangle(ofVec3f(1, 2, 3), 4, 5); },
         {"drawRectangle(1, 2, 3, 4, 5)"}},
        {"ofDrawRectangle",
         [] { ofDrawRectangle(ofRectangle(1, 2, 3, 4)); },
         {"drawRectangle(1, 2, 0, 3, 4)"}},
        {"ofDrawTriangle",
         [] { ofDrawTriangle(0, 0, 100.5f, 0, 0, -100); },
         {"drawTriangle(0, 0, 0, 100.5, 0, 0, 0, -100, 0)"}},
        {"ofDrawTriangle",
         [] { ofDrawTriangle(1, 2, 3, 4, 5, 6, 7, 8, 9); },
         {"drawTriangle(1, 2, 3, 4, 5, 6, 7, 8, 9)"}},
        {"ofDrawTriangle",
         [] { ofDrawTriangle(ofVec3f(1, 2, 3), ofVec3f(4, 5, 6), ofVec3f(7, 8, 9)); },
         {"drawTriangle(1, 2, 3, 4, 5, 6, 7, 8, 9)"}},
        {"ofDrawCircle", [] { ofDrawCircle(1, 2, 3); }, {"drawCircle(1, 2, 0, 3)"}},
        {"ofDrawCircle", [] { ofDrawCircle(1, 2, 3, 4); }, {"drawCircle(1, 2, 3, 4)"}},
        {"ofDrawCircle", [] { ofDrawCircle(ofVec3f(1, 2, 3), 4); }, {"drawCircle(1, 2, 3, 4)"}},
        {"ofDrawEllipse", [] { ofDrawEllipse(1, 2, 3, 4); }, {"drawEllipse(1, 2, 0, 3, 4)"}},
        {"ofDrawEllipse", [] { ofDrawEllipse(1, 2, 3, 4, 5); }, {"drawEllipse(1, 2, 3, 4, 5)"}},
        {"ofDrawEllipse", [] { ofDrawEllipse(ofVec3f(1, 2, 3), 4, 5); }, {"drawEllipse(1, 2, 3, 4, 5)"}},
    };
    // An entry has to suit both tests that use the table: one clean forward with nothing logged,
    // and a single error when there is no renderer. Arguments that are refused or corrected belong
    // in the bad-input test instead.
    return cases;
}

// Draws one colour, the window's own, from its draw event.
struct ofColourDrawer {
    // Goes into all four channels, so a recorded call shows at once which drawer made it.
    int shade;
    // Uses the free function and names no window, so the colour ends up with whichever window is
    // current while the event runs.
    void draw(ofEventArgs&) { ofSetColor(shade, shade, shade, shade); }
};

class ofGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<ofTestWindow>(1024, 768);
        recorder = std::make_shared<ofRecordingRenderer>();
        // The slot is filled before the window becomes current, so the front end meets a renderer
        // from its first call.
        window->renderer() = recorder;
        ofMakeCurrentTestWindow(window);
    }

    std::shared_ptr<ofTestWindow> window;
    // Held here as well as in the window, so that a test can empty or replace the window's slot
    // and still look at what this recorder received.
    std::shared_ptr<ofRecordingRenderer> recorder;
};

} // namespace

TEST_F(ofGraphicsTest, EachFunctionMakesItsRendererCallWithItsArguments) {
    for (const ForwardCase& c : forwardCases()) {
        // Drops the previous entry's calls, as the comparison below is with the whole list. It
        // therefore fails on an extra call as well as on a missing one.
        recorder->calls.clear();
        ofTestLogCapture log;
        c.call();
        EXPECT_EQ(recorder->calls, c.expected) << c.function;
        // Valid arguments must stay silent; a stray warning fails the entry even if the right call
        // was made.
        EXPECT_TRUE(log.empty()) << c.function << ": " << ::testing::PrintToString(log.lines());
    }
}

TEST_F(ofGraphicsTest, WithoutARendererEachFunctionLogsItsNameAndDoesNothing) {
    // Empties the window's slot but leaves the window current, so this is the case of a window
    // without a renderer and not of no window at all.
    window->renderer().reset();
    for (const ForwardCase& c : forwardCases()) {
        ofTestLogCapture log;
        c.call();
        const auto entries = log.entries();
        // An assertion, since the lines below index the first entry. It also rules out a second
        // error from an overload that goes through another public function.
        ASSERT_EQ(entries.size(), 1u) << c.function;
        EXPECT_EQ(entries[0].level, OF_LOG_ERROR) << c.function;
        EXPECT_EQ(entries[0].module, "ofGraphics") << c.function;
        // Searching backwards from position 0 can match nowhere but at the start, so 0 means that
        // the message begins with this text. What follows the comma differs between functions and
        // is left to the next test.
        EXPECT_EQ(entries[0].message.rfind(std::string(c.function) + "(): no current renderer, ", 0), 0u)
            << entries[0].message;
    }
    // The recorder is still alive in the fixture, so an empty list shows that nothing kept using
    // it after the slot was cleared.
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ofGraphicsTest, WithoutARendererDrawingAndStateCallsSayWhatTheyDid) {
    window->renderer().reset();
    ofTestLogCapture log;
    ofDrawTriangle(0, 0, 1, 0, 0, 1);
    ofSetColor(1, 2, 3, 4);
    // The endings differ by kind of call: a drawing function reports that nothing was drawn, a
    // state function that it was ignored.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[ error ] ofGraphics: ofDrawTriangle(): no current renderer, nothing drawn",
                               "[ error ] ofGraphics: ofSetColor(): no current renderer, ignored"}));
}

TEST_F(ofGraphicsTest, QueriesAnswerWhatTheRendererAnswers) {
    // A reference to the recorder's prepared answers, so the change to the style on the next line
    // is what the queries will return.
    auto& a = recorder->answers;
    a.style = styleWithColor();
    EXPECT_EQ(ofGetCurrentMatrix(OF_MATRIX_TEXTURE), a.matrix);
    EXPECT_EQ(ofGetCurrentOrientationMatrix(), a.matrix);
    EXPECT_EQ(ofGetCurrentViewMatrix(), a.matrix);
    EXPECT_EQ(ofGetCurrentNormalMatrix(), a.matrix);
    EXPECT_EQ(ofGetCurrentViewport(), a.viewport);
    EXPECT_EQ(ofGetNativeViewport(), a.viewport);
    EXPECT_EQ(ofGetViewportWidth(), a.viewportWidth);
    EXPECT_EQ(ofGetViewportHeight(), a.viewportHeight);
    EXPECT_EQ(ofIsVFlipped(), a.vFlipped);
    EXPECT_EQ(ofGetCoordHandedness(), a.handedness);
    EXPECT_EQ(ofGetStyle().color, a.style.color);
    EXPECT_EQ(ofGetFill(), a.fill);
    EXPECT_EQ(ofGetRectMode(), a.rectMode);
    EXPECT_EQ(ofGetBackgroundColor(), a.background);
    EXPECT_EQ(ofGetBackgroundAuto(), a.backgroundAuto);
    // One entry for each query above, in the same order, with OF_MATRIX_TEXTURE shown as 2. A
    // query added to this test needs its entry at the matching place. The list also shows that a
    // query asks the renderer once and takes no detour through a different one.
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"getCurrentMatrix(2)", "getCurrentOrientationMatrix()",
                                        "getCurrentViewMatrix()", "getCurrentNormalMatrix()",
                                        "getCurrentViewport()", "getNativeViewport()", "getViewportWidth()",
                                        "getViewportHeight()", "isVFlipped()", "getCoordHandedness()",
                                        "getStyle()", "getFillMode()", "getRectMode()",
                                        "getBackgroundColor()", "getBackgroundAuto()"}));
}

TEST_F(ofGraphicsTest, WithoutARendererQueriesAnswerTheDefaults) {
    window->renderer().reset();
    ofTestLogCapture log;
    // Taken from a fresh style rather than written as numbers, so the expectation follows the
    // style's own defaults.
    const ofStyle defaults;
    EXPECT_EQ(ofGetCurrentMatrix(OF_MATRIX_MODELVIEW), ofMatrix4x4());
    EXPECT_EQ(ofGetCurrentViewMatrix(), ofMatrix4x4());
    EXPECT_EQ(ofGetCurrentViewport(), ofRectangle());
    EXPECT_EQ(ofGetViewportWidth(), 0);
    EXPECT_TRUE(ofIsVFlipped());
    EXPECT_EQ(ofGetCoordHandedness(), OF_LEFT_HANDED);
    EXPECT_EQ(ofGetStyle().color, defaults.color);
    EXPECT_EQ(ofGetStyle().circleResolution, defaults.circleResolution);
    EXPECT_EQ(ofGetFill(), OF_FILLED);
    EXPECT_EQ(ofGetRectMode(), OF_RECTMODE_CORNER);
    EXPECT_EQ(ofGetBackgroundColor(), ofColor(200, 200, 200, 255));
    EXPECT_TRUE(ofGetBackgroundAuto());
    // Twelve query calls stand above and each logs one error. ofGetStyle is called twice and so
    // counts twice; a query added here raises the number.
    EXPECT_EQ(log.size(), 12u);
    EXPECT_EQ(log.lines().front(),
              "[ error ] ofGraphics: ofGetCurrentMatrix(): no current renderer, returning an identity");
}

TEST_F(ofGraphicsTest, EachCallReachesTheRendererOfTheCurrentWindow) {
    auto other = std::make_shared<ofTestWindow>(640, 480);
    auto otherRecorder = std::make_shared<ofRecordingRenderer>();
    other->renderer() = otherRecorder;

    // Made while the fixture's window is still current, so its recorder gets this call and must
    // get none of the later ones.
    ofSetColor(1, 1, 1, 1);
    // From here the same free functions must reach the other recorder. A renderer remembered from
    // the call before would send them to the wrong window.
    ofMakeCurrentTestWindow(other);
    ofSetColor(2, 2, 2, 2);
    ofDrawCircle(5, 5, 5);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"setColor(1, 1, 1, 1)"});
    EXPECT_EQ(otherRecorder->calls,
              (std::vector<std::string>{"setColor(2, 2, 2, 2)", "drawCircle(5, 5, 0, 5)"}));
}

namespace {

// The two lists together tell the outcome. No call but a log line means refused, both mean
// corrected and passed on, a call alone means accepted, and neither means that there was nothing
// to draw, as with a height of 0.
struct BadInputCase {
    const char* what;
    std::function<void()> call;
    std::vector<std::string> expectedCalls;
    std::vector<std::string> expectedLog;
};

} // namespace

TEST_F(ofGraphicsTest, BadArgumentsAreRefusedOrReplacedAsDocumented) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Not const, because the style case is appended further down. The lambdas that use nan and inf
    // capture them by reference, which holds as they run before this function returns. Two bad
    // sizes give two errors, so the check does not stop at the first. Negative sizes and radii are
    // valid and pass through with their sign.
    std::vector<BadInputCase> cases = {
        {"NaN rectangle width",
         [&] { ofDrawRectangle(0, 0, nan, 10); },
         {},
         {"[ error ] ofGraphics: ofDrawRectangle(): width nan is not a finite number, nothing drawn"}},
        {"infinite rectangle sizes",
         [&] { ofDrawRectangle(0, 0, inf, -inf); },
         {},
         {"[ error ] ofGraphics: ofDrawRectangle(): width inf is not a finite number, nothing drawn",
          "[ error ] ofGraphics: ofDrawRectangle(): height -inf is not a finite number, nothing drawn"}},
        {"zero rectangle height", [] { ofDrawRectangle(0, 0, 10, 0); }, {}, {}},
        {"negative rectangle sizes",
         [] { ofDrawRectangle(5, 5, -10, -20); },
         {"drawRectangle(5, 5, 0, -10, -20)"},
         {}},
        {"NaN rectangle from ofRectangle",
         [&] { ofDrawRectangle(ofRectangle(0, 0, 5, nan)); },
         {},
         {"[ error ] ofGraphics: ofDrawRectangle(): height nan is not a finite number, nothing drawn"}},
        {"zero radius", [] { ofDrawCircle(1, 2, 0); }, {}, {}},
        {"NaN radius",
         [&] { ofDrawCircle(1, 2, nan); },
         {},
         {"[ error ] ofGraphics: ofDrawCircle(): radius nan is not a finite number, nothing drawn"}},
        {"negative radius", [] { ofDrawCircle(1, 2, -5); }, {"drawCircle(1, 2, 0, -5)"}, {}},
        {"zero ellipse width", [] { ofDrawEllipse(1, 2, 0, 10); }, {}, {}},
        {"infinite ellipse height",
         [&] { ofDrawEllipse(1, 2, 10, inf); },
         {},
         {"[ error ] ofGraphics: ofDrawEllipse(): height inf is not a finite number, nothing drawn"}},
        {"circle resolution 0",
         [] { ofSetCircleResolution(0); },
         {"setCircleResolution(3)"},
         {"[warning] ofGraphics: ofSetCircleResolution(): resolution 0 is below the minimum of 3, using 3"}},
        {"negative circle resolution",
         [] { ofSetCircleResolution(-4); },
         {"setCircleResolution(3)"},
         {"[warning] ofGraphics: ofSetCircleResolution(): resolution -4 is below the minimum of 3, using 3"}},
        {"circle resolution 3", [] { ofSetCircleResolution(3); }, {"setCircleResolution(3)"}, {}},
        {"line width 0",
         [] { ofSetLineWidth(0); },
         {},
         {"[ error ] ofGraphics: ofSetLineWidth(): width 0 is not a positive finite number, line width left "
          "unchanged"}},
        {"negative line width",
         [] { ofSetLineWidth(-2); },
         {},
         {"[ error ] ofGraphics: ofSetLineWidth(): width -2 is not a positive finite number, line width left "
          "unchanged"}},
        {"NaN line width",
         [&] { ofSetLineWidth(nan); },
         {},
         {"[ error ] ofGraphics: ofSetLineWidth(): width nan is not a positive finite number, line width "
          "left "
          "unchanged"}},
        {"unknown blend mode",
         [] { ofEnableBlendMode(static_cast<ofBlendMode>(7)); },
         {},
         {"[ error ] ofGraphics: ofEnableBlendMode(): unknown blend mode 7, blending left unchanged"}},
        {"NaN translation",
         [&] { ofTranslate(nan, 1); },
         {},
         {"[ error ] ofGraphics: ofTranslate(): arguments (nan, 1, 0) are not all finite numbers, matrix "
          "left "
          "unchanged"}},
        {"infinite scale",
         [&] { ofScale(ofVec3f(1, inf, 1)); },
         {},
         {"[ error ] ofGraphics: ofScale(): arguments (1, inf, 1) are not all finite numbers, matrix left "
          "unchanged"}},
        {"NaN angle",
         [&] { ofRotate(nan); },
         {},
         {"[ error ] ofGraphics: ofRotate(): arguments (nan) are not all finite numbers, matrix left "
          "unchanged"}},
        {"NaN axis",
         [&] { ofRotate(30, 0, nan, 1); },
         {},
         {"[ error ] ofGraphics: ofRotate(): arguments (30, 0, nan, 1) are not all finite numbers, matrix "
          "left "
          "unchanged"}},
        {"infinite x angle",
         [&] { ofRotateX(-inf); },
         {},
         {"[ error ] ofGraphics: ofRotateX(): arguments (-inf) are not all finite numbers, matrix left "
          "unchanged"}},
    };
    // Three faults in one style, to show that they are handled one by one and that the good colour
    // still gets through.
    ofStyle bad = styleWithColor();
    bad.lineWidth = -1;
    bad.circleResolution = 0;
    bad.blendMode = static_cast<ofBlendMode>(9);
    // What the renderer claims to have at present: width 3 and the screen blend mode, recorded as
    // 5. They differ from the values in the bad style, so the recorded call shows where its
    // numbers came from.
    recorder->answers.style.lineWidth = 3;
    recorder->answers.style.blendMode = OF_BLENDMODE_SCREEN;
    // A width of -1 and a blend mode of 9 are replaced by the renderer's current 3 and 5, which
    // takes one getStyle each. A resolution of 0 becomes the minimum of 3 without asking the
    // renderer. In "setStyle(1, 2, 3, 4, 3, 3, 5)" the first 3 after the colour is therefore the
    // kept width and the second the raised resolution.
    cases.push_back(
        {"style with a bad width, resolution and blend mode",
         [&] { ofSetStyle(bad); },
         {"getStyle()", "getStyle()", "setStyle(1, 2, 3, 4, 3, 3, 5)"},
         {"[ error ] ofGraphics: ofSetStyle(): width -1 is not a positive finite number, line width left "
          "unchanged",
          "[warning] ofGraphics: ofSetStyle(): resolution 0 is below the minimum of 3, using 3",
          "[ error ] ofGraphics: ofSetStyle(): unknown blend mode 9, blending left unchanged"}});
    for (const BadInputCase& c : cases) {
        // Cases share the recorder, so its list is emptied first; the log capture is new for each
        // case.
        recorder->calls.clear();
        ofTestLogCapture log;
        c.call();
        EXPECT_EQ(recorder->calls, c.expectedCalls) << c.what;
        // The whole log is compared, so the wording, the order and the number of messages are all
        // fixed by the table.
        EXPECT_EQ(log.lines(), c.expectedLog) << c.what;
    }
}

TEST_F(ofGraphicsTest, EachPassDrawsToTheWindowItMadeCurrent) {
    auto other = std::make_shared<ofTestWindow>("other", 640, 480);
    auto otherRecorder = std::make_shared<ofRecordingRenderer>();
    other->renderer() = otherRecorder;
    // Leaves the second window current before the loop starts, so the first one gets its colour
    // only if the loop makes it current for its own pass.
    ofMakeCurrentTestWindow(other);
    ofColourDrawer first{1};
    ofColourDrawer second{2};
    // Each drawer listens to one window's draw event, so shade 1 belongs to the fixture's window
    // and shade 2 to the other.
    window->events().draw.add(&first, &ofColourDrawer::draw, OF_EVENT_PRIORITY_APP);
    other->events().draw.add(&second, &ofColourDrawer::draw, OF_EVENT_PRIORITY_APP);

    ofGetMainLoop()->loopOnce();
    // The second round matters because the first ends with a window already made current by the
    // loop. Both must still get their own colour again, and just one per round.
    ofGetMainLoop()->loopOnce();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"setColor(1, 1, 1, 1)", "setColor(1, 1, 1, 1)"}));
    EXPECT_EQ(otherRecorder->calls,
              (std::vector<std::string>{"setColor(2, 2, 2, 2)", "setColor(2, 2, 2, 2)"}));

    // As a window-system callback does between passes.
    ofGetMainLoop()->setCurrentWindow(window.get());
    ofSetColor(3, 3, 3, 3);
    ofGetMainLoop()->setCurrentWindow(other.get());
    ofDrawTriangle(0, 0, 1, 0, 0, 1);
    // Looks at the last call only, since the lists still hold the colours from the two rounds.
    EXPECT_EQ(recorder->calls.back(), "setColor(3, 3, 3, 3)");
    EXPECT_EQ(otherRecorder->calls.back(), "drawTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0)");
    EXPECT_EQ(ofGetCurrentRenderer(), otherRecorder);

    // The drawers are local and were registered by address, so they are taken off the events
    // before they go out of scope. The arguments repeat those given to add.
    window->events().draw.remove(&first, &ofColourDrawer::draw, OF_EVENT_PRIORITY_APP);
    other->events().draw.remove(&second, &ofColourDrawer::draw, OF_EVENT_PRIORITY_APP);
}

TEST_F(ofGraphicsTest, ARendererReplacedByTheCurrentWindowGetsTheCalls) {
    auto replacement = std::make_shared<ofRecordingRenderer>();
    // Assigns through the reference that renderer() returns and does not make the window current
    // again. The next call must find the new pointer by itself.
    window->renderer() = replacement;
    ofSetColor(4, 5, 6, 7);
    // Nothing may reach the old recorder, which the fixture keeps alive and which a remembered
    // pointer could still call.
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(replacement->calls, std::vector<std::string>{"setColor(4, 5, 6, 7)"});
    // The public getter must agree with the renderer that the drawing functions use.
    EXPECT_EQ(ofGetCurrentRenderer(), replacement);
}

TEST_F(ofGraphicsTest, ALoopOfItsOwnLeavesTheProcessWindowCurrent) {
    auto own = std::make_shared<ofTestWindow>("own", 640, 480);
    auto ownRecorder = std::make_shared<ofRecordingRenderer>();
    own->renderer() = ownRecorder;
    {
        // Separate from the process's main loop, which still has the fixture's window as its
        // current one.
        ofMainLoop loop;
        loop.addWindow(own);
        // Runs a pass over the loop's own window, the point at which that window could wrongly
        // take over as the target of the free functions.
        loop.loopOnce();
        // Made while the local loop still exists; the call after the block repeats the check once
        // it has been destroyed. Both colours must land in the fixture's recorder.
        ofSetColor(8, 8, 8, 8);
    }
    ofSetColor(9, 9, 9, 9);
    // No draw listener was added to this window, so its pass records nothing. An entry here would
    // mean that one of the two colours went astray.
    EXPECT_TRUE(ownRecorder->calls.empty());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"setColor(8, 8, 8, 8)", "setColor(9, 9, 9, 9)"}));
}
