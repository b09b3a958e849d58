// A sketch for runSketchTest.sh: prints its arguments, holds its first frame back for
// --delay seconds after its window is up, then fills the window with --colour R G B.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ofRuntime.h"

namespace {

class ProbeApp : public ofBaseApp {
public:
    ProbeApp(double delay, int r, int g, int b) : delay(delay), r(r), g(g), b(b) {}
    void setup() override { std::this_thread::sleep_for(std::chrono::duration<double>(delay)); }
    void draw() override { ofBackground(r, g, b); }

private:
    double delay;
    int r, g, b;
};

} // namespace

int main(int argc, char** argv) {
    double delay = 0;
    int r = 0, g = 0, b = 0;
    std::string args;
    for (int i = 1; i < argc; ++i) {
        args += (i > 1 ? " " : "") + std::string(argv[i]);
        if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc) delay = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--colour") == 0 && i + 3 < argc) {
            r = std::atoi(argv[i + 1]), g = std::atoi(argv[i + 2]), b = std::atoi(argv[i + 3]);
        }
    }
    std::printf("args: %s\n", args.c_str());
    std::fflush(stdout);
    ofSetupOpenGL(320, 240, OF_WINDOW);
    ofRunApp(new ProbeApp(delay, r, g, b));
    return ofGetMainExitCode();
}
