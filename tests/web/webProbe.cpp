// The triangle sketch at a fixed seed and pointer, built for the desktop and for the
// browser from this one file, handing chosen frames and what reached its callbacks to
// the browser test (tests/web/browserTest.py).
//   frames <out> <seed> <x> <y> <n...>   frames n (1 = the first) as raw RGB
//   input                                 synthetic page input, reported as it arrives, the
//                                         data folder's probe.txt, a saved screen and a
//                                         recorded sequence, then a closed page
//   bench <out> <triangles> <frames>      ms of update + draw per frame
//   paced <out> <rate> <frames>           ofSetFrameRate(rate) with outlines only: the
//                                         frames drawn, the seconds they took and the
//                                         page's animation frames meanwhile, then
//                                         one mesh drawn in GL's line mode
// The desktop takes these as arguments and writes into <out>; the page takes them from
// its address (?frames+-+7+...) and sends them to the test's server under /report/.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofFileUtils.h"
#include "ofGLReadBack.h"
#include "ofGraphics.h"
#include "ofScreenCapture.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofMesh.h"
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
// The events a person's pointer and keyboard make on the page.
EM_JS(void, sendPageInput, (), {
    var canvas = Module['canvas'];
    var box = canvas.getBoundingClientRect();
    canvas.dispatchEvent(new MouseEvent('mousemove', {clientX: box.left + 123, clientY: box.top + 45, bubbles: true}));
    var down = new KeyboardEvent('keydown', {key: 'a', code: 'KeyA', keyCode: 65, which: 65, bubbles: true});
    window.dispatchEvent(down);
    window.dispatchEvent(new KeyboardEvent('keyup', {key: 'a', code: 'KeyA', keyCode: 65, which: 65, bubbles: true}));
});
// Downloads the runtime offers go to the test as well.
EM_JS(void, reportDownloads, (), {
    Module['onOfferedDownload'] = function(name, blob) {
        var request = new XMLHttpRequest();
        request.open('PUT', '/report/offered_' + name, false);
        request.send(blob);
    };
});
// The page's animation frames, counted apart from the sketch's: a paced sketch that skips
// them sees more of them than it draws frames; one that sleeps in them, as many.
EM_JS(void, countAnimationFrames, (), {
    Module['ofProbeAnimationFrames'] = 0;
    var count = function() { Module['ofProbeAnimationFrames']++; requestAnimationFrame(count); };
    requestAnimationFrame(count);
});
EM_JS(int, animationFramesCounted, (), { return Module['ofProbeAnimationFrames']; });
// What the page does as it goes away.
EM_JS(void, sendPageHide, (), {
    window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false}));
});
// clang-format on
#endif

