#include "ofApp.h"
#include "ofAppRunner.h"

int main() {
    ofSetupOpenGL(1024, 768, OF_WINDOW);
    // Zero-filled before construction: the triangles are all 0 until setup.
    ofRunApp(new ofApp());
    // 0 after every normal end, non-zero when no window could be opened.
    return ofGetMainExitCode();
}
