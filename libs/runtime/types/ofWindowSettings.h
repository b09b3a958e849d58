#pragma once

#include <memory>

#include "ofVec2f.h"
#include "ofWindowConstants.h"

class ofAppBaseWindow;

// Plain value records: a window copies them. The most derived kind survives
// the setup chain because each conversion looks at the dynamic type.
class ofWindowSettings {
public:
    ofWindowSettings() = default;
    ofWindowSettings(const ofWindowSettings&) = default;
    ofWindowSettings& operator=(const ofWindowSettings&) = default;
    virtual ~ofWindowSettings() = default;

    int width = 1024;
    int height = 768;
    ofWindowMode windowMode = OF_WINDOW;
    ofVec2f position{0.f, 0.f}; // desktop pixels
    bool hasPosition = false;
};

class ofGLWindowSettings : public ofWindowSettings {
public:
    ofGLWindowSettings() = default;
    ofGLWindowSettings(const ofGLWindowSettings&) = default;
    ofGLWindowSettings& operator=(const ofGLWindowSettings&) = default;

    // Keeps the GL fields when `settings` is really a GL settings record.
    ofGLWindowSettings(const ofWindowSettings& settings) : ofWindowSettings(settings) {
        if (const auto* gl = dynamic_cast<const ofGLWindowSettings*>(&settings)) {
            *this = *gl;
        }
    }

    // 3.2 and later get the programmable back end on a core profile, 2.x the fixed one.
    void setGLVersion(int major, int minor) {
        glVersionMajor = major;
        glVersionMinor = minor;
    }
    int glVersionMajor = 2;
    int glVersionMinor = 1;
    // The renderer starts with batched drawing on (ofEnableBatching).
    bool batching = false;
};

class ofGLFWWindowSettings : public ofGLWindowSettings {
public:
    ofGLFWWindowSettings() = default;
    ofGLFWWindowSettings(const ofGLFWWindowSettings&) = default;
    ofGLFWWindowSettings& operator=(const ofGLFWWindowSettings&) = default;

    // Copies the generic and GL fields; the GLFW fields take their defaults.
    // A window that may be handed a GLFW record tests the dynamic type first.
    ofGLFWWindowSettings(const ofGLWindowSettings& settings) : ofGLWindowSettings(settings) {}

    int numSamples = 4;
    bool doubleBuffering = true;
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 0;
    bool stereo = false;
    bool visible = true;
    bool iconified = false;
    bool decorated = true;
    bool resizable = true;
    int monitor = 0;
    bool multiMonitorFullScreen = false;
    std::shared_ptr<ofAppBaseWindow> shareContextWith;
};
