#pragma once

// The GLFW-backed window: opens the native window and its OpenGL context,
// creates the renderer that draws into it, and turns GLFW's callbacks into
// notifications of its own core events.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofEvents.h"
#include "ofWindowSettings.h"

struct GLFWwindow;
struct GLFWcursor;
class ofBaseRenderer;

class ofAppGLFWWindow : public ofAppBaseGLWindow {
public:
    ofAppGLFWWindow();
    ~ofAppGLFWWindow() override;

    using ofAppBaseGLWindow::setup;
    void setup(const ofGLWindowSettings& settings) override;
    void setup(const ofGLFWWindowSettings& settings);

    void update() override;
    void draw() override;
    bool getWindowShouldClose() override;
    void setWindowShouldClose() override;
    void close() override;
    ofCoreEvents& events() override;
    std::shared_ptr<ofBaseRenderer>& renderer() override;

    void hideCursor() override;
    void showCursor() override;
    void setMouseCursor(ofMouseCursor shape) override;

    // Framebuffer pixels; GLFW works in screen coordinates.
    void setWindowPosition(int x, int y) override;
    void setWindowShape(int w, int h) override;
    ofVec3f getWindowPosition() override;
    ofVec3f getWindowSize() override;
    ofVec3f getScreenSize() override;

    void setOrientation(ofOrientation orientation) override;
    ofOrientation getOrientation() override;

    int getWidth() override;
    int getHeight() override;

    void setWindowTitle(std::string title) override;

    ofWindowMode getWindowMode() override;
    void setFullscreen(bool fullscreen) override;
    void toggleFullscreen() override;

    void enableSetupScreen() override;
    void disableSetupScreen() override;

    void setVerticalSync(bool enabled) override;

    void setClipboardString(const std::string& text) override;
    std::string getClipboardString() override;

    void makeCurrent() override;

    void* getWindowContext() override;
    // No Cocoa objects on this platform: both return null.
    void* getNSGLContext() override;
    void* getCocoaWindow() override;

    int getCurrentMonitor();
    // Framebuffer pixels per screen coordinate: 2 on a doubled display, 1.5 on one scaled by
    // half as much again. Everything the window reports is in framebuffer pixels.
    float getPixelScale() const { return pixelScale; }
    // The desktop's wish for larger drawing (GLFW's content scale), followed as it changes.
    float getContentScale() override { return contentScale; }
    // The window's size in the window system's screen coordinates, and in framebuffer
    // pixels; neither is oriented.
    ofVec3f getLogicalSize() const;
    ofVec3f getFramebufferSize() const;
    // What a change of display does: takes the new scales, refreshes the known size and
    // reports the framebuffer's new size as a resize. The content-scale callback calls it
    // with what it measured; tests call it to stand in for a scaled display.
    void applyScales(float newPixelScale, float newContentScale);
    // Pixels the GL implementation can draw in each direction; 0 while unknown.
    int getMaxDrawableSize() const { return maxDrawableSize; }

    static void pollEvents();

private:
    // The steps of setup; those answering bool stop it on false.
    void applyWindowHints();
    bool createRenderer();
    bool createNativeWindow();
    void coverMonitor();
    void measureWindow();
    // knownSize after a change of size, scale, orientation or mode.
    void updateKnownSize();
    void registerCallbacks();
    // Whether the framebuffer is one the GL implementation can draw.
    bool isDrawable();

    // Input translation (ofAppGLFWWindowInput.cpp).
    static ofAppGLFWWindow* setCurrent(GLFWwindow* windowP);
    static void error_cb(int errorCode, const char* errorDescription);
    static void mouse_cb(GLFWwindow* windowP, int button, int action, int mods);
    static void motion_cb(GLFWwindow* windowP, double x, double y);
    static void entry_cb(GLFWwindow* windowP, int entered);
    static void keyboard_cb(GLFWwindow* windowP, int key, int scancode, unsigned int codepoint, int action,
                            int mods);
    static void resize_cb(GLFWwindow* windowP, int w, int h);
    static void exit_cb(GLFWwindow* windowP);
    static void scroll_cb(GLFWwindow* windowP, double x, double y);
    static void drop_cb(GLFWwindow* windowP, int numFiles, const char** dropString);
    static void content_scale_cb(GLFWwindow* windowP, float xScale, float yScale);

    // GLFW's key callback carries no character; this one derives it and
    // forwards to keyboard_cb.
    static void key_cb(GLFWwindow* windowP, int key, int scancode, int action, int mods);
    static void focus_cb(GLFWwindow* windowP, int focused);
    static void iconify_cb(GLFWwindow* windowP, int iconified);
    // The button a press of GLFW button `button` reports.
    static int reportedButton(int button, const ofCoreEvents& events);
    void releaseHeldInput();

    // What a physical key's press reported.
    struct HeldKey {
        int scancode;
        int key;
        int keycode;
        unsigned int codepoint;
    };
    // The held key of `scancode`, or null.
    const HeldKey* findHeldKey(int scancode) const;

    ofCoreEvents coreEvents;
    std::shared_ptr<ofBaseRenderer> currentRenderer;
    ofGLFWWindowSettings settings;

    ofWindowMode currentWindowMode = OF_WINDOW;
    bool setupScreenEnabled = true;

    // Screen coordinates.
    int windowWidth = 0;
    int windowHeight = 0;

    int lastButton = 0;
    // Held keys by scancode, held buttons by GLFW number with what they reported;
    // the pointer drags while any button is held.
    // Few at a time, in the order of their scancodes; a flat list takes
    // them without an allocation per key press.
    std::vector<HeldKey> heldKeys;
    std::map<int, int> heldButtons;
    int framesSinceResize = 0;
    // Pixels the GL implementation can draw in each direction (0: unknown),
    // and whether the framebuffer is larger now.
    int maxDrawableSize = 0;
    bool tooLargeToDraw = false;
    bool needsShowing = true;

    GLFWwindow* windowHandle = nullptr;

    // Framebuffer pixels per screen coordinate, and the desktop's content scale.
    float pixelScale = 1.f;
    float contentScale = 1.f;
    // Screen coordinates to pixels and back: exact for whole scales (a product, an
    // integer division), rounded for fractional ones.
    int toPixels(double screen) const;
    int toScreen(int pixels) const;
    // From one measure: a ratio within a thousandth of a whole number is that number (sizes
    // are whole pixels), and it is never below 1.
    static float measuredPixelScale(int framebufferWidth, int windowWidth);
    // The shapes setMouseCursor made, by ofMouseCursor; destroyed with the window.
    std::array<GLFWcursor*, 8> cursors{};
    ofOrientation orientation = OF_ORIENTATION_DEFAULT;
};

namespace of {
namespace priv {

// Every window-system callback first hands its window to this hook, then makes the
// window's context current and reports its events. The main loop installs a hook that
// makes the window the current one of the process's loop; without one, only the
// context is made current.
void setGLFWWindowCurrentHook(void (*hook)(ofAppBaseWindow* window));

} // namespace priv
} // namespace of
