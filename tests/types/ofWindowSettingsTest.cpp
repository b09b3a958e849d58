/*
 * Checks how window settings travel from the generic setup call to a GL window, and which fields
 * keep their values on the way. RecordingGLWindow stands in for a real window: it opens nothing
 * and stores the record it receives, which the tests then compare with what they sent. Settings
 * are passed by base reference, so the outcome depends on the dynamic type of the record and not
 * on its static type. Fields the sender's type lacks must arrive with the defaults listed in
 * expectGLFWDefaults.
 */
#include <gtest/gtest.h>

#include "ofAppBaseWindow.h"
#include "ofEvents.h"

namespace {

// Keeps what reaches the GL setup, taken as the GLFW window takes it: the
// record itself when it is a GLFW one, else converted.
class RecordingGLWindow : public ofAppBaseGLWindow {
public:
    using ofAppBaseGLWindow::setup;
    // Declaring this override would hide the inherited setup overloads, so the using-declaration
    // above is needed for the tests to call setup with an ofWindowSettings.
    void setup(const ofGLWindowSettings& settings) override {
        ++glSetups;
        // The cast succeeds only if the record arrives with its GLFW type intact; a record sliced
        // on the way would take the converting branch and lose its GLFW fields.
        if (const auto* glfw = dynamic_cast<const ofGLFWWindowSettings*>(&settings)) {
            received = *glfw;
        } else {
            received = ofGLFWWindowSettings(settings);
        }
    }
    void update() override {}
    void draw() override {}
    bool getWindowShouldClose() override { return false; }
    void setWindowShouldClose() override {}
    void close() override {}
    ofCoreEvents& events() override { return coreEvents; }
    // The handle stays empty, since nothing here creates a renderer.
    std::shared_ptr<ofBaseRenderer>& renderer() override { return rendererHandle; }

    // Lets a test tell that the generic call reached the GL overload exactly once.
    int glSetups = 0;
    ofGLFWWindowSettings received;

private:
    ofCoreEvents coreEvents;
    std::shared_ptr<ofBaseRenderer> rendererHandle;
};

// Lists only fields that the generic and GL records do not supply, so it also applies after a
// conversion that changed size, mode or GL version.
void expectGLFWDefaults(const ofGLFWWindowSettings& s) {
    EXPECT_EQ(s.numSamples, 4);
    EXPECT_TRUE(s.doubleBuffering);
    EXPECT_EQ(s.redBits, 8);
    EXPECT_EQ(s.greenBits, 8);
    EXPECT_EQ(s.blueBits, 8);
    EXPECT_EQ(s.alphaBits, 8);
    EXPECT_EQ(s.depthBits, 24);
    EXPECT_EQ(s.stencilBits, 0);
    EXPECT_FALSE(s.stereo);
    EXPECT_TRUE(s.visible);
    EXPECT_FALSE(s.iconified);
    EXPECT_TRUE(s.decorated);
    EXPECT_TRUE(s.resizable);
    EXPECT_EQ(s.monitor, 0);
    EXPECT_FALSE(s.multiMonitorFullScreen);
    EXPECT_EQ(s.shareContextWith, nullptr);
}

} // namespace

TEST(ofWindowSettingsTest, DefaultsOfEveryRecord) {
    ofGLFWWindowSettings s;
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.windowMode, OF_WINDOW);
    EXPECT_EQ(s.position.x, 0.f);
    EXPECT_EQ(s.position.y, 0.f);
    EXPECT_FALSE(s.hasPosition);
    EXPECT_EQ(s.glVersionMajor, 2);
    EXPECT_EQ(s.glVersionMinor, 1);
    expectGLFWDefaults(s);
}

