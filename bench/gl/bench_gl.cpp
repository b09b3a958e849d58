// The sketch's draw work for one frame through the real renderer (startRender,
// setupScreen, 100 x (ofSetColor, ofDrawTriangle), finishRender) beside the
// same 100 triangles drawn with plain GL calls (per triangle glColor4f,
// glVertexPointer, glDrawArrays) in the same context. Prints the ratios
// (renderer / plain GL) of main-thread CPU time at the end.
//
// llvmpipe fills pixels on worker threads, so main-thread CPU time is the
// cost of the calls and the driver's vertex work; each frame ends with
// glFinish so no frame's fill spills into the next one's measurement.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include "ofBenchWindow.h"
#include "ofBenchRatio.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGLRenderer.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"

namespace {

constexpr int width = 1024;
constexpr int height = 768;
constexpr int triangleCount = 100;

struct Triangle {
    std::array<float, 9> points; // x, y, z three times; z is 0
};

// Like the sketch: two free vertices anywhere in the window, the third on the pointer.
std::array<Triangle, triangleCount> makeTriangles(float scale) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> x(0.f, float(width));
    std::uniform_real_distribution<float> y(0.f, float(height));
    const float pointerX = 512.f;
    const float pointerY = 384.f;
    std::array<Triangle, triangleCount> triangles{};
    for (Triangle& t : triangles) {
        const float ax = x(random), ay = y(random), bx = x(random), by = y(random);
        t.points = {pointerX + (ax - pointerX) * scale,
                    pointerY + (ay - pointerY) * scale,
                    0.f,
                    pointerX + (bx - pointerX) * scale,
                    pointerY + (by - pointerY) * scale,
                    0.f,
                    pointerX,
                    pointerY,
                    0.f};
    }
    return triangles;
}

struct Scene {
    GLFWwindow* handle = nullptr;
    std::shared_ptr<ofBenchWindow> window;
    std::shared_ptr<ofGLRenderer> renderer;
    // The matrices the renderer's default screen loads, for the plain GL frame.
    std::array<float, 16> projection{};
    std::array<float, 16> modelView{};
};

Scene& scene() {
    static Scene s;
    return s;
}

bool openScene() {
    if (!glfwInit()) {
        std::fprintf(stderr, "bench_gl: glfwInit failed (no X display?)\n");
        return false;
    }
    // The sketch's window request: GL 2.1, 8-bit RGBA, 24-bit depth, 4 samples.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    Scene& s = scene();
    s.handle = glfwCreateWindow(width, height, "bench_gl", nullptr, nullptr);
    if (!s.handle) {
        std::fprintf(stderr, "bench_gl: glfwCreateWindow failed\n");
        return false;
    }
    glfwMakeContextCurrent(s.handle);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "bench_gl: glewInit failed\n");
        return false;
    }
    s.window = std::make_shared<ofBenchWindow>(width, height);
    s.renderer = std::make_shared<ofGLRenderer>(s.window.get());
    s.window->renderer() = s.renderer;
    ofGetMainLoop()->addWindow(s.window);
    s.renderer->setup();
    ofBackground(0, 255);
    s.renderer->startRender();
    s.renderer->setupScreen();
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
    s.renderer->finishRender();
    return true;
}

void rendererFrame(const std::array<Triangle, triangleCount>& triangles) {
    ofGLRenderer& renderer = *scene().renderer;
    renderer.startRender();
    renderer.setupScreen();
    for (const Triangle& t : triangles) {
        ofSetColor(255, 127, 0, 20);
        ofDrawTriangle(t.points[0], t.points[1], t.points[3], t.points[4], t.points[6], t.points[7]);
    }
    renderer.finishRender();
}

void plainFrame(const std::array<Triangle, triangleCount>& triangles) {
    const Scene& s = scene();
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(s.projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(s.modelView.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const Triangle& t : triangles) {
        glColor4f(1.f, 127.f / 255.f, 0.f, 20.f / 255.f);
        glVertexPointer(3, GL_FLOAT, 12, t.points.data());
        glDrawArrays(GL_TRIANGLE_FAN, 0, 3);
    }
}

template <void (*Frame)(const std::array<Triangle, triangleCount>&)>
void frameBenchmark(benchmark::State& state, float scale) {
    const auto triangles = makeTriangles(scale);
    for (auto _ : state) {
        Frame(triangles);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * triangleCount);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!openScene()) {
        return 1;
    }
    // The sketch's triangles span the window; tiny ones leave only the cost of the calls.
    benchmark::RegisterBenchmark("RendererFrame/SketchTriangles", frameBenchmark<rendererFrame>, 1.f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PlainGLFrame/SketchTriangles", frameBenchmark<plainFrame>, 1.f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RendererFrame/TinyTriangles", frameBenchmark<rendererFrame>, 0.005f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PlainGLFrame/TinyTriangles", frameBenchmark<plainFrame>, 0.005f)
        ->Unit(benchmark::kMicrosecond);
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(
        "renderer / plain GL (main-thread CPU time per frame, us):", "renderer", "plain GL",
        {{"sketch triangles", "RendererFrame/SketchTriangles", "PlainGLFrame/SketchTriangles"},
         {"tiny triangles", "RendererFrame/TinyTriangles", "PlainGLFrame/TinyTriangles"}});
    benchmark::Shutdown();
    return 0;
}
