#include "ofMainLoop.h"

#include <algorithm>
#include <exception>

#include "ofAppGLFWWindow.h"
#include "ofCurrentRenderer.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofFileWatcher.h"
#include "ofFileWriter.h"
#include "ofSoundMixer.h"
#include "ofSignalHandler.h"
#include "ofURLFileLoader.h"

namespace {

const char* const moduleName = "ofMainLoop";

// The GLFW window is the one window class. Registered through addWindow()
// with its concrete type, so that its pollEvents becomes the poll callback.
std::shared_ptr<ofAppBaseWindow> makeDefaultWindow(ofMainLoop& loop) {
    auto window = std::make_shared<ofAppGLFWWindow>();
    loop.addWindow(window);
    return window;
}

// Calls visit(entry) for each entry in address order. Each next entry is looked up
// after the visit, so a visit whose callbacks add or drop windows leaves no dangling
// iterator.
// The visit gets the entry and a copy of its key, which stays valid when the
// visit's callbacks drop the entry.
template <typename Map, typename Visit> void visitInOrder(Map& map, Visit&& visit) {
    for (auto it = map.begin(); it != map.end();) {
        const typename Map::key_type key = it->first;
        visit(it, key);
        it = map.upper_bound(key);
    }
}

template <typename T> struct Identity { using type = T; };

// The method is not deduced: the event's argument type picks the adapter
// among the overloads of its name.
template <typename TArgs>
void bind(ofEvent<TArgs>& event, ofBaseApp* app, typename Identity<void (ofBaseApp::*)(TArgs&)>::type method,
          bool add) {
    event.remove(app, method, OF_EVENT_PRIORITY_APP);
    if (add) {
        event.add(app, method, OF_EVENT_PRIORITY_APP);
    }
}

// Adds (remove then add) or removes the 21 application listeners, in
// binding order.
void bindApp(ofCoreEvents& e, ofBaseApp* app, bool add) {
    bind(e.setup, app, &ofBaseApp::setup, add);
    bind(e.update, app, &ofBaseApp::update, add);
    bind(e.draw, app, &ofBaseApp::draw, add);
    bind(e.exit, app, &ofBaseApp::exit, add);
    bind(e.keyPressed, app, &ofBaseApp::keyPressed, add);
    bind(e.keyReleased, app, &ofBaseApp::keyReleased, add);
    bind(e.mouseMoved, app, &ofBaseApp::mouseMoved, add);
    bind(e.mouseDragged, app, &ofBaseApp::mouseDragged, add);
    bind(e.mousePressed, app, &ofBaseApp::mousePressed, add);
    bind(e.mouseReleased, app, &ofBaseApp::mouseReleased, add);
    bind(e.mouseScrolled, app, &ofBaseApp::mouseScrolled, add);
    bind(e.mouseEntered, app, &ofBaseApp::mouseEntered, add);
    bind(e.mouseExited, app, &ofBaseApp::mouseExited, add);
    bind(e.windowResized, app, &ofBaseApp::windowResized, add);
    bind(e.messageEvent, app, &ofBaseApp::messageReceived, add);
    bind(e.dragEvent, app, &ofBaseApp::dragged, add);
    bind(e.touchCancelled, app, &ofBaseApp::touchCancelled, add);
    bind(e.touchDoubleTap, app, &ofBaseApp::touchDoubleTap, add);
    bind(e.touchDown, app, &ofBaseApp::touchDown, add);
    bind(e.touchMoved, app, &ofBaseApp::touchMoved, add);
    bind(e.touchUp, app, &ofBaseApp::touchUp, add);
}

} // namespace

std::shared_ptr<ofMainLoop>* of::priv::createProcessMainLoop() {
    // A callback for a window that this loop does not hold changes nothing.
    setGLFWWindowCurrentHook([](ofAppBaseWindow* window) { processMainLoop()->setCurrentWindow(window); });
    return new std::shared_ptr<ofMainLoop>(std::make_shared<ofMainLoop>());
}

ofMainLoop::ofMainLoop() = default;

ofMainLoop::~ofMainLoop() {
    // A destructor must not throw: a failing exit listener is reported.
    try {
        exit();
    } catch (const std::exception& e) {
        ofLogError(moduleName) << "~ofMainLoop(): an exit listener threw: " << e.what();
    } catch (...) {
        ofLogError(moduleName) << "~ofMainLoop(): an exit listener threw";
    }
    for (const auto& weak : listenedWindows) {
        if (const auto window = weak.lock()) {
            window->events().keyPressed.remove(this, &ofMainLoop::keyPressed, OF_EVENT_PRIORITY_AFTER_APP);
        }
    }
}