TEST(ofWindowSettingsTest, PlainSettingsBecomeAGL21RequestWithGLFWDefaults) {
    RecordingGLWindow window;
    ofWindowSettings plain;
    plain.width = 320;
    plain.height = 200;
    plain.windowMode = OF_FULLSCREEN;
    plain.position = ofVec2f(10.f, 20.f);
    plain.hasPosition = true;
    // The base reference selects the generic overload, which has to turn the plain record into a
    // GL one asking for version 2.1.
    const ofWindowSettings& generic = plain;
    window.setup(generic);
    EXPECT_EQ(window.glSetups, 1);
    EXPECT_EQ(window.received.width, 320);
    EXPECT_EQ(window.received.height, 200);
    EXPECT_EQ(window.received.windowMode, OF_FULLSCREEN);
    EXPECT_EQ(window.received.position.y, 20.f);
    EXPECT_TRUE(window.received.hasPosition);
    EXPECT_EQ(window.received.glVersionMajor, 2);
    EXPECT_EQ(window.received.glVersionMinor, 1);
    expectGLFWDefaults(window.received);
}

TEST(ofWindowSettingsTest, GLVersionSurvivesTheGenericSetup) {
    RecordingGLWindow window;
    ofGLWindowSettings gl;
    gl.glVersionMajor = 3;
    gl.glVersionMinor = 2;
    gl.batching = true;
    gl.width = 640;
    // Without the cast, overload resolution would pick the GL setup directly and the generic route
    // would not be exercised.
    window.setup(static_cast<const ofWindowSettings&>(gl));
    EXPECT_EQ(window.received.glVersionMajor, 3);
    EXPECT_EQ(window.received.glVersionMinor, 2);
    EXPECT_TRUE(window.received.batching);
    EXPECT_EQ(window.received.width, 640);
    expectGLFWDefaults(window.received);

    // The conversion constructor looks at the dynamic type too.
    const ofWindowSettings& asBase = gl;
    EXPECT_EQ(ofGLWindowSettings(asBase).glVersionMajor, 3);
}

TEST(ofWindowSettingsTest, GLFWFieldsSurviveTheGenericSetup) {
    RecordingGLWindow window;
    auto share = std::make_shared<RecordingGLWindow>();
    ofGLFWWindowSettings glfw;
    // The values set here differ from the defaults, so a field lost on the way cannot pass
    // unnoticed.
    glfw.numSamples = 0;
    glfw.decorated = false;
    glfw.doubleBuffering = false;
    glfw.stencilBits = 8;
    glfw.monitor = 1;
    glfw.multiMonitorFullScreen = true;
    glfw.shareContextWith = share;
    glfw.windowMode = OF_GAME_MODE;
    window.setup(static_cast<const ofWindowSettings&>(glfw));
    EXPECT_EQ(window.received.numSamples, 0);
    EXPECT_FALSE(window.received.decorated);
    EXPECT_FALSE(window.received.doubleBuffering);
    EXPECT_EQ(window.received.stencilBits, 8);
    EXPECT_EQ(window.received.monitor, 1);
    EXPECT_TRUE(window.received.multiMonitorFullScreen);
    // Compares the pointers, so the very same window must arrive.
    EXPECT_EQ(window.received.shareContextWith, share);
    EXPECT_EQ(window.received.windowMode, OF_GAME_MODE);

    // The conversion itself keeps only the generic and GL fields.
    glfw.glVersionMajor = 3;
    const ofGLWindowSettings& asGL = glfw;
    // Even though the source is a GLFW record underneath, this constructor resets numSamples,
    // decorated and the other GLFW fields to their defaults. That is why the recorder copies a
    // GLFW record directly.
    const ofGLFWWindowSettings converted(asGL);
    EXPECT_EQ(converted.windowMode, OF_GAME_MODE);
    EXPECT_EQ(converted.glVersionMajor, 3);
    expectGLFWDefaults(converted);
}

TEST(ofWindowSettingsTest, WindowThatDoesNotOverrideLeavesOrientationToTheMatrixStack) {
    RecordingGLWindow window;
    // The recorder does not override this method, so the answer comes from the base class.
    EXPECT_FALSE(window.doesHWOrientation());
}
