// A program that asks for a burst of 100 screenshots in one frame, saying "asked PATH" on
// standard output after each, so a test can signal it in the middle of the burst; or, with
// "record", records every frame into FOLDER, unpaced, until it is ended; or, with "movie",
// records every frame into the movie FILE, saying "drawn N" after each frame's draw.
//   capture_probe FOLDER
//   capture_probe record FOLDER
//   capture_probe movie FILE
#include <cstdio>
#include <string>

#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofBaseTypes.h"
#include "ofScreenCapture.h"

namespace {

class BurstApp : public ofBaseApp {
public:
    BurstApp(std::string folder, bool record, bool movie = false)
        : folder(std::move(folder)), record(record), movie(movie) {}

    void setup() override {
        if (movie) {
            ofSetFrameRate(0);
            ofBeginSaveMovie(folder, 30);
        } else if (record) {
            ofSetFrameRate(0);
            ofBeginSaveFrames(folder);
        }
    }

    void draw() override {
        auto& r = *ofGetCurrentRenderer();
        r.background(20, 20, 20, 255);
        r.setColor(255, 127, 0, 255);
        r.drawRectangle(100, 100, 0, 300, 200);
        if (movie) {
            std::printf("drawn %llu\n", static_cast<unsigned long long>(ofGetFrameNum() + 1));
            std::fflush(stdout);
            return;
        }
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
    bool movie = false;
    bool asked = false;
};

} // namespace

int main(int argc, char** argv) {
    const bool record = argc == 3 && std::string(argv[1]) == "record";
    const bool movie = argc == 3 && std::string(argv[1]) == "movie";
    if (argc != 2 && !record && !movie) {
        std::fprintf(stderr, "usage: capture_probe [record FOLDER | movie FILE | FOLDER]\n");
        return 2;
    }
    if (movie) {
        ofSetupOpenGL(320, 240, OF_WINDOW);
    } else {
        ofSetupOpenGL(1024, 768, OF_WINDOW);
    }
    ofRunApp(new BurstApp(argv[argc - 1], record, movie));
    std::printf("ended\n");
    return 0;
}
