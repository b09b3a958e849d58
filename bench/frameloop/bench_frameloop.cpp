// The sketch's frame loop on the real runtime against a plain GLFW + OpenGL
// program drawing the same 100 triangles with the same GL calls as the fixed
// back end, and the sketch on the programmable back end beside them. Each runs in
// a child process of its own (so peak memory is its own), with vertical sync
// off, for a fixed number of frames after a warm-up.
//   bench_frameloop [--frames N] [--warmup N]   (other arguments are ignored)
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "ofAllocationCounter.h"
#include "ofApp.h"
#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofBenchChild.h"
#include "ofBenchClock.h"
#include "ofMainLoop.h"
#include "ofPlainTriangles.h"
#include "ofWindowSettings.h"

namespace {

// Measures what the runtime adds to a frame by running the same moving triangles through plain
// GLFW and GL, and through the sketch on GL 2.1 and 3.3. Each program opens its window, starts
// from identical triangles and a fixed pointer, and hands one frame's work to a common measuring
// function. That function warms up, times the frames and adds heap allocations and peak memory.
// The results come back from the child processes and are printed only if all three succeeded.
constexpr int width = 1024;
constexpr int height = 768;
// The middle of the window, given to both programs so that drawing that depends on the pointer
// gets the same input.
constexpr float pointerX = 512;
constexpr float pointerY = 384;

// A default Result means failure: ok is set only at the end of measure, so each early return
// reports that no frames were timed.
struct Result : ofBenchTimes {
    long peakRssKiB = 0;
    unsigned long long allocations = 0;
    bool ok = false;
};

// The same starting triangles for both programs.
void makeTriangles(MovingTriangle* triangles) {
    // The fixed seed makes each child process draw the same sequence. Braced initialisers are
    // evaluated from left to right, so the order of the random calls within a triangle is fixed as
    // well.
    std::mt19937 gen(20261222);
    std::uniform_real_distribution<float> x(0, width), y(0, height), v(-2, 2);
    for (int i = 0; i < ofApp::numTriangles; ++i) {
        triangles[i] = MovingTriangle{x(gen), y(gen), x(gen), y(gen), v(gen), v(gen), v(gen), v(gen)};
    }
}

// The warm-up frames come before the first allocation reading and the timing, so one-off work in
// them is not charged to the measured frames.
template <typename Frame> Result measure(int warmup, int frames, Frame frame) {
    for (int i = 0; i < warmup; ++i)
        frame();
    Result r;
    const unsigned long long allocationsBefore = static_cast<unsigned long long>(ofAllocationCount());
    // Assigns only the timing part of the result; the fields added by Result are filled in around
    // it.
    static_cast<ofBenchTimes&>(r) = ofBenchTimeFrames(frames, frame);
    r.allocations = static_cast<unsigned long long>(ofAllocationCount()) - allocationsBefore;
    rusage usage{};
    // The peak covers the whole life of the process, set-up and warm-up included, and Linux gives
    // it in KiB. Measured in a shared process, a later program would inherit the peak of an
    // earlier one.
    getrusage(RUSAGE_SELF, &usage);
    r.peakRssKiB = usage.ru_maxrss;
    r.ok = true;
    return r;
}

// Plain GLFW and fixed-function GL, the calls the runtime's renderer makes.
Result runPlain(int warmup, int frames) {
    if (!glfwInit()) return Result{};
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    GLFWwindow* window = glfwCreateWindow(width, height, "", nullptr, nullptr);
    if (!window) return Result{};
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return Result{};
    // The swap interval belongs to the current context, so this has to come after
    // glfwMakeContextCurrent.
    glfwSwapInterval(0);
    glfwShowWindow(window);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    MovingTriangle triangles[ofApp::numTriangles];
    makeTriangles(triangles);
    // Declared outside the frame and captured by reference, so the frames reuse one buffer.
    float points[9] = {};
    const Result r = measure(warmup, frames, [&] {
        ofMovePlainTriangles(triangles, width, height);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is height and top is 0, which puts the origin at the top left with y pointing
        // down: y = 0 maps to the top edge, 384 to the middle and 768 to the bottom.
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ofDrawPlainTriangles(triangles, pointerX, pointerY, points);
        glfwSwapBuffers(window);
        glfwPollEvents();
    });
    return r;
}

// The sketch's ofApp through the main loop, as ofRunApp drives it.
Result runSketch(int warmup, int frames, int glMajor, int glMinor) {
    ofGLWindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.setGLVersion(glMajor, glMinor);
    ofCreateWindow(settings);
    auto loop = ofGetMainLoop();
    auto window = loop->getCurrentWindow();
    if (!window || !window->getWindowContext()) return Result{};
    window->setVerticalSync(false);
    auto app = std::make_shared<ofApp>();
    loop->run(app);
    // Written after run has been given the app, so the shared starting triangles replace whatever
    // is there by then.
    makeTriangles(app->triangles);
    app->mouseX = static_cast<int>(pointerX);
    app->mouseY = static_cast<int>(pointerY);
    // The frame is one turn of the main loop, the counterpart of the whole lambda in runPlain.
    return measure(warmup, frames, [&] { loop->loopOnce(); });
}

void printRow(const char* name, const Result& r) {
    // Seconds become milliseconds per frame and KiB become MiB. For example, 300 frames in 0.5 s
    // print as 600.0 fps.
    std::printf("%-22s %9.1f %14.3f %14.3f %12.1f\n", name, r.frames / r.seconds,
                1e3 * r.mainThreadCpu / r.frames, 1e3 * r.processCpu / r.frames, r.peakRssKiB / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    int frames = 300;
    int warmup = 30;
    for (int i = 1; i + 1 < argc; ++i) {
        // atoi gives 0 for text that is not a number. The lower limit of 1 keeps the divisions by
        // frames valid, while a warm-up of 0 is allowed.
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::max(0, std::atoi(argv[i + 1]));
    }

    const Result plain = ofBenchInChild([&] { return runPlain(warmup, frames); });
    const Result sketch = ofBenchInChild([&] { return runSketch(warmup, frames, 2, 1); });
    const Result programmable = ofBenchInChild([&] { return runSketch(warmup, frames, 3, 3); });
    if (!plain.ok || !sketch.ok || !programmable.ok) {
        std::fprintf(
            stderr, "bench_frameloop: could not open a window (plain %s, sketch %s, programmable %s)\n",
            plain.ok ? "ok" : "failed", sketch.ok ? "ok" : "failed", programmable.ok ? "ok" : "failed");
        return 1;
    }

    std::printf("frame loop: %dx%d, 100 triangles, vertical sync off, %d frames after %d warm-up frames\n",
                width, height, frames, warmup);
    std::printf("%-22s %9s %14s %14s %12s\n", "", "fps", "main CPU ms/f", "proc CPU ms/f", "peak RSS MiB");
    printRow("plain GLFW + OpenGL", plain);
    printRow("runtime + sketch", sketch);
    printRow("programmable + sketch", programmable);
    // All programs run the same number of frames, so dividing the CPU totals gives the ratio per
    // frame. Above 1 means the runtime costs more; for fps, above 1 means it is faster.
    std::printf("ratio runtime/plain: main-thread CPU per frame %.3f, process CPU per frame %.3f, fps %.3f\n",
                sketch.mainThreadCpu / plain.mainThreadCpu, sketch.processCpu / plain.processCpu,
                (sketch.frames / sketch.seconds) / (plain.frames / plain.seconds));
    std::printf(
        "ratio programmable/plain: main-thread CPU per frame %.3f, process CPU per frame %.3f, fps %.3f\n",
        programmable.mainThreadCpu / plain.mainThreadCpu, programmable.processCpu / plain.processCpu,
        (programmable.frames / programmable.seconds) / (plain.frames / plain.seconds));
    std::printf("sketch steady-state heap allocations per frame: %.3f (%llu in %d frames; target 0)\n",
                static_cast<double>(sketch.allocations) / sketch.frames, sketch.allocations, sketch.frames);
    return 0;
}
