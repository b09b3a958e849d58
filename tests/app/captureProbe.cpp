// A program that asks for a burst of 100 screenshots in one frame, saying "asked PATH" on
// standard output after each, so a test can signal it in the middle of the burst; or, with
// "record", records every frame into FOLDER, unpaced, until it is ended.
//   capture_probe FOLDER
//   capture_probe record FOLDER
#include <cstdio>
#include <string>

#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofBaseTypes.h"
#include "ofScreenCapture.h"

namespace {

class BurstApp : public ofBaseApp {
public:
    BurstApp(std::string folder, bool record) : folder(std::move(folder)), record(record) {}

    void setup() override {
        if (record) {
            ofSetFrameRate(0);
            ofBeginSaveFrames(folder);
        }
    }

    void draw() override {
        auto& r = *ofGetCurrentRenderer();
        r.background(20, 20, 20, 255);
        r.setColor(255, 127, 0, 255);
        r.drawRectangle(100, 100, 0, 300, 200);
        if (record || asked || ofGetFrameNum() < 2) {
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
    bool record = false;
    bool asked = false;
};

} // namespace

int main(int argc, char** argv) {
    const bool record = argc == 3 && std::string(argv[1]) == "record";
    if (argc != 2 && !record) {
        std::fprintf(stderr, "usage: capture_probe [record] FOLDER\n");
        return 2;
    }
    ofSetupOpenGL(1024, 768, OF_WINDOW);
    ofRunApp(new BurstApp(argv[argc - 1], record));
    std::printf("ended\n");
    return 0;
}
