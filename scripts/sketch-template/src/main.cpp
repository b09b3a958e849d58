#include "ofApp.h"
#include "ofRuntime.h"

int main() {
#ifdef SKETCH_DATA_PATH
    // Resources live in the sketch's bin/data/, which the build names.
    ofSetDataPathRoot(SKETCH_DATA_PATH);
#endif
    ofSetupOpenGL(1024, 768, OF_WINDOW);
    // The runner adopts the app and deletes it at the end of the run.
    ofRunApp(new ofApp());
    // 0 after every normal end, non-zero when no window could be opened.
    return ofGetMainExitCode();
}
