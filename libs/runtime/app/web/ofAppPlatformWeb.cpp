// The browser drives the frames: one pass per animation frame, and closing the page
// ends the run as closing a window does, with the exit event.
#include <emscripten.h>

#include <algorithm>

#include "ofMainLoop.h"
#include "ofAppPlatform.h"

namespace {

bool (*framePass)() = nullptr;
double lastFrameSeconds = -1.0;
// Seconds between the page's animation frames, smoothed; the display's rate at first.
double frameInterval = 1.0 / 60.0;

double nowSeconds() {
    unsigned long long seconds = 0;
    unsigned long long nanos = 0;
    ofGetMonotonicTime(seconds, nanos);
    return static_cast<double>(seconds) + static_cast<double>(nanos) * 1e-9;
}

// A window paced by ofSetFrameRate draws in the animation frame nearest each of its
// ticks and skips the others, so its rate follows the target on average; the timer's
// wait, which would sleep on the desktop, then finds its tick come (utils/web/).
bool pacedTickHasCome() {
    const double now = nowSeconds();
    if (lastFrameSeconds >= 0.0) {
        // A hidden page gets no frames for a while: that gap says nothing of the display.
        const double gap = std::min(now - lastFrameSeconds, 0.1);
        frameInterval += (gap - frameInterval) * 0.1;
    }
    lastFrameSeconds = now;
    ofAppBaseWindow* window = of::priv::processMainLoop()->getCurrentWindowPointer();
    if (!window || !window->events().frameRateSet) {
        return true;
    }
    const ofTimer& timer = window->events().timer;
    const double tick = static_cast<double>(timer.getNextWakeSeconds()) +
                        static_cast<double>(timer.getNextWakeNanos()) * 1e-9;
    return now + frameInterval / 2.0 >= tick;
}

void runPass() {
    if (framePass && !framePass()) {
        framePass = nullptr;
        emscripten_cancel_main_loop();
    }
}

void animationFrame() {
    if (pacedTickHasCome()) {
        runPass();
    }
}

// clang-format off
EM_JS(void, listenForPageClose, (), {
    if (typeof window === 'undefined') return;
    window.addEventListener('pagehide', function() { Module['_ofWebPageClosed'](); }, {once: true});
});
// clang-format on

} // namespace

// Called by the page as it goes away: no frame comes after this one.
extern "C" EMSCRIPTEN_KEEPALIVE void ofWebPageClosed() {
    if (!framePass) {
        return;
    }
    of::priv::processMainLoop()->shouldClose(0);
    runPass();
}

bool of::priv::runFramesFromPlatform(bool (*pass)()) {
    framePass = pass;
    listenForPageClose();
    // 0 frames per second: the page's animation frames; 0: return into the page.
    emscripten_set_main_loop(animationFrame, 0, 0);
    return true;
}

// The page asks for another window size (sketchResize in the page template).
extern "C" EMSCRIPTEN_KEEPALIVE void ofWebSetWindowShape(int width, int height) {
    if (ofAppBaseWindow* window = of::priv::processMainLoop()->getCurrentWindowPointer()) {
        window->setWindowShape(width, height);
    }
}

void of::priv::platformGLVersion(int& major, int& minor) {
    major = 3;
    minor = 3;
}
