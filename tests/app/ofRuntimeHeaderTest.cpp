// The umbrella header comes first and alone: this file checks that it
// compiles on its own and gives a sketch everything it uses.
#include "ofRuntime.h"

#include <gtest/gtest.h>

namespace {

// Counts error entries by module.
class ErrorCounter : public ofBaseLoggerChannel {
public:
    // Both other overloads end up here, so this is the one place that filters by level. The text
    // is dropped, since the test only asks which module complained.
    void log(ofLogLevel level, const std::string& module, const std::string&) override {
        if (level == OF_LOG_ERROR) {
            modules.push_back(module);
        }
    }
    void log(ofLogLevel level, const std::string& module, const char*, ...) override {
        // The empty std::string picks the overload above. A plain "" would match the const char*
        // overload better and make this function call itself without end.
        log(level, module, std::string());
    }
    void log(ofLogLevel level, const std::string& module, const char*, va_list) override {
        log(level, module, std::string());
    }
    // One entry for each error in the order logged, with repeats kept.
    std::vector<std::string> modules;
};

// A sketch as a user writes one, with nothing but the umbrella header.
class Sketch : public ofBaseApp {
public:
    void setup() override {
        ofBackground(ofColor::black);
        ofSetCircleResolution(40);
        ofSetFrameRate(30);
        ofSetWindowTitle("sketch");
    }
    void draw() override {
        ofPushMatrix();
        // Without a window both sizes are 0, so this translates by nothing and the rest of draw()
        // still runs.
        ofTranslate(ofGetWidth() / 2.f, ofGetHeight() / 2.f);
        ofRotate(ofGetElapsedTimef() * 10.f);
        ofPushStyle();
        ofNoFill();
        ofSetLineWidth(2);
        ofSetColor(ofColor(255, 127, 0), 128);
        ofDrawCircle(ofVec3f(float(ofGetMouseX()), float(ofGetMouseY()), 0), 50);
        ofPopStyle();
        // Drawn after the style is popped but before the matrix is, so it keeps the rotation and
        // loses the outline, line width and colour set for the circle.
        ofDrawRectangle(ofRectangle(0, 0, ofRandom(10, 20), 10));
        ofPopMatrix();
    }
    // Declaring this overload hides the base class's keyPressed that takes the event arguments, so
    // the test has to call that one through ofBaseApp.
    void keyPressed(int key) override { lastKey = key; }
    int lastKey = 0;
};

// Every public class is complete with the umbrella header alone: a type only declared
// there fails to compile here.
template <typename... T> constexpr bool complete() {
    // sizeof of an incomplete type is itself an error, so the compiler stops at the type concerned
    // instead of evaluating to false.
    return ((sizeof(T) > 0) && ...);
}
// The list is kept by hand: a class left out of it is not checked. A template needs an argument to
// be a type, hence ofEvent<int>.
static_assert(
    complete<ofColor, ofFloatColor, ofShortColor, ofRectangle, ofStyle, ofVec2f, ofVec3f, ofVec4f,
             ofMatrix4x4, ofQuaternion, ofPolyline, ofPath, ofMesh, ofVboMesh, ofPixels, ofShortPixels,
             ofFloatPixels, ofImage, ofShortImage, ofFloatImage, ofTexture, ofTextureData, ofFbo,
             ofFbo::Settings, ofShader, ofNode, ofCamera, ofOrbitCamera, of3dPrimitive, ofBoxPrimitive,
             ofConePrimitive, ofCylinderPrimitive, ofIcoSpherePrimitive, ofPlanePrimitive, ofSpherePrimitive,
             ofLight, ofMaterial, ofModel, of3dGraphics, ofTrueTypeFont, ofTrueTypeFont::Glyph, ofTextOutline,
             ofTextOutlineCommand, ofTimer, ofFpsCounter, ofEvent<int>, ofEventArgs, ofKeyEventArgs,
             ofMouseEventArgs, ofResizeEventArgs, ofTouchEventArgs, ofDragInfo, ofMessage, ofCoreEvents,
             ofBaseApp, ofMainLoop, ofWindowSettings, ofGLWindowSettings, ofGLFWWindowSettings,
             ofAppBaseWindow, ofAppBaseGLWindow, ofBaseRenderer, ofBaseGLRenderer, ofGLRenderer,
             ofGLProgrammableRenderer, ofFilePath, ofBaseLoggerChannel, ofConsoleLoggerChannel, ofSoundBuffer,
             ofSoundStream, ofSoundStreamSettings, ofSoundDevice, ofSoundPlayer, ofSoundSource,
             ofBaseSoundInput, ofBaseSoundOutput>(),
    "a public class is incomplete with ofRuntime.h alone");

} // namespace

