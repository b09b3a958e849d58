#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofRendererCollection.h"
#include "ofTestLogChannel.h"

namespace {

// Records the calls the front end makes, as text.
class ofRecordingRenderer : public ofRendererCollection {
public:
    void background(int r, int g, int b, int a) override { record("background", {r, g, b, a}); }
    void setColor(int r, int g, int b, int a) override { record("setColor", {r, g, b, a}); }
    void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3) const override {
        record("drawTriangle", {x1, y1, z1, x2, y2, z2, x3, y3, z3});
    }

    mutable std::vector<std::string> calls;

private:
    template <typename T> void record(const char* name, std::initializer_list<T> args) const {
        std::ostringstream text;
        text << name << "(";
        const char* separator = "";
        for (T value : args) {
            text << separator << value;
            separator = ", ";
        }
        calls.push_back(text.str() + ")");
    }
};

class ofGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<ofTestWindow>(1024, 768);
        recorder = std::make_shared<ofRecordingRenderer>();
        window->renderer() = recorder;
        ofMakeCurrentTestWindow(window);
    }

    std::shared_ptr<ofTestWindow> window;
    std::shared_ptr<ofRecordingRenderer> recorder;
};

} // namespace

TEST_F(ofGraphicsTest, CallsAreWidenedToTheRendererOperations) {
    ofBackground(128, 64);
    ofBackground(0);
    ofSetColor(255, 127, 0, 20);
    ofSetColor(1, 2, 3);
    ofDrawTriangle(0, 0, 100.5f, 0, 0, -100);
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"background(128, 128, 128, 64)", "background(0, 0, 0, 255)",
                                        "setColor(255, 127, 0, 20)", "setColor(1, 2, 3, 255)",
                                        "drawTriangle(0, 0, 0, 100.5, 0, 0, 0, -100, 0)"}));
}

TEST_F(ofGraphicsTest, ValuesAreNeitherClampedNorConverted) {
    ofSetColor(-5, 300, 1000, -1);
    ofBackground(999, -7);
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"setColor(-5, 300, 1000, -1)", "background(999, 999, 999, -7)"}));
}

TEST_F(ofGraphicsTest, EachCallReachesTheRendererOfTheCurrentWindow) {
    auto other = std::make_shared<ofTestWindow>(640, 480);
    auto otherRecorder = std::make_shared<ofRecordingRenderer>();
    other->renderer() = otherRecorder;

    ofSetColor(1, 1, 1, 1);
    ofMakeCurrentTestWindow(other);
    ofSetColor(2, 2, 2, 2);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"setColor(1, 1, 1, 1)"});
    EXPECT_EQ(otherRecorder->calls, std::vector<std::string>{"setColor(2, 2, 2, 2)"});
}

TEST_F(ofGraphicsTest, WindowWithoutRendererLogsAndDrawsNothing) {
    window->renderer().reset();
    ofTestLogCapture log;
    ofBackground(0, 255);
    ofSetColor(1, 2, 3, 4);
    ofDrawTriangle(0, 0, 1, 0, 0, 1);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[ error ] ofGraphics: ofBackground(): no current renderer, nothing drawn",
                  "[ error ] ofGraphics: ofSetColor(): no current renderer, nothing drawn",
                  "[ error ] ofGraphics: ofDrawTriangle(): no current renderer, nothing drawn"}));
    EXPECT_TRUE(recorder->calls.empty());
}
