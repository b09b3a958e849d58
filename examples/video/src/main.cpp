#include "ofApp.h"
#include "ofRuntime.h"

int main(int argc, char* argv[]) {
#ifdef SKETCH_DATA_PATH
    // The clip is made into the build's bin/data/ (see CMakeLists.txt).
    ofSetDataPathRoot(SKETCH_DATA_PATH);
#endif
    ofGLWindowSettings settings;
    settings.width = 680;
    settings.height = 300;
    // "--gl 3.3" runs it on the programmable back end.
    ofGLVersionFromArguments(argc, argv, settings);
    ofCreateWindow(settings);
    ofRunApp(new ofApp());
    // 0 after every normal end, non-zero when no window could be opened.
    return ofGetMainExitCode();
}
