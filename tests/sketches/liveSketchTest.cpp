// scripts/live-sketch as a user meets it: a sketch made by new-sketch runs live against the build
// tree's package on an X server of the test's own; its ofApp.cpp is rewritten while it runs and
// the same window shows each good build, keeps the last one through a compile error, a library
// that does not load and a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2eSupport.h"
#include "ofTestPng.h"

namespace fs = std::filesystem;

namespace {

// A first configure and build, and each rebuild, run beside the other suites on a machine that
// may have two cores: generous.
constexpr double buildSeconds = 300;
constexpr double endSeconds = 60;

using Rgb = std::array<int, 3>;

void writeText(const fs::path& path, const std::string& text) {
    // Written beside and renamed over, as editors save: the watcher never sees half a file.
    const fs::path temp = path.string() + ".saving";
    std::ofstream(temp) << text;
    fs::rename(temp, path);
}

// The template's ofApp.cpp with the disc's colour and a line of the test's own in draw(). It
// counts its reloads through the state hooks and says where the frame count and clock stand.
std::string appSource(const Rgb& colour, const std::string& inDraw = "") {
    std::ostringstream source;
    source << "#include \"ofApp.h\"\n#include <csignal>\n\n"
              "static int reloads = 0;\n\n"
              "void ofApp::setup() {\n"
              "    ofBackground(40);\n"
              "    ofLogNotice(\"probe\") << \"setup at frame \" << ofGetFrameNum() << \" after \"\n"
              "                         << ofGetElapsedTimeMillis() << \" ms\";\n"
              "    ofSetLiveStateHooks([] { return std::to_string(reloads + 1); },\n"
              "                        [](const std::string& kept) {\n"
              "                            reloads = std::stoi(kept);\n"
              "                            ofLogNotice(\"probe\") << \"reload \" << reloads;\n"
              "                        });\n"
              "}\n\n"
              "void ofApp::update() {}\n\n"
              "void ofApp::draw() {\n"
              "    ofSetColor("
           << colour[0] << ", " << colour[1] << ", " << colour[2]
           << ");\n"
              "    ofDrawCircle(static_cast<float>(ofGetWidth()) / 2, static_cast<float>(ofGetHeight()) / 2, "
              "100);\n"
           << inDraw
           << "}\n\n"
              "void ofApp::exit() { ofLogNotice(\"probe\") << \"exit \" << reloads; }\n\n"
              "void ofApp::keyPressed(int) {}\nvoid ofApp::keyReleased(int) {}\n"
              "void ofApp::mouseMoved(int, int) {}\nvoid ofApp::mouseDragged(int, int, int) {}\n"
              "void ofApp::mousePressed(int, int, int) {}\nvoid ofApp::mouseReleased(int, int, int) {}\n"
              "void ofApp::mouseScrolled(int, int, float, float) {}\nvoid ofApp::mouseEntered(int, int) {}\n"
              "void ofApp::mouseExited(int, int) {}\nvoid ofApp::windowResized(int, int) {}\n"
              "void ofApp::dragEvent(ofDragInfo) {}\nvoid ofApp::gotMessage(ofMessage) {}\n";
    return source.str();
}

// An app whose parameters a reload keeps: a frame counter, and a radius whose type the second
// version changes, beside a parameter only it has.
std::string parametersSource(bool second) {
    std::ostringstream source;
    source << "#include \"ofApp.h\"\n\n"
              "static ofParameterGroup group;\n"
              "static ofParameter<int> frames;\n"
           << (second ? "static ofParameter<std::string> radius;\nstatic ofParameter<int> extra;\n"
                      : "static ofParameter<float> radius;\n")
           << "static bool told = false;\n\n"
              "void ofApp::setup() {\n"
              "    ofBackground(40);\n"
              "    frames.set(\"frames\", 0);\n"
           << (second ? "    radius.set(\"radius\", \"wide\");\n    extra.set(\"extra\", 7);\n"
                        "    group.setName(\"sketch\");\n    group.add(frames, radius, extra);\n"
                      : "    radius.set(\"radius\", 100.f);\n"
                        "    group.setName(\"sketch\");\n    group.add(frames, radius);\n")
           << "    ofSetLiveParameters(group);\n"
              "}\n\n"
              "void ofApp::update() {\n"
              "    if (!told) {\n"
              "        told = true;\n"
              "        ofLogNotice(\"probe\") << \"start frames \" << frames.get() << \" radius \" << "
              "radius.get()"
           << (second ? " << \" extra \" << extra.get()" : "")
           << ";\n    }\n"
              "    frames = frames + 1;\n"
              "}\n\n"
              "void ofApp::draw() {\n"
              "    ofSetColor("
           << (second ? "0, 200, 0" : "255, 127, 0")
           << ");\n"
              "    ofDrawCircle(static_cast<float>(ofGetWidth()) / 2, static_cast<float>(ofGetHeight()) / 2, "
              "100);\n"
              "}\n\n"
              "void ofApp::exit() {}\n"
              "void ofApp::keyPressed(int) {}\nvoid ofApp::keyReleased(int) {}\n"
              "void ofApp::mouseMoved(int, int) {}\nvoid ofApp::mouseDragged(int, int, int) {}\n"
              "void ofApp::mousePressed(int, int, int) {}\nvoid ofApp::mouseReleased(int, int, int) {}\n"
              "void ofApp::mouseScrolled(int, int, float, float) {}\nvoid ofApp::mouseEntered(int, int) {}\n"
              "void ofApp::mouseExited(int, int) {}\nvoid ofApp::windowResized(int, int) {}\n"
              "void ofApp::dragEvent(ofDragInfo) {}\nvoid ofApp::gotMessage(ofMessage) {}\n";
    return source.str();
}

// The processes the live host started (the window's process is one of them).
std::vector<pid_t> childrenOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    pid_t child = 0;
    while (in >> child) {
        children.push_back(child);
    }
    return children;
}

class LiveSketchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(temp)) << "no temporary folder";
        ASSERT_TRUE(server.ok()) << "could not start Xvfb";
        ASSERT_TRUE(x.ok());
        e2e::Child made(NEW_SKETCH_PATH, {sketch.string()});
        ASSERT_TRUE(made.wait(60));
        ASSERT_EQ(made.status(), 0) << made.err();
        writeText(sketch / "src/ofApp.cpp", appSource(orange));
        setenv("RUNTIME_PREFIX", RUNTIME_BUILD_DIR, 1);
    }

    void start() {
        run = std::make_unique<e2e::Child>(LIVE_SKETCH_PATH,
                                           std::vector<std::string>{sketch.string(), "--",
                                                                    "-DCMAKE_BUILD_TYPE=" SKETCH_BUILD_TYPE,
                                                                    "-DCMAKE_CXX_FLAGS=" SKETCH_CXX_FLAGS});
    }

    // The window of the live host's current process, 0 until there is one.
    XWindowId currentWindow() {
        for (const pid_t child : childrenOf(run->pid())) {
            if (const XWindowId window = x.findWindow(child, true)) {
                return window;
            }
        }
        return 0;
    }

    XWindowId waitForWindow() {
        XWindowId window = 0;
        e2e::waitUntil([&] { return (window = currentWindow()) != 0 || !run->running(); }, buildSeconds);
        return window;
    }

    // Waits until the middle of the window shows the colour.
    bool shows(XWindowId window, const Rgb& colour) {
        return e2e::waitUntil(
            [&] {
                const e2e::Image img = x.grab(window);
                if (img.width != 1024 || img.height != 768) {
                    return false;
                }
                const uint8_t* p = img.at(512, 384);
                return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
            },
            buildSeconds);
    }

    bool overlayShown(XWindowId window) {
        const e2e::Image img = x.grab(window);
        return img.width == 1024 && img.at(2, 4)[0] == 140 && img.at(2, 4)[1] == 20;
    }

    std::string log() const { return run->out() + run->err(); }

    bool logged(const std::string& text, int times = 1) {
        return e2e::waitUntil([&] { return e2e::countLines(log(), text) >= times; }, buildSeconds);
    }

    void end() {
        run->signal(SIGTERM);
        ASSERT_TRUE(run->wait(endSeconds)) << "still running after SIGTERM";
        EXPECT_TRUE(run->exited()) << "killed by " << run->killedBy();
        EXPECT_EQ(run->status(), 0) << log();
    }

    const Rgb orange{255, 127, 0};
    const Rgb green{0, 200, 0};
    const Rgb blue{30, 60, 220};
    ofTestFolder tempFolder;
    const fs::path temp{tempFolder.path()};
    const fs::path sketch = temp / "live one";
    e2e::VirtualDisplay server;
    e2e::X x;
    std::unique_ptr<e2e::Child> run;
};

