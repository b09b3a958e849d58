// A sketch written against the front end and the runner accessors alone,
// run by ofSetupOpenGL and ofRunApp on a real window, on an X server of the
// test's own.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "e2eSupport.h"
#include "ofChildProcess.h"
#include "ofRuntime.h"
#include "ofTestLogChannel.h"

// Last: its macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>

extern "C" unsigned long glfwGetX11Window(void* window);

namespace {

// _NET_WM_NAME of the window, as the window system holds it.
std::string windowTitle(e2e::X& x, XWindowId window) {
    Display* dpy = x.display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                       XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &count, &after, &data);
    std::string title = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
    if (data) {
        XFree(data);
    }
    return title;
}

class FrontEndSketch : public ofBaseApp {
public:
    explicit FrontEndSketch(e2e::X& x) : x(x) {}

    void setup() override {
        ofSetWindowTitle("front end \xFF");
        ofSetFrameRate(30);
        ofBackground(0);
        ofSetWindowShape(400, 300);
    }

    void draw() override {
        const std::uint64_t frame = ofGetFrameNum();
        if (frame == 1) {
            firstFrameAt = ofGetElapsedTimef();
        }
        ofPushMatrix();
        ofTranslate(ofGetWidth() / 2.f, ofGetHeight() / 2.f);
        ofScale(2, 2);
        ofSetColor(255, 0, 0);
        ofDrawCircle(0, 0, 10);
        ofPopMatrix();
        ofNoFill();
        ofSetColor(0, 255, 0);
        ofDrawRectangle(10.5f, 10.5f, 20, 20);
        ofFill();
        // The resize comes back from the X server in a later poll; a slow
        // machine may need more frames for it.
        if (frame >= 6 && (ofGetWindowWidth() == 400 || frame >= 300)) {
            lastFrame = frame;
            lastFrameAt = ofGetElapsedTimef();
            width = ofGetWindowWidth();
            height = ofGetWindowHeight();
            centre = readPixel(ofGetWidth() / 2, ofGetHeight() / 2);
            ring = readPixel(ofGetWidth() / 2 + 25, ofGetHeight() / 2);
            outline = readPixel(20, 10);
            targetRate = ofGetTargetFrameRate();
            const auto window = ofGetMainLoop()->getCurrentWindow();
            title = windowTitle(x, glfwGetX11Window(window->getWindowContext()));
            ofExit(7);
        }
    }

    void exit() override { exited = true; }

    // Top-left origin, as the sketch draws.
    std::array<int, 3> readPixel(int px, int py) const {
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadPixels(px, ofGetHeight() - 1 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    e2e::X& x;
    float firstFrameAt = 0;
    std::uint64_t lastFrame = 0;
    float lastFrameAt = 0;
    int width = 0;
    int height = 0;
    std::array<int, 3> centre{};
    std::array<int, 3> ring{};
    std::array<int, 3> outline{};
    float targetRate = 0;
    std::string title;
    bool exited = false;
};

} // namespace

TEST(ofRuntimeSketchTest, ASketchDrawsPacesRetitlesAndEndsWithItsExitStatus) {
    e2e::VirtualDisplay server;
    ASSERT_TRUE(server.ok()) << "could not start Xvfb";
    expectChildPassed(runInChild([] {
        e2e::X x;
        ASSERT_TRUE(x.ok());
        ofTestLogCapture log;
        ofSetupOpenGL(320, 240, OF_WINDOW);
        auto sketch = std::make_shared<FrontEndSketch>(x);
        EXPECT_EQ(ofRunApp(sketch), 7);

        EXPECT_TRUE(sketch->exited);
        EXPECT_EQ(sketch->width, 400);
        EXPECT_EQ(sketch->height, 300);
        EXPECT_EQ(sketch->centre, (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(sketch->ring, (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(sketch->outline, (std::array<int, 3>{0, 255, 0}));
        EXPECT_EQ(sketch->targetRate, 30.f);
        // Draw n comes after n - 2 more ticks, each a period on (later if a frame
        // ran late). Draw 1 may itself come up to a period after its own tick on a
        // loaded machine (the first frame is the slowest), so the draws are at
        // least n - 3 periods apart however slow the machine.
        const float periods = static_cast<float>(sketch->lastFrame - 3);
        EXPECT_GE(sketch->lastFrameAt - sketch->firstFrameAt, periods / 30.f - 1e-3f);
        EXPECT_EQ(sketch->title, "front end \xEF\xBF\xBD");
        bool warned = false;
        for (const auto& entry : log.entries()) {
            warned = warned || entry.message.rfind("ofSetWindowTitle(): 1 byte(s)", 0) == 0;
            EXPECT_LT(entry.level, OF_LOG_ERROR) << entry.module << ": " << entry.message;
        }
        EXPECT_TRUE(warned);
    }));
}
