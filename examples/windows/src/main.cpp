#include "ofApp.h"
#include "ofRuntime.h"

// Two windows side by side, each with an app of its own; the run ends when both are closed or
// on Escape in either.
int main(int argc, char* argv[]) {
    ofInit();
    const auto loop = ofGetMainLoop();

    ofGLFWWindowSettings settings;
    settings.width = 400;
    settings.height = 300;
    settings.hasPosition = true;
    settings.position = ofVec2f(40, 40);
    // "--gl 3.3" runs it on the programmable back end.
    ofGLVersionFromArguments(argc, argv, settings);
    const auto left = loop->createWindow(settings);
    settings.position = ofVec2f(480, 40);
    const auto right = loop->createWindow(settings);
    if (!left || !left->getWindowContext() || !right || !right->getWindowContext()) {
        ofLogError("windows") << "could not open both windows";
        return 1;
    }

    loop->run(left, std::make_shared<ofApp>("left", ofColor(120, 30, 30), ofColor(255, 200, 60)));
    loop->run(right, std::make_shared<ofApp>("right", ofColor(30, 40, 120), ofColor(90, 230, 160)));
    loop->loop();
    return 0;
}
