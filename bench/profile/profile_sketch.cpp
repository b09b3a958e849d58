// The triangle sketch as ofRunApp drives it (ofSetupOpenGL, the main loop's
// run and one loopOnce per frame), for scripts/profile-frame. The pointer is
// pinned to the window's centre, as in profile_raw. "--gl 3.3" opens the
// programmable back end instead of the fixed one.
//   profile_sketch [--gl MAJOR.MINOR] [--frames N] [--warmup N]
#include <memory>

#include "ofApp.h"
#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofMainLoop.h"
#include "ofProfileFrames.h"
#include "ofWindowSettings.h"

int main(int argc, char** argv) {
    const ofProfileOptions options = ofParseProfileOptions(argc, argv);
    ofGLWindowSettings settings;
    settings.width = 1024;
    settings.height = 768;
    ofGLVersionFromArguments(argc, argv, settings);
    ofCreateWindow(settings);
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
