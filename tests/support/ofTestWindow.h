#pragma once

// A window without a display: counts what the main loop asks of it, keeps a
// close flag, fires its events as the real window does, and reports the size
// (and orientation behaviour) a test gives it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofEvents.h"

class ofTestWindow : public ofAppBaseWindow {
public:
    explicit ofTestWindow(std::string name = "w", int width = 1024, int height = 768)
        : name(std::move(name)), width(width), height(height) {}
    ofTestWindow(int width, int height) : ofTestWindow("w", width, height) {}

    void setup(const ofWindowSettings& settings) override {
        ++setups;
        width = settings.width;
        height = settings.height;
    }
    void update() override {
        ++updates;
        trace().push_back(name + ".update");
        coreEvents.notifyUpdate();
    }
    void draw() override {
        ++draws;
        trace().push_back(name + ".draw");
        coreEvents.notifyDraw();
    }
    bool getWindowShouldClose() override { return shouldClose; }
    // Like the real window: raise the flag and fire the exit event.
    void setWindowShouldClose() override {
        shouldClose = true;
        coreEvents.notifyExit();
    }
    void close() override {
        ++closes;
        trace().push_back(name + ".close");
        coreEvents.disable();
    }
    ofCoreEvents& events() override { return coreEvents; }
    std::shared_ptr<ofBaseRenderer>& renderer() override { return rendererHandle; }
    void makeCurrent() override { ++makeCurrents; }
    ofVec3f getWindowSize() override { return ofVec3f(float(width), float(height), 0.f); }
    ofVec3f getScreenSize() override { return ofVec3f(float(width), float(height), 0.f); }
    // The oriented size, as a real window gives it.
    int getWidth() override { return swapped ? height : width; }
    int getHeight() override { return swapped ? width : height; }
    bool doesHWOrientation() override { return hardwareOrientation; }
    float getContentScale() override { return contentScale; }
    void setMouseCursor(ofMouseCursor shape) override { cursor = shape; }

    void resize(int newWidth, int newHeight) {
        width = newWidth;
        height = newHeight;
    }

    // Installed by addWindow as the loop's poll callback.
    static void pollEvents() {
        ++polls();
        trace().push_back("poll");
        if (onPoll()) {
            onPoll()();
        }
    }

    static int& polls() {
        static int count = 0;
        return count;
    }
    static std::function<void()>& onPoll() {
        static std::function<void()> hook;
        return hook;
    }
    static std::vector<std::string>& trace() {
        static std::vector<std::string> calls;
        return calls;
    }
    static void resetStatics() {
        polls() = 0;
        onPoll() = nullptr;
        trace().clear();
    }

    std::string name;
    int width;
    int height;
    bool shouldClose = false;
    bool swapped = false;
    bool hardwareOrientation = false;
    float contentScale = 1.f;
    ofMouseCursor cursor = OF_MOUSE_CURSOR_ARROW;
    int setups = 0;
    int updates = 0;
    int draws = 0;
    int closes = 0;
    int makeCurrents = 0;

private:
    ofCoreEvents coreEvents;
    std::shared_ptr<ofBaseRenderer> rendererHandle;
};
