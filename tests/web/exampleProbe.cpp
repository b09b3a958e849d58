// An example's own sketch (its ofApp, compiled in beside this file) with the pointer held
// at a fixed place and time in fixed steps of 1/60 s from the first frame, built for the
// desktop and for the browser, handing chosen frames to the browser test as raw RGB.
//   <out> <x> <y> <n...>   frames n (1 = the first)
// The desktop takes these as arguments and writes into <out>; the page takes them from
// its address (?-+630+10+1+30) and sends them to the test's server under /report/.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGLReadBack.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "ofWindowSettings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(char*, pageArguments, (), {
    var text = decodeURIComponent((location.search || '?').substring(1).split('+').join(' '));
    return allocateUTF8(text);
});
EM_JS(void, sendReport, (const char* name, const void* data, int size), {
    var request = new XMLHttpRequest();
    request.open('PUT', '/report/' + UTF8ToString(name), false);
    request.send(HEAPU8.slice(data, data + size));
});
// clang-format on
#endif

namespace {

constexpr std::uint64_t stepNanos = 1000000000ULL / 60;

std::string outFolder;

void report(const std::string& name, const void* data, std::size_t size) {
#ifdef __EMSCRIPTEN__
    sendReport(name.c_str(), data, static_cast<int>(size));
#else
    std::ofstream(outFolder + "/" + name, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
#endif
}

class ExampleProbe : public ofApp {
public:
    int pointerX = 0;
    int pointerY = 0;
    std::vector<int> wanted;

    void setup() override {
        // Time stands still but for one step a frame, on both sides alike.
        of::priv::setFixedTimeStep(stepNanos);
        ofResetElapsedTimeCounter();
        ofApp::setup();
    }

    void update() override {
        of::priv::advanceFixedTimeStep();
        // Held every frame: the desktop's window system reports its own pointer too.
        mouseX = pointerX;
        mouseY = pointerY;
        ofApp::update();
    }

    void draw() override {
        ++frame;
        ofApp::draw();
        if (std::find(wanted.begin(), wanted.end(), frame) == wanted.end()) {
            return;
        }
        ofGetCurrentRenderer()->flush();
        const int w = ofGetWidth();
        const int h = ofGetHeight();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
        of::priv::readFramebufferRgb(w, h, pixels);
        report("frame_" + std::to_string(frame) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".rgb",
               pixels.data(), pixels.size());
        if (frame == wanted.back()) {
            report("done", "done\n", 5);
            ofExit(0);
        }
    }

private:
    int frame = 0;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef __EMSCRIPTEN__
    char* text = pageArguments();
    std::istringstream words(text);
    std::free(text);
    args.clear();
    for (std::string word; words >> word;) {
        args.push_back(word);
    }
#endif
    if (args.size() < 4) {
        std::fprintf(stderr, "exampleProbe: usage: <out> <x> <y> <frame...>\n");
        return 2;
    }
    auto app = std::make_shared<ExampleProbe>();
    outFolder = args[0];
    app->pointerX = std::stoi(args[1]);
    app->pointerY = std::stoi(args[2]);
    for (std::size_t i = 3; i < args.size(); ++i) {
        app->wanted.push_back(std::stoi(args[i]));
    }
    std::sort(app->wanted.begin(), app->wanted.end());

    // The examples' window, on the desktop's programmable back end, which the browser always
    // draws with.
    ofGLWindowSettings settings;
    settings.width = 640;
    settings.height = 480;
    settings.setGLVersion(3, 3);
    ofCreateWindow(settings);
    ofRunApp(app);
    return ofGetMainExitCode();
}