// The classes in use without a window: what needs none works, what needs GL says so.
TEST(ofRuntimeHeaderTest, ThePublicClassesWorkWithTheUmbrellaHeaderAlone) {
    ofMesh mesh;
    mesh.addVertex(ofVec3f(0, 0, 0));
    mesh.addVertex(ofVec3f(10, 0, 0));
    mesh.addVertex(ofVec3f(0, 10, 0));
    ofVboMesh vboMesh(mesh);
    EXPECT_EQ(vboMesh.getNumVertices(), 3u);
    // Without a GL context the mesh holds its vertices in memory but has no buffer object, which
    // reads as 0.
    EXPECT_EQ(vboMesh.getBuffer(ofMesh::VERTICES), 0u);

    ofPath path;
    path.rectangle(0, 0, 10, 20);
    EXPECT_EQ(path.getOutline().size(), 1u);
    ofPolyline line;
    line.addVertex(0, 0);
    line.addVertex(30, 40);
    // A 3-4-5 triangle scaled by ten: the square root of 30 * 30 + 40 * 40 is 50.
    EXPECT_FLOAT_EQ(line.getPerimeter(), 50.f);
    ofPixels pixels;
    pixels.allocate(4, 3, 3);
    EXPECT_EQ(pixels.getWidth(), 4);
    EXPECT_EQ(ofRectangle(0, 0, 4, 3).getArea(), 12.f);
    EXPECT_EQ(ofColor(255, 0, 0).r, 255);

    ofNode node;
    node.setPosition(1, 2, 3);
    EXPECT_EQ(node.getPosition(), ofVec3f(1, 2, 3));
    ofCamera camera;
    camera.setPosition(0, 0, 10);
    EXPECT_EQ(camera.getPosition().z, 10.f);
    ofBoxPrimitive box(2, 2, 2);
    EXPECT_GT(box.getMesh().getNumVertices(), 0u);
    ofSpherePrimitive sphere(1, 8);
    EXPECT_GT(sphere.getMesh().getNumVertices(), 0u);

    // Constructing these must work without a GL context; each stays unloaded or unallocated
    // because nothing has been loaded into it or allocated.
    ofShader shader;
    ofFbo canvas;
    ofTexture texture;
    ofTrueTypeFont font;
    ofModel model;
    EXPECT_FALSE(shader.isLoaded());
    EXPECT_FALSE(canvas.isAllocated());
    EXPECT_FALSE(texture.isAllocated());
    EXPECT_FALSE(font.isLoaded());
    EXPECT_TRUE(ofGetGLRenderer() == nullptr);
}

TEST(ofRuntimeHeaderTest, ASketchUsingOnlyTheUmbrellaHeaderRunsItsCallbacks) {
    auto counter = std::make_shared<ErrorCounter>();
    // Kept so the channel can be put back before the first expectation; otherwise later tests in
    // the process would log into this counter.
    const auto previous = ofGetLoggerChannel();
    ofSetLoggerChannel(counter);

    Sketch sketch;
    sketch.setup();
    sketch.draw();
    // The event carries 'a' as its key, and the base class's adapter must hand that on to
    // keyPressed(int), which stores it in lastKey.
    ofKeyEventArgs key(ofKeyEventArgs::Pressed, 'a', 0, 0, 'a');
    static_cast<ofBaseApp&>(sketch).keyPressed(key); // the adapter the main loop binds

    ofSetLoggerChannel(previous);
    EXPECT_EQ(sketch.lastKey, 'a');
    // No window exists in this program: each call reports it instead of drawing.
    ASSERT_FALSE(counter->modules.empty());
    for (const std::string& module : counter->modules) {
        EXPECT_TRUE(module == "ofAppRunner" || module == "ofGraphics") << module;
    }
}
