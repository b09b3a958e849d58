#include "ofApp.h"
#include "ofRuntime.h"

int main() {
#ifdef SKETCH_DATA_PATH
    // The photo is made into the build's bin/data/ (see CMakeLists.txt).
    ofSetDataPathRoot(SKETCH_DATA_PATH);
#endif
    ofSetupOpenGL(640, 480, OF_WINDOW);
    ofRunApp(new ofApp());
    // 0 after every normal end, non-zero when no window could be opened.
    return ofGetMainExitCode();
}