ofAppBaseWindow* of::priv::currentWindowValue = nullptr;

void ofMainLoop::makeWindowCurrent(const std::shared_ptr<ofAppBaseWindow>& window) {
    // Already current (every frame of a single window): the free functions'
    // handle was pointed at it then, and only this function moves it.
    if (currentWindow == window) {
        return;
    }
    currentWindow = window;
    // Only the process's loop speaks for the free functions, as ofGetCurrentRenderer
    // always did. It is never destroyed and holds its current window, so the handle
    // cannot outlive the window it points into.
    if (of::priv::processMainLoop().get() == this) {
        of::priv::setCurrentRendererHandle(window ? &window->renderer() : nullptr);
        of::priv::currentWindowValue = window.get();
    }
}

std::shared_ptr<ofAppBaseWindow> ofMainLoop::createWindow(const ofWindowSettings& settings) {
    std::shared_ptr<ofAppBaseWindow> window = makeDefaultWindow(*this);
    window->setup(settings);
    // A window whose setup failed (it said why) has nothing to draw on: no application is
    // set up or driven on it, and the loop does not poll a window system that is not there.
    if (!window->getWindowContext()) {
        forgetWindow(window);
    }
    return window;
}

void ofMainLoop::forgetWindow(const std::shared_ptr<ofAppBaseWindow>& window) {
    window->events().keyPressed.remove(this, &ofMainLoop::keyPressed, OF_EVENT_PRIORITY_AFTER_APP);
    listenedWindows.erase(std::remove_if(listenedWindows.begin(), listenedWindows.end(),
                                         [&](const std::weak_ptr<ofAppBaseWindow>& weak) {
                                             const auto known = weak.lock();
                                             return !known || known == window;
                                         }),
                          listenedWindows.end());
    windowApps.erase(window);
    if (currentWindow == window) {
        makeWindowCurrent(windowApps.empty() ? nullptr : windowApps.begin()->first);
    }
    if (windowApps.empty()) {
        pollEventsCallback = nullptr;
    }
}

void ofMainLoop::logEmptyWindow(const char* operation) {
    ofLogError(moduleName) << operation << ": empty window handle, ignored";
}

// An application that loses its window stops listening to it: nothing else
// would remove its listeners, and it may be destroyed while they remain.
void ofMainLoop::setApp(const std::shared_ptr<ofAppBaseWindow>& window,
                        const std::shared_ptr<ofBaseApp>& app) {
    std::shared_ptr<ofBaseApp>& bound = windowApps[window];
    if (bound && bound != app) {
        bindApp(window->events(), bound.get(), false);
    }
    bound = app;
}

void ofMainLoop::registerWindow(const std::shared_ptr<ofAppBaseWindow>& window) {
    setApp(window, nullptr);
    makeWindowCurrent(window);
    ofAddListener(window->events().keyPressed, this, &ofMainLoop::keyPressed, OF_EVENT_PRIORITY_AFTER_APP);
    listenedWindows.erase(std::remove_if(listenedWindows.begin(), listenedWindows.end(),
                                         [&](const std::weak_ptr<ofAppBaseWindow>& weak) {
                                             const auto known = weak.lock();
                                             return !known || known == window;
                                         }),
                          listenedWindows.end());
    listenedWindows.push_back(window);
}

void ofMainLoop::run(const std::shared_ptr<ofAppBaseWindow>& window, const std::shared_ptr<ofBaseApp>& app) {
    if (!window) {
        logEmptyWindow("run()");
        return;
    }
    setApp(window, app);
    if (app) {
        bindApp(window->events(), app.get(), true);
    }
    makeWindowCurrent(window);
    window->makeCurrent();
    if (!externalLoop) {
        window->events().notifySetup();
    }
}

void ofMainLoop::run(const std::shared_ptr<ofBaseApp>& app) {
    if (windowApps.empty()) {
        return;
    }
    // Copied: a setup listener may empty the registry the key lives in.
    std::shared_ptr<ofAppBaseWindow> first = windowApps.begin()->first;
    run(first, app);
}

int ofMainLoop::loop() {
    if (externalLoop) {
        externalLoop();
        return exitStatus;
    }
    closeOnPendingSignal();
    while (!closeRequested && !windowApps.empty()) {
        loopOnce();
    }
    exit();
    // A later run (after a new ofInit and window) starts afresh; a request
    // left over from this one would end it before its first pass.
    const int status = exitStatus;
    closeRequested = false;
    exitStatus = 0;
    return status;
}

