#include "ofApp.h"
#include "ofRuntime.h"

int main(int argc, char* argv[]) {
#ifdef SKETCH_DATA_PATH
    // The preset is copied into the build's bin/data/, where "save" writes too.
    ofSetDataPathRoot(SKETCH_DATA_PATH);
#endif
    ofGLWindowSettings settings;
    settings.width = 800;
    settings.height = 600;
    // "--gl 3.3" runs it on the programmable back end.
    ofGLVersionFromArguments(argc, argv, settings);
    ofCreateWindow(settings);
    ofRunApp(new ofApp());
    // 0 after every normal end, non-zero when no window could be opened.
    return ofGetMainExitCode();
}
