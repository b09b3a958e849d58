#include "ofApp.h"
#include "ofRuntime.h"

int main(int argc, char* argv[]) {
    ofGLWindowSettings settings;
    settings.width = 640;
    settings.height = 480;
    // "--gl 3.3" runs it on the programmable back end.
    ofGLVersionFromArguments(argc, argv, settings);
    ofCreateWindow(settings);
    ofRunApp(new ofApp());
    // 0 after every normal end, non-zero when no window could be opened.
    return ofGetMainExitCode();
}
