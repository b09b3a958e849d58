#include <cstdlib>
#include <cstring>

#include "ofApp.h"
#include "ofRuntime.h"

int main(int argc, char* argv[]) {
    ofGLWindowSettings settings;
    settings.width = 640;
    settings.height = 480;
    // "--gl 3.3" runs it on the programmable back end.
    ofGLVersionFromArguments(argc, argv, settings);
    auto* app = new ofApp();
    // "--port N" listens on that port, so that other programs can send to it.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0) {
            app->port = std::atoi(argv[i + 1]);
        }
    }
    ofCreateWindow(settings);
    ofRunApp(app);
    return ofGetMainExitCode();
}
