/*
 * Opens a 640 by 480 window and runs the sketch.
 */
#include "ofApp.h"
#include "ofRuntime.h"

int main() {
    ofSetupOpenGL(640, 480, OF_WINDOW);
    ofRunApp(new ofApp());
    return 0;
}
