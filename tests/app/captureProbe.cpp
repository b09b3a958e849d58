// A program that asks for a burst of 100 screenshots in one frame, saying "asked PATH" on
// standard output after each, so a test can signal it in the middle of the burst.
//   capture_probe FOLDER
#include <cstdio>
#include <string>

#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofBaseTypes.h"
#include "ofScreenCapture.h"

namespace {

class BurstApp : public ofBaseApp {
public:
    explicit BurstApp(std::string folder) : folder(std::move(folder)) {}

    void draw() override {
        auto& r = *ofGetCurrentRenderer();
        r.background(20, 20, 20, 255);
        r.setColor(255, 127, 0, 255);
        r.drawRectangle(100, 100, 0, 300, 200);
        if (asked || ofGetFrameNum() < 2) {
            return;
        }
        for (int i = 0; i < 100; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/burst_%03d.png", i);
            const std::string path = folder + name;
            ofSaveScreen(path);
            std::printf("asked %s\n", path.c_str());
            std::fflush(stdout);
        }
        asked = true;
    }

private:
    std::string folder;
    bool asked = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: capture_probe FOLDER\n");
        return 2;
    }
    ofSetupOpenGL(1024, 768, OF_WINDOW);
    ofRunApp(new BurstApp(argv[1]));
    std::printf("ended\n");
    return 0;
}
