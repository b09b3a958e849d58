// A 1-million-vertex ofVboMesh drawn each frame through the fixed renderer beside a plain GL
// program drawing one vertex buffer of the same vertices, in the same context; and 10 000 thick
// polyline segments stroked and drawn each frame. Prints the ratio of main-thread CPU time.
//
// The vertices are tiny triangles, so llvmpipe's pixel work (on its own threads) stays small and
// the measure is the calls and the vertex work. Each frame ends with glFinish.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include "ofBenchWindow.h"
#include "ofBenchRatio.h"

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGLRenderer.h"
#include "ofGraphics.h"
#include "ofGraphicsShapes.h"
#include "ofMainLoop.h"
#include "ofPolyline.h"
#include "ofVboMesh.h"

namespace {

constexpr int width = 1024;
constexpr int height = 768;

// Must be a multiple of 3: tinyTriangles adds whole triangles until it reaches this number, and 3
// * 333333 = 999999 ends its loop exactly, without outgrowing the reserved space.
constexpr std::size_t vertexCount = 999999;

// The fixed seed gives the mesh and the plain GL benchmark the same vertices. Each triangle has
// legs of half a pixel, so its area is 0.125 of a pixel.
std::vector<ofVec3f> tinyTriangles() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.f, float(width)), y(0.f, float(height));
    std::vector<ofVec3f> v;
    v.reserve(vertexCount);
    while (v.size() < vertexCount) {
        const float cx = x(random), cy = y(random);
        v.emplace_back(cx, cy);
        v.emplace_back(cx + 0.5f, cy);
        v.emplace_back(cx, cy + 0.5f);
    }
    return v;
}

// The renderer is built on the window's raw pointer, so the scene holds both; members are
// destroyed in reverse order, the renderer before the window.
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

// The steps depend on each other: a current context before glewInit, GLEW's entry points before
// the renderer's setup, and the window in the main loop before ofBackground, which works on the
// current renderer. On failure it reports and returns false, and main stops before any benchmark
// uses the scene.
bool openScene() {
    if (!glfwInit()) {
        std::fprintf(stderr, "bench_vbo: glfwInit failed (no X display?)\n");
        return false;
    }
    // GL 2.1, 8-bit RGBA, 24-bit depth.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    Scene& s = scene();
    s.handle = glfwCreateWindow(width, height, "bench_vbo", nullptr, nullptr);
    if (!s.handle) {
        std::fprintf(stderr, "bench_vbo: glfwCreateWindow failed\n");
        return false;
    }
    glfwMakeContextCurrent(s.handle);
    // Makes GLEW look up entry points even where the driver doesn't list their extension.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "bench_vbo: glewInit failed\n");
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
    // Read between setupScreen, which loads them, and finishRender, so that the plain GL frame can
    // apply the same transform.
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
    s.renderer->finishRender();
    return true;
}

// The mesh is filled before the loop and left unchanged in it, so generating the vertices isn't
// part of the timed frames.
void BM_VboMeshFrame(benchmark::State& state) {
    ofVboMesh mesh;
    mesh.addVertices(tinyTriangles());
    ofGLRenderer& renderer = *scene().renderer;
    for (auto _ : state) {
        renderer.startRender();
        renderer.setupScreen();
        ofSetColor(255, 127, 0);
        mesh.draw();
        renderer.finishRender();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(vertexCount));
}

// Does by hand what the mesh frame asks of the renderer: viewport, clear, matrices, colour and one
// draw, with the vertices uploaded once before the loop. The colour 255, 127, 0 becomes 1, 127 /
// 255, 0, so both frames fill alike.
void BM_PlainVboFrame(benchmark::State& state) {
    const std::vector<ofVec3f> v = tinyTriangles();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(ofVec3f)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const Scene& s = scene();
    for (auto _ : state) {
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(s.projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(s.modelView.data());
        glColor4f(1.f, 127.f / 255.f, 0.f, 1.f);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        // The null pointer is an offset of 0 into the bound buffer, so the bind must come before
        // this call.
        glVertexPointer(3, GL_FLOAT, sizeof(ofVec3f), nullptr);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glFinish();
    }
    glDeleteBuffers(1, &buffer);
    state.SetItemsProcessed(state.iterations() * std::int64_t(vertexCount));
}

// 10 001 random points make 10 000 segments. The benchmark's argument, read with state.range(0),
// is the line join; main registers one run with miter and one with round.
void BM_ThickPolylineFrame(benchmark::State& state) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(0.f, float(width)), y(0.f, float(height));
    ofPolyline line;
    for (int i = 0; i <= 10000; ++i)
        line.addVertex(x(random), y(random));
    ofGLRenderer& renderer = *scene().renderer;
    for (auto _ : state) {
        renderer.startRender();
        renderer.setupScreen();
        ofSetLineWidth(6);
        ofSetLineJoin(static_cast<ofLineJoin>(state.range(0)));
        line.draw();
        renderer.finishRender();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!openScene()) {
        return 1;
    }
    // These names are repeated in the printRatios call below, which picks its two runs by them;
    // renaming one side alone would leave the ratio without its figures.
    benchmark::RegisterBenchmark("VboMeshFrame/1M", BM_VboMeshFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainVboFrame/1M", BM_PlainVboFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThickPolylineFrame/10k", BM_ThickPolylineFrame)
        ->Arg(OF_LINE_JOIN_MITER)
        ->Arg(OF_LINE_JOIN_ROUND)
        ->Unit(benchmark::kMillisecond);
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("ofVboMesh / plain GL (main-thread CPU time per frame, ns; goal <= 1.1):",
                         "ofVboMesh", "plain GL", {{"1M vertices", "VboMeshFrame/1M", "PlainVboFrame/1M"}});
    benchmark::Shutdown();
    return 0;
}
