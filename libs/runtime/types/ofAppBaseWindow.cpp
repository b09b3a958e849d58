/*
 * Routes the generic window setup to the OpenGL one and holds the do-nothing window operations.
 */
#include "ofAppBaseWindow.h"

void ofAppBaseGLWindow::setup(const ofWindowSettings& settings) {
    if (const auto* gl = dynamic_cast<const ofGLWindowSettings*>(&settings)) {
        // The derived static type selects the GL overload; passing `settings` itself would call
        // this function again without end.
        setup(*gl);
    } else {
        setup(ofGLWindowSettings(settings));
    }
}

// Empty defaults: a subclass overrides what it needs.
void ofAppBaseWindow::setWindowPosition(int, int) {}
void ofAppBaseWindow::setWindowShape(int, int) {}
void ofAppBaseWindow::setOrientation(ofOrientation) {}
void ofAppBaseWindow::setWindowTitle(std::string) {}
void ofAppBaseWindow::setFullscreen(bool) {}
void ofAppBaseWindow::setVerticalSync(bool) {}
void ofAppBaseWindow::setClipboardString(const std::string&) {}