TEST_F(LiveSketchTest, SavedChangesShowInTheSameWindowAndMistakesKeepTheRunningCode) {
    start();
    const XWindowId window = waitForWindow();
    ASSERT_NE(window, 0u) << log();
    ASSERT_TRUE(shows(window, orange)) << log();
    ASSERT_TRUE(logged("watching the sketch's sources")) << log();
    int wx, wy, w, h;
    ASSERT_TRUE(x.geometry(window, wx, wy, w, h));
    const std::vector<pid_t> processes = childrenOf(run->pid());

    // A new colour: the same window shows it, the frame count and clock go on, and the state
    // kept through the hooks reaches the new application after the old one's exit.
    writeText(sketch / "src/ofApp.cpp", appSource(green));
    ASSERT_TRUE(shows(window, green)) << log();
    EXPECT_EQ(currentWindow(), window);
    EXPECT_EQ(childrenOf(run->pid()), processes) << "the sketch's process was restarted";
    int wx2, wy2, w2, h2;
    ASSERT_TRUE(x.geometry(window, wx2, wy2, w2, h2));
    const std::array<int, 4> geometryBefore{wx, wy, w, h};
    const std::array<int, 4> geometryAfter{wx2, wy2, w2, h2};
    EXPECT_EQ(geometryAfter, geometryBefore);
    ASSERT_TRUE(logged("reload 1")) << log();
    const std::string afterSwap = log();
    EXPECT_LT(afterSwap.find("exit 0"), afterSwap.find("reload 1")) << afterSwap;
    EXPECT_NE(afterSwap.find("setup at frame 0 "), std::string::npos) << afterSwap;
    EXPECT_EQ(e2e::countLines(afterSwap, "setup at frame 0 "), 1) << "the frame count started again";
    EXPECT_EQ(e2e::countLines(afterSwap, "rebuilt in "), 1) << afterSwap;

    // A compile error: the green disc stays, the error is logged and shown at the top.
    writeText(sketch / "src/ofApp.cpp", appSource(blue, "    this does not compile;\n"));
    ASSERT_TRUE(logged("the build failed, the running code stays")) << log();
    EXPECT_TRUE(logged("error:")) << log();
    EXPECT_TRUE(e2e::waitUntil([&] { return overlayShown(window); }, 30)) << "no overlay";
    EXPECT_TRUE(shows(window, green));

    // Mended: the next colour, and the overlay is gone.
    writeText(sketch / "src/ofApp.cpp", appSource(blue));
    ASSERT_TRUE(shows(window, blue)) << log();
    EXPECT_TRUE(e2e::waitUntil([&] { return !overlayShown(window); }, 30));
    EXPECT_TRUE(logged("reload 2")) << log();

    // Built but unloadable (a symbol nothing defines): reported, and the blue disc goes on.
    writeText(sketch / "src/ofApp.cpp",
              "void definedNowhere();\n" + appSource(green, "    definedNowhere();\n"));
    ASSERT_TRUE(logged("couldn't load the build")) << log();
    EXPECT_TRUE(logged("the old code runs on")) << log();
    EXPECT_TRUE(shows(window, blue));
    EXPECT_EQ(currentWindow(), window);
    end();
}

