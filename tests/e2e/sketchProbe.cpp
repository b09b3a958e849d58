// The sketch's ofApp on the real runtime, reporting what the end-to-end tests
// cannot see from outside, one line per fact on standard output.
//   --slow-setup  stays in setup for a while, so a test can look at the window
//                 before the first update
//   --slow-exit   stays in exit for a while, so a test can send a second signal
#include <GL/glew.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "ofApp.h"
#include "ofAppRunner.h"

namespace {

bool slowSetup = false;
bool slowExit = false;

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

class ProbeApp : public ofApp {
public:
    void setup() override {
        ofApp::setup();
        say("setup %d %d", ofGetWidth(), ofGetHeight());
        if (slowSetup) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
    }

    void update() override {
        if (updates == 0) {
            say("first update");
        }
        ++updates;
        ofApp::update();
        checkTracked();
    }

    void draw() override {
        ofApp::draw();
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        if (std::memcmp(vp, lastViewport, sizeof vp) != 0) {
            std::memcpy(lastViewport, vp, sizeof vp);
            say("viewport %d %d %d %d", vp[0], vp[1], vp[2], vp[3]);
        }
    }

    void windowResized(int w, int h) override {
        say("resized %d %d %d %d", w, h, ofGetWidth(), ofGetHeight());
        // Coordinates inside the new size must stay within one step of it
        // from now on, if the bounce tests use the new size.
        for (int i = 0; i < numTriangles; ++i) {
            const MovingTriangle& t = triangles[i];
            const float c[4] = {t.x1, t.y1, t.x2, t.y2};
            for (int k = 0; k < 4; ++k) {
                const float size = static_cast<float>(k % 2 == 0 ? w : h);
                tracked[i][k] = c[k] >= 0 && c[k] <= size;
                trackedCount += tracked[i][k] ? 1 : 0;
            }
        }
    }

    void exit() override {
        say("exit tracked %d violations %d updates %d", trackedCount, violations, updates);
        if (slowExit) {
            std::this_thread::sleep_for(std::chrono::seconds(3));
        }
    }

private:
    void checkTracked() {
        const float w = static_cast<float>(ofGetWidth());
        const float h = static_cast<float>(ofGetHeight());
        for (int i = 0; i < numTriangles; ++i) {
            const MovingTriangle& t = triangles[i];
            const float c[4] = {t.x1, t.y1, t.x2, t.y2};
            for (int k = 0; k < 4; ++k) {
                const float size = k % 2 == 0 ? w : h;
                if (tracked[i][k] && (c[k] < -2.01f || c[k] > size + 2.01f)) {
                    ++violations;
                    tracked[i][k] = false;
                }
            }
        }
    }

    int updates = 0;
    GLint lastViewport[4] = {-1, -1, -1, -1};
    bool tracked[numTriangles][4] = {};
    int trackedCount = 0;
    int violations = 0;
};

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        slowSetup = slowSetup || std::strcmp(argv[i], "--slow-setup") == 0;
        slowExit = slowExit || std::strcmp(argv[i], "--slow-exit") == 0;
    }
    ofSetupOpenGL(1024, 768, OF_WINDOW);
    const int status = ofRunApp(new ProbeApp());
    say("ofRunApp returned %d", status);
    return ofGetMainExitCode();
}
