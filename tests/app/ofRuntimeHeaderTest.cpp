// The umbrella header comes first and alone: this file checks that it
// compiles on its own and gives a sketch everything it uses.
#include "ofRuntime.h"

#include <gtest/gtest.h>

namespace {

// Counts error entries by module.
class ErrorCounter : public ofBaseLoggerChannel {
public:
    void log(ofLogLevel level, const std::string& module, const std::string&) override {
        if (level == OF_LOG_ERROR) {
            modules.push_back(module);
        }
    }
    void log(ofLogLevel level, const std::string& module, const char*, ...) override {
        log(level, module, std::string());
    }
    void log(ofLogLevel level, const std::string& module, const char*, va_list) override {
        log(level, module, std::string());
    }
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
        ofTranslate(ofGetWidth() / 2.f, ofGetHeight() / 2.f);
        ofRotate(ofGetElapsedTimef() * 10.f);
        ofPushStyle();
        ofNoFill();
        ofSetLineWidth(2);
        ofSetColor(ofColor(255, 127, 0), 128);
        ofDrawCircle(ofVec3f(float(ofGetMouseX()), float(ofGetMouseY()), 0), 50);
        ofPopStyle();
        ofDrawRectangle(ofRectangle(0, 0, ofRandom(10, 20), 10));
        ofPopMatrix();
    }
    void keyPressed(int key) override { lastKey = key; }
    int lastKey = 0;
};

} // namespace

TEST(ofRuntimeHeaderTest, ASketchUsingOnlyTheUmbrellaHeaderRunsItsCallbacks) {
    auto counter = std::make_shared<ErrorCounter>();
    const auto previous = ofGetLoggerChannel();
    ofSetLoggerChannel(counter);

    Sketch sketch;
    sketch.setup();
    sketch.draw();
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
