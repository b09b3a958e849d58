// The browser drives the frames: one pass per animation frame, and closing the page
// ends the run as closing a window does, with the exit event.
#include <emscripten.h>

#include "ofMainLoop.h"
#include "ofAppPlatform.h"

namespace {

bool (*framePass)() = nullptr;

void runPass() {
    if (framePass && !framePass()) {
        framePass = nullptr;
        emscripten_cancel_main_loop();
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
    emscripten_set_main_loop(runPass, 0, 0);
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
