#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofBaseApp.h"
#include "ofEvents.h"

// Owns the windows of the process and drives every frame: for each window in
// address order, close and drop it if asked, else make it current, update it
// and draw it; then poll the window system once.
class ofMainLoop {
public:
    ofMainLoop();
    ofMainLoop(const ofMainLoop&) = delete;
    ofMainLoop& operator=(const ofMainLoop&) = delete;
    virtual ~ofMainLoop();

    // Makes the GLFW window, registers it and opens it; one that fails to open is not kept.
    std::shared_ptr<ofAppBaseWindow> createWindow(const ofWindowSettings& settings);

    // Registers a window without an application; it becomes current. The
    // window class's static pollEvents becomes the loop's poll callback.
    template <typename Window> void addWindow(const std::shared_ptr<Window>& window) {
        if (!window) {
            logEmptyWindow("addWindow()");
            return;
        }
        pollEventsCallback = &Window::pollEvents;
        registerWindow(window);
    }

    void run(const std::shared_ptr<ofAppBaseWindow>& window, const std::shared_ptr<ofBaseApp>& app);
    // Binds the application to the window with the lowest address.
    void run(const std::shared_ptr<ofBaseApp>& app);

    int loop();
    void loopOnce();

    std::shared_ptr<ofAppBaseWindow> getCurrentWindow() const;
    // The same window without a copy of its handle, for a caller that keeps it
    // no longer than a call that cannot drop it (a size query).
    ofAppBaseWindow* getCurrentWindowPointer() const { return currentWindow.get(); }
    void setCurrentWindow(ofAppBaseWindow* window);
    // Whether this loop is inside the window's draw (the frame is being drawn now).
    bool isDrawing(const ofAppBaseWindow* window) const { return window && drawingWindow == window; }
    // Before any window exists: logs an error and answers an idle event set.
    ofCoreEvents& events();

    // Asks every window to close; the loop ends after the current pass.
    void shouldClose(int status);
    void exit();

    ofEvent<void> exitEvent;
    // When true, Escape ends the run.
    bool escapeQuitsLoop = true;

private:
    using WindowMap = std::map<std::shared_ptr<ofAppBaseWindow>, std::shared_ptr<ofBaseApp>>;

    void setApp(const std::shared_ptr<ofAppBaseWindow>& window, const std::shared_ptr<ofBaseApp>& app);
    void registerWindow(const std::shared_ptr<ofAppBaseWindow>& window);
    // Every change of the current window goes through here, so the front end's
    // renderer handle always belongs to the current window.
    void makeWindowCurrent(const std::shared_ptr<ofAppBaseWindow>& window);
    void dropWindow(WindowMap::iterator entry);
    // Unregisters a window that never opened.
    void forgetWindow(const std::shared_ptr<ofAppBaseWindow>& window);
    void closeOnPendingSignal();
    void keyPressed(ofKeyEventArgs& key);
    static void logEmptyWindow(const char* operation);

    // std::map over shared_ptr orders by the address of the window object.
    WindowMap windowApps;
    bool closeRequested = false;
    std::shared_ptr<ofAppBaseWindow> currentWindow;
    const ofAppBaseWindow* drawingWindow = nullptr;
    int exitStatus = 0;
    // A loop that would replace the built-in one; no window class here installs one.
    void (*externalLoop)() = nullptr;
    void (*pollEventsCallback)() = nullptr;
    // Windows that carry the Escape listener; a window may outlive the loop.
    std::vector<std::weak_ptr<ofAppBaseWindow>> listenedWindows;
    // Set while shouldClose tells the windows, whose exit listeners may ask again.
    bool closing = false;
};

// Sets the process's loop's escapeQuitsLoop; declared with the runner's accessors in
// ofAppRunner.h too.
void ofSetEscapeQuitsApp(bool quits);

namespace of {
namespace priv {

// Makes the process's main loop; processMainLoop calls it once.
std::shared_ptr<ofMainLoop>* createProcessMainLoop();

// The process's main loop, created on first use and never destroyed (it outlives
// static destruction); ofGetMainLoop hands it out. Only this loop points the front end
// at its current window's renderer, and window-system callbacks make their window
// current in it. Inline, with the creation out of line: the size queries start here.
inline const std::shared_ptr<ofMainLoop>& processMainLoop() {
    static std::shared_ptr<ofMainLoop>* const handle = createProcessMainLoop();
    return *handle;
}

// The process's main loop's current window, or null: what the size queries
// read without reaching the loop. Kept by makeWindowCurrent; the loop holds
// the window while it is current.
extern ofAppBaseWindow* currentWindowValue;

} // namespace priv
} // namespace of
