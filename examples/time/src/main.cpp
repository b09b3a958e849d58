#include "ofApp.h"
#include "ofRuntime.h"

int main() {
    ofSetupOpenGL(640, 480, OF_WINDOW);
    ofRunApp(new ofApp());
    // 0 after every normal end, non-zero when no window could be opened.
    return ofGetMainExitCode();
}
