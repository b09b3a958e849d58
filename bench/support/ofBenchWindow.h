#pragma once

// A window as the renderer and the runner see it, for benches that make their
// own GL context and renderer: a fixed size, no events of its own.

#include <GLFW/glfw3.h>

#include <memory>

#include "ofAppBaseWindow.h"
#include "ofEvents.h"

class ofBenchWindow : public ofAppBaseWindow {
public:
    ofBenchWindow(int width, int height) : width(width), height(height) {}
    void setup(const ofWindowSettings&) override {}
    void update() override {}
    void draw() override {}
    bool getWindowShouldClose() override { return false; }
    void setWindowShouldClose() override {}
    void close() override {}
    ofCoreEvents& events() override { return coreEvents; }
    std::shared_ptr<ofBaseRenderer>& renderer() override { return currentRenderer; }
    ofVec3f getWindowSize() override { return ofVec3f(float(width), float(height), 0.f); }
    ofVec3f getScreenSize() override { return ofVec3f(float(width), float(height), 0.f); }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    // What the main loop polls between frames.
    static void pollEvents() { glfwPollEvents(); }

private:
    int width;
    int height;
    ofCoreEvents coreEvents;
    std::shared_ptr<ofBaseRenderer> currentRenderer;
};
