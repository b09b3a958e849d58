/*
 * Hands the command line to the window settings and the app before the window opens and the app
 * runs.
 */
#include <cstdlib>
#include <cstring>

#include "ofApp.h"
#include "ofRuntime.h"

// example_serial [DEVICE [BAUD]] [--gl 3.3]
int main(int argc, char* argv[]) {
    ofGLWindowSettings settings;
    settings.width = 640;
    settings.height = 480;
    ofGLVersionFromArguments(argc, argv, settings);
    auto* app = new ofApp();
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gl") == 0) {
            // Skips the version too, or it would be taken for the device.
            ++i;
        } else if (positional++ == 0) {
            app->device = argv[i];
        } else {
            app->baud = std::atoi(argv[i]);
        }
    }
    ofCreateWindow(settings);
    ofRunApp(app);
    return ofGetMainExitCode();
}
