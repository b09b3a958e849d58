// An orbit camera on a real window, reporting its state on standard output
// whenever it changes: "cam <distance to target> <look x y z> <up x y z>".
#include <cstdio>

#include "ofRuntime.h"

namespace {

class ProbeApp : public ofBaseApp {
public:
    void setup() override {
        ofBackground(0);
        cam.setDistance(10);
        std::printf("ready\n");
        std::fflush(stdout);
    }
    void draw() override {
        cam.begin();
        ofEnableDepthTest();
        ofSetColor(200, 100, 50);
        ofDrawBox(2);
        ofDisableDepthTest();
        cam.end();
        const float d = cam.getGlobalPosition().distance(cam.getTarget());
        const ofVec3f look = cam.getLookAtDir(), up = cam.getUpDir();
        char line[160];
        std::snprintf(line, sizeof line, "cam %.5f %.5f %.5f %.5f %.5f %.5f %.5f", d, look.x, look.y, look.z,
                      up.x, up.y, up.z);
        if (last != line) {
            last = line;
            std::printf("%s\n", line);
            std::fflush(stdout);
        }
    }

private:
    ofOrbitCamera cam;
    std::string last;
};

} // namespace

int main(int argc, char* argv[]) {
    ofGLWindowSettings settings;
    settings.width = 640;
    settings.height = 480;
    ofGLVersionFromArguments(argc, argv, settings);
    ofCreateWindow(settings);
    ofRunApp(new ProbeApp());
    return ofGetMainExitCode();
}
