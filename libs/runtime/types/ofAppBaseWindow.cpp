#include "ofAppBaseWindow.h"

void ofAppBaseGLWindow::setup(const ofWindowSettings& settings) {
    if (const auto* gl = dynamic_cast<const ofGLWindowSettings*>(&settings)) {
        setup(*gl);
    } else {
        setup(ofGLWindowSettings(settings));
    }
}
