#pragma once

#include <memory>
#include <string>

#include "ofVec3f.h"
#include "ofWindowSettings.h"

class ofBaseRenderer;
class ofCoreEvents;

// Abstract window: the runtime holds windows only through this interface.
// Operations other than setup, update, draw, the close flag, close, events
// and renderer have empty defaults so a window implements what it supports.
class ofAppBaseWindow {
public:
    ofAppBaseWindow() = default;
    ofAppBaseWindow(const ofAppBaseWindow&) = delete;
    ofAppBaseWindow& operator=(const ofAppBaseWindow&) = delete;
    virtual ~ofAppBaseWindow() = default;

    virtual void setup(const ofWindowSettings& settings) = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
    virtual bool getWindowShouldClose() = 0;
    virtual void setWindowShouldClose() = 0;
    virtual void close() = 0;
    virtual ofCoreEvents& events() = 0;
    virtual std::shared_ptr<ofBaseRenderer>& renderer() = 0;

    virtual void hideCursor() {}
    virtual void showCursor() {}
    virtual void setMouseCursor(ofMouseCursor) {}

    // How much larger than usual the desktop wants things drawn (1.5 on a 144 dpi screen);
    // the panel scales its widgets and text by it.
    virtual float getContentScale() { return 1.f; }

    // Positions and sizes are framebuffer pixels.
    virtual void setWindowPosition(int x, int y);
    virtual void setWindowShape(int w, int h);
    virtual ofVec3f getWindowPosition() { return ofVec3f(0.f, 0.f, 0.f); }
    virtual ofVec3f getWindowSize() { return ofVec3f(0.f, 0.f, 0.f); }
    virtual ofVec3f getScreenSize() { return ofVec3f(0.f, 0.f, 0.f); }

    virtual void setOrientation(ofOrientation orientation);
    virtual ofOrientation getOrientation() { return OF_ORIENTATION_DEFAULT; }
    // When false the matrix stack rotates the projection itself.
    virtual bool doesHWOrientation() { return false; }

    virtual int getWidth() { return 0; }
    virtual int getHeight() { return 0; }

    // What getWidth() and getHeight() answer, for a window that keeps it up
    // to date after every change so ofGetWidth/ofGetHeight read it without a
    // call; a window that leaves `known` false is asked each time.
    struct ofKnownSize {
        int width = 0;
        int height = 0;
        bool known = false;
    };
    const ofKnownSize& getKnownSize() const { return knownSize; }

    virtual void setWindowTitle(std::string title);

    virtual ofWindowMode getWindowMode() { return OF_WINDOW; }
    virtual void setFullscreen(bool fullscreen);
    virtual void toggleFullscreen() {}

    virtual void enableSetupScreen() {}
    virtual void disableSetupScreen() {}

    virtual void setVerticalSync(bool enabled);

    virtual void setClipboardString(const std::string& text);
    virtual std::string getClipboardString() { return std::string(); }

    virtual void makeCurrent() {}

    // Native handles; null where the platform has no such object.
    virtual void* getWindowContext() { return nullptr; }
    virtual void* getNSGLContext() { return nullptr; }
    virtual void* getCocoaWindow() { return nullptr; }

protected:
    ofKnownSize knownSize;
};

// A window with an OpenGL context. The generic setup recovers the most
// derived settings kind and forwards to the GL setup.
class ofAppBaseGLWindow : public ofAppBaseWindow {
public:
    ~ofAppBaseGLWindow() override = default;

    void setup(const ofWindowSettings& settings) override;
    virtual void setup(const ofGLWindowSettings& settings) = 0;
};