namespace {

std::string outFolder;

void report(const std::string& name, const void* data, std::size_t size) {
#ifdef __EMSCRIPTEN__
    sendReport(name.c_str(), data, static_cast<int>(size));
#else
    std::ofstream(outFolder + "/" + name, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
#endif
}

void report(const std::string& name, const std::string& text) {
    report(name, text.data(), text.size());
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class ProbeApp : public ofApp {
public:
    std::string mode;
    int pointerX = 0;
    int pointerY = 0;
    std::vector<int> wanted;
    int benchTriangles = 0;
    int benchFrames = 0;
    float pacedRate = 0.f;
    int pacedFrames = 0;

    void setup() override {
        ofApp::setup();
        if (mode == "paced") {
            ofSetFrameRate(pacedRate);
            ofNoFill();
        }
        if (mode == "bench" && benchTriangles > 0) {
            ofEnableBatching();
        }
        ofLogNotice("webProbe") << "setup " << ofGetWidth() << " x " << ofGetHeight() << " " << mode;
        // No window opened: nothing will be drawn, and the test need not wait for it.
        if (ofGetWidth() == 0) {
            report("done", std::string("no window\n"));
        }
    }

    void update() override {
        updateStart = nowMs();
        // Held at the chosen place every frame: on the desktop the window system also
        // reports wherever its own pointer happens to be.
        if (mode == "frames") {
            mouseX = pointerX;
            mouseY = pointerY;
        }
        ofApp::update();
    }

    void draw() override {
        ++frame;
        if (mode == "bench" && benchTriangles > 0) {
            drawBatchedTriangles();
        } else {
            ofApp::draw();
        }
        if (mode == "frames") {
            sendFrameIfWanted();
        } else if (mode == "paced") {
            drawPaced();
        } else if (mode == "bench") {
            ofGetCurrentRenderer()->flush();
            // The frame's GL work is done by the time its pixels can be read.
            unsigned char pixel[4];
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            // The first frames warm up caches and compile shaders.
            if (frame > 10) {
                times.push_back(nowMs() - updateStart);
            }
            if (static_cast<int>(times.size()) == benchFrames) {
                std::sort(times.begin(), times.end());
                std::ostringstream out;
                out << times[times.size() / 2] << "\n";
                report("bench", out.str());
                finish();
            }
        } else if (mode == "input") {
#ifdef __EMSCRIPTEN__
            if (frame == 3) {
                sendPageInput();
            }
#endif
            if (frame == 4) {
                ofSaveScreen("shot.png");
                ofBeginSaveFrames("sequence", 2);
            }
            if (frame == 10) {
                std::ifstream data(ofToDataPath("probe.txt", true));
                std::string line;
                std::getline(data, line);
                inputSeen << "data " << line << "\n";
                report("input", inputSeen.str());
#ifdef __EMSCRIPTEN__
                sendPageHide();
#else
                finish();
#endif
            }
        }
    }

    void exit() override {
        if (mode == "input") {
            report("exit", std::string("exit\n"));
            report("done", std::string("done\n"));
        }
    }

    void mouseMoved(int x, int y) override {
        inputSeen << "mouseMoved " << x << " " << y << "\n";
    }
    void keyPressed(ofKeyEventArgs& key) override {
        inputSeen << "keyPressed " << key.key << " " << key.codepoint << "\n";
    }
    void keyReleased(ofKeyEventArgs& key) override {
        inputSeen << "keyReleased " << key.key << " " << key.codepoint << "\n";
    }

private:
    void sendFrameIfWanted() {
        if (std::find(wanted.begin(), wanted.end(), frame) == wanted.end()) {
            return;
        }
        ofGetCurrentRenderer()->flush();
        const int w = ofGetWidth();
        const int h = ofGetHeight();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
        of::priv::readFramebufferRgb(w, h, pixels);
        unsigned long sum = 0;
        for (unsigned char c : pixels) {
            sum += c;
        }
        ofLogNotice("webProbe") << "frame " << frame << " " << w << " x " << h << " sum " << sum;
        report("frame_" + std::to_string(frame) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".rgb",
               pixels.data(), pixels.size());
        if (frame == wanted.back()) {
            finish();
        }
    }

    // Outlines every frame, which lose nothing in the browser; after the counted frames, a
    // mesh in GL's line mode, which does (the browser's warning must come after its log line).
    void drawPaced() {
        ofSetColor(40, 90, 200);
        ofDrawRectangle(100.f, 100.f, 300.f, 200.f);
        ofDrawCircle(600.f, 400.f, 80.f);
        ofDrawTriangle(700.f, 100.f, 900.f, 150.f, 800.f, 300.f);
        if (frame == 2) {
            firstSeconds = ofGetElapsedTimef();
#ifdef __EMSCRIPTEN__
            countAnimationFrames();
#endif
        } else if (frame == pacedFrames + 2) {
            int animationFrames = 0;
#ifdef __EMSCRIPTEN__
            animationFrames = animationFramesCounted();
#endif
            std::ostringstream out;
            out << pacedFrames << " " << ofGetElapsedTimef() - firstSeconds << " " << animationFrames << "\n";
            report("paced", out.str());
            ofLogNotice("webProbe") << "wireframe next";
        } else if (frame == pacedFrames + 3) {
            // The sketch's own polygon mode, which the browser cannot follow.
            ofFill();
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            ofMesh mesh;
            mesh.addVertex(ofVec3f(100.f, 500.f, 0.f));
            mesh.addVertex(ofVec3f(300.f, 500.f, 0.f));
            mesh.addVertex(ofVec3f(200.f, 700.f, 0.f));
            mesh.draw();
            // Drawn now, not with the batch at the end of the frame.
            ofGetCurrentRenderer()->flush();
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            ofNoFill();
        } else if (frame == pacedFrames + 4) {
            finish();
        }
    }

    // Many shapes, each with a colour of its own, collected into few draw calls.
    void drawBatchedTriangles() {
        const float w = static_cast<float>(ofGetWidth());
        const float h = static_cast<float>(ofGetHeight());
        for (int i = 0; i < benchTriangles; ++i) {
            const float x = std::fmod(i * 37.f + frame, w);
            const float y = std::fmod(i * 91.f, h);
            ofSetColor(i % 256, (i * 7) % 256, 255 - i % 256, 200);
            ofDrawTriangle(x, y, x + 8.f, y, x + 4.f, y + 8.f);
        }
    }

    void finish() {
        report("done", std::string("done\n"));
        ofExit(0);
    }

    int frame = 0;
    double updateStart = 0;
    float firstSeconds = 0.f;
    std::vector<double> times;
    std::ostringstream inputSeen;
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
#ifdef __EMSCRIPTEN__
    reportDownloads();
#endif
    auto app = std::make_shared<ProbeApp>();
    std::size_t at = 0;
    auto next = [&]() { return at < args.size() ? args[at++] : std::string(); };
    app->mode = next();
    unsigned seed = 1;
    if (app->mode == "frames") {
        outFolder = next();
        seed = static_cast<unsigned>(std::stoul(next()));
        app->pointerX = std::stoi(next());
        app->pointerY = std::stoi(next());
        while (at < args.size()) {
            app->wanted.push_back(std::stoi(next()));
        }
        std::sort(app->wanted.begin(), app->wanted.end());
    } else if (app->mode == "bench") {
        outFolder = next();
        app->benchTriangles = std::stoi(next());
        app->benchFrames = std::stoi(next());
    } else if (app->mode == "paced") {
        outFolder = next();
        app->pacedRate = std::stof(next());
        app->pacedFrames = std::stoi(next());
    } else if (app->mode != "input") {
        std::fprintf(stderr, "webProbe: mode must be frames, input, paced or bench, not \"%s\"\n",
                     app->mode.c_str());
        return 2;
    }
    if (app->mode == "frames" && app->wanted.empty()) {
        std::fprintf(stderr, "webProbe: no frames asked for\n");
        return 2;
    }

    // The desktop's programmable back end, which the browser always draws with.
    ofGLWindowSettings settings;
    settings.width = 1024;
    settings.height = 768;
    settings.setGLVersion(3, 3);
    ofCreateWindow(settings);
    ofSeedRandom(seed);
    ofRunApp(app);
    return ofGetMainExitCode();
}