TEST_F(LiveSketchTest, CrashInNewCodeStartsTheLastGoodBuildAgainInANewProcess) {
    // NOTE: under AddressSanitizer its own handler would report the crash and exit with 1 instead
    // of dying by the signal, which is what the host looks for.
    const char* asan = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":handle_segv=0").c_str(), 1);
    start();
    const XWindowId first = waitForWindow();
    ASSERT_NE(first, 0u) << log();
    ASSERT_TRUE(shows(first, orange)) << log();
    // A build counts as good once it has drawn a few frames.
    e2e::sleepSeconds(2);
    const std::vector<pid_t> before = childrenOf(run->pid());

    writeText(sketch / "src/ofApp.cpp", appSource(green, "    std::raise(SIGSEGV);\n"));
    ASSERT_TRUE(logged("the sketch ended with SIGSEGV")) << log();
    ASSERT_TRUE(logged("starting the last good build again, in a new process")) << log();
    XWindowId second = 0;
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            second = currentWindow();
            return second != 0 && childrenOf(run->pid()) != before;
        },
        buildSeconds))
        << log();
    EXPECT_TRUE(shows(second, orange)) << log();
    EXPECT_TRUE(logged("running the last good build again")) << log();

    // The new process watches too: the mended file shows in its window.
    writeText(sketch / "src/ofApp.cpp", appSource(blue));
    EXPECT_TRUE(shows(second, blue)) << log();
    end();
}

// The named group's values reach the new application's group by name; a parameter whose type
// changed is reported and keeps its default, as does one the old code did not have.
TEST_F(LiveSketchTest, NamedParametersKeepTheirValuesByNameOverAReload) {
    writeText(sketch / "src/ofApp.cpp", parametersSource(false));
    start();
    const XWindowId window = waitForWindow();
    ASSERT_NE(window, 0u) << log();
    ASSERT_TRUE(shows(window, orange)) << log();
    ASSERT_TRUE(logged("start frames 0 radius 100")) << log();
    e2e::sleepSeconds(0.5);

    writeText(sketch / "src/ofApp.cpp", parametersSource(true));
    ASSERT_TRUE(shows(window, green)) << log();
    ASSERT_TRUE(logged("start frames ", 2)) << log();
    const std::string text = log();
    const size_t second = text.find("start frames ", text.find("start frames ") + 1);
    int frames = 0;
    char radius[32] = {};
    int extra = 0;
    ASSERT_EQ(
        std::sscanf(text.c_str() + second, "start frames %d radius %31s extra %d", &frames, radius, &extra),
        3)
        << text;
    EXPECT_GT(frames, 0) << "the frame counter started again";
    EXPECT_STREQ(radius, "wide");
    EXPECT_EQ(extra, 7);
    EXPECT_NE(text.find("radius", text.find("[ error ]")), std::string::npos)
        << "the changed type went unsaid";
    end();
}

// A sketch that does not build at first starts once a saved change builds.
TEST_F(LiveSketchTest, FirstBuildThatFailsStartsOnceMended) {
    writeText(sketch / "src/ofApp.cpp", appSource(green, "    not yet;\n"));
    start();
    ASSERT_TRUE(logged("the first build failed")) << log();
    EXPECT_EQ(currentWindow(), 0u);
    writeText(sketch / "src/ofApp.cpp", appSource(green));
    const XWindowId window = waitForWindow();
    ASSERT_NE(window, 0u) << log();
    EXPECT_TRUE(shows(window, green)) << log();
    end();
}

} // namespace

namespace {

TEST(LiveSketchInputTest, RefusesWhatItCannotRunLive) {
    ofTestFolder tempFolder;
    const fs::path temp = tempFolder.path();
    setenv("RUNTIME_PREFIX", RUNTIME_BUILD_DIR, 1);
    fs::create_directories(temp / "empty");
    fs::create_directories(temp / "plain");
    writeText(
        temp / "plain/CMakeLists.txt",
        "cmake_minimum_required(VERSION 3.25)\nproject(plain LANGUAGES CXX)\nfind_package(runtime CONFIG "
        "REQUIRED)\nadd_library(plain INTERFACE)\n");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "usage: live-sketch SKETCH_DIR"},
        {{(temp / "empty").string(), "extra"}, "usage: live-sketch SKETCH_DIR"},
        {{(temp / "empty").string()}, "has no CMakeLists.txt"},
        {{(temp / "plain").string()}, "no executable of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        e2e::Child run(LIVE_SKETCH_PATH, c.args);
        ASSERT_TRUE(run.wait(buildSeconds));
        EXPECT_TRUE(run.exited());
        EXPECT_NE(run.status(), 0);
        EXPECT_NE((run.out() + run.err()).find(c.says), std::string::npos) << run.out() << run.err();
    }
}

} // namespace
