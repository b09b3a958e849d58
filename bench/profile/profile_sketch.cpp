// The triangle sketch as ofRunApp drives it (ofSetupOpenGL, the main loop's
// run and one loopOnce per frame), for scripts/profile-frame. The pointer is
// pinned to the window's centre, as in profile_raw.
#include <memory>

#include "ofApp.h"
#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofMainLoop.h"
#include "ofProfileFrames.h"

int main(int argc, char** argv) {
    const ofProfileOptions options = ofParseProfileOptions(argc, argv);
    ofSetupOpenGL(1024, 768, OF_WINDOW);
    auto loop = ofGetMainLoop();
    auto window = loop->getCurrentWindow();
    if (!window || !window->getWindowContext()) {
        std::fprintf(stderr, "profile_sketch: could not open a window\n");
        return 1;
    }
    auto app = std::make_shared<ofApp>();
    loop->run(app);
    app->mouseX = 512;
    app->mouseY = 384;
    ofRunProfiledFrames(options, [&] { loop->loopOnce(); });
    return 0;
}