void ofMainLoop::loopOnce() {
    visitInOrder(windowApps,
                 [this](WindowMap::iterator entry, const std::shared_ptr<ofAppBaseWindow>& window) {
                     if (window->getWindowShouldClose()) {
                         dropWindow(entry);
                     } else {
                         makeWindowCurrent(window);
                         window->makeCurrent();
                         // Pictures loaded in the background reach their images before the sketch's update.
                         of::priv::takeFinishedImageLoads();
                         // And so do the responses of asynchronous URL loads.
                         of::priv::deliverURLResponses();
                         // Files that changed on disk reload with this window's context current.
                         of::priv::pollFileWatches();
                         window->update();
                         drawingWindow = window.get();
                         // Cleared also when a draw listener throws.
                         struct EndDrawing {
                             const ofAppBaseWindow*& slot;
                             ~EndDrawing() { slot = nullptr; }
                         } endDrawing{drawingWindow};
                         window->draw();
                     }
                 });
    if (pollEventsCallback) {
        pollEventsCallback();
    }
    // A signal that arrived during this pass ends the run after it.
    closeOnPendingSignal();
    of::priv::reportFileWriteErrors();
    // Finished voices are freed and what the audio threads counted is logged here.
    ofSoundUpdate();
}

// A signal ends the process's run, with the signal number as its status.
void ofMainLoop::closeOnPendingSignal() {
    if (const int signal = of::priv::takePendingSignal()) {
        of::priv::processMainLoop()->shouldClose(signal);
    }
}

// A window the window system closed: its application stops listening to it
// and it stops being current, so nothing that reaches the window later can
// call into an application released at the end of the run.
void ofMainLoop::dropWindow(WindowMap::iterator entry) {
    const std::shared_ptr<ofAppBaseWindow> window = entry->first;
    if (entry->second) {
        bindApp(window->events(), entry->second.get(), false);
    }
    // Dropped before close() so a throwing close() is not repeated.
    windowApps.erase(entry);
    if (currentWindow == window) {
        makeWindowCurrent(windowApps.empty() ? nullptr : windowApps.begin()->first);
    }
    window->close();
}

std::shared_ptr<ofAppBaseWindow> ofMainLoop::getCurrentWindow() const {
    return currentWindow;
}

void ofMainLoop::setCurrentWindow(ofAppBaseWindow* window) {
    if (currentWindow.get() == window) {
        return;
    }
    for (const auto& entry : windowApps) {
        if (entry.first.get() == window) {
            makeWindowCurrent(entry.first);
            return;
        }
    }
}

ofCoreEvents& ofMainLoop::events() {
    if (!currentWindow) {
        // Listeners added here are kept but never called by any window.
        static ofCoreEvents noWindowEvents;
        ofLogError(moduleName) << "events(): no window exists yet, returning an idle event set";
        return noWindowEvents;
    }
    return currentWindow->events();
}

void ofMainLoop::shouldClose(int status) {
    // Set first: the run still ends if a window's exit listener throws.
    closeRequested = true;
    exitStatus = status;
    // Asked again from a window's exit listener: the windows are being told
    // already, and telling them again would fire their exit events forever.
    if (closing) {
        return;
    }
    closing = true;
    struct EndClosing {
        bool& flag;
        ~EndClosing() { flag = false; }
    } endClosing{closing};
    // A throwing exit listener does not keep the later windows open; the
    // first exception goes on once every window has been told.
    std::exception_ptr failure;
    visitInOrder(windowApps, [&failure](WindowMap::iterator, const std::shared_ptr<ofAppBaseWindow>& window) {
        try {
            window->setWindowShouldClose();
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void ofMainLoop::exit() {
    for (const auto& entry : windowApps) {
        if (entry.first && entry.second) {
            bindApp(entry.first->events(), entry.second.get(), false);
        }
    }
    // Emptied even when an exit listener throws.
    struct ClearOnExit {
        WindowMap& map;
        ~ClearOnExit() { map.clear(); }
    } clear{windowApps};
    // An attended exit event ends only its own notification.
    try {
        exitEvent.notify(this);
    } catch (const ofEventAttendedException&) {
    }
}

void ofMainLoop::keyPressed(ofKeyEventArgs& key) {
    if (key.key == OF_KEY_ESCAPE && escapeQuitsLoop) {
        shouldClose(0);
    }
}

// The process's loop is the one whose Escape the runner's free functions speak of.
void ofSetEscapeQuitsApp(bool quits) {
    of::priv::processMainLoop()->escapeQuitsLoop = quits;
}
