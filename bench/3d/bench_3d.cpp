// Per frame on each back end: 1000 lit spheres through ofDrawSphere, and one
// model of a million triangles through ofModel::draw, beside plain GL drawing
// the same vertex data (client arrays and GL lights on the fixed pipeline;
// static buffers and a one-light shader on core GL). Then loading a model
// file through ofModel beside the importer called directly with the same
// flags. Prints the ratios of main-thread CPU time at the end.
//
// Both sides run with the heap ofInit sets for sketches (see main).
// llvmpipe rasterises on worker threads; vertex work stays on the calling
// thread, so it is in both sides of each ratio. Frames end with glFinish.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include "ofBenchWindow.h"
#include "ofBenchRatio.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofCamera.h"
#include "ofEvents.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGLRenderer.h"
#include "ofGraphics.h"
#include "ofLight.h"
#include "ofMainLoop.h"
#include "ofModel.h"
#include "of3dGraphicsFunctions.h"
#include "ofPrimitiveMeshes.h"

namespace {

// Times the runtime's 3D drawing against hand-written GL on two contexts: index 0 the fixed
// pipeline, index 1 core 3.3. The main function fills the shared meshes before it opens the
// contexts, because opening the core one uploads them into static buffers. The drawing benchmarks
// go through one frame template, which makes a context current, calls one of four frame functions
// and waits for GL inside the timed loop. Both sides of a pair draw the same scene, so a change of
// colour, position or light on one side has to be repeated on the other.
constexpr int width = 512;
constexpr int height = 384;
constexpr int primitives = 1000;

// One back end's window and renderer. The GL object names below stay 0 when programmable is false,
// since only the core branch of open creates them.
struct Context {
    GLFWwindow* handle = nullptr;
    std::shared_ptr<ofBenchWindow> window;
    std::shared_ptr<ofRendererCore> renderer;
    bool programmable = false;
    // Plain GL on core: the one-light program and the static buffers.
    GLuint program = 0, sphereVao = 0, modelVao = 0;
    // GL reports a uniform it can't find as location -1 and ignores writes to it, so these
    // defaults are harmless until open looks the names up.
    GLint mvp = -1, mv = -1, color = -1, lightPos = -1;
};

Context contexts[2];
ofCamera camera;
ofMesh unitSphere;
ofModel bigModel;
std::vector<ofVec3f> places;

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    // With a null length array GL reads the single source string up to its terminating zero.
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// Uploads positions, normals and indices, and returns a vertex array that remembers all three
// bindings. The buffer names are dropped on return; the vertex array keeps referring to the
// buffers. It is still bound on return, so open binds 0 after the last one.
GLuint makeVao(const ofMesh& mesh) {
    GLuint vao = 0, buffers[3];
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.getNumVertices() * sizeof(ofVec3f)),
                 mesh.getVertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Stride 0 means tightly packed, which relies on ofVec3f being exactly three floats. The call
    // records the buffer bound at that moment, so each buffer is bound before its pointer is set.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.getNumNormals() * sizeof(ofVec3f)),
                 mesh.getNormals().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    // Four bytes per index, matching the GL_UNSIGNED_INT of the draw calls.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.getNumIndices() * 4), mesh.getIndices().data(),
                 GL_STATIC_DRAW);
    return vao;
}

bool open(Context& c, bool programmable) {
    // GLFW keeps hints from one window to the next, so they are reset before each context asks for
    // its own version and profile.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, programmable ? 3 : 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, programmable ? 3 : 1);
    if (programmable) {
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    c.handle = glfwCreateWindow(width, height, "bench_3d", nullptr, nullptr);
    if (!c.handle) return false;
    glfwMakeContextCurrent(c.handle);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return false;
    // glewInit can leave a GL error behind on a core context; reading it here keeps it from being
    // blamed on a later call.
    glGetError();
    c.programmable = programmable;
    c.window = std::make_shared<ofBenchWindow>(width, height);
    if (programmable) {
        auto r = std::make_shared<ofGLProgrammableRenderer>(c.window.get());
        c.renderer = r;
        c.window->renderer() = c.renderer;
        ofGetMainLoop()->addWindow(c.window);
        // setup is called through r, which still has the concrete renderer type; c.renderer only
        // has the base type.
        if (!r->setup(3, 3)) return false;
        // Locations 0 and 2 are the attribute slots makeVao fills. GL sets the missing fourth
        // component of position to 1. Normals go through the upper 3x3 of mv, which is enough
        // because the scale is uniform and the fragment shader normalises them again.
        const GLuint vs = compile(GL_VERTEX_SHADER, R"(#version 330 core
uniform mat4 mvp; uniform mat4 mv;
layout(location = 0) in vec4 position; layout(location = 2) in vec3 normal;
out vec3 n; out vec3 p;
void main() { n = mat3(mv) * normal; p = (mv * position).xyz; gl_Position = mvp * position; })");
        // Lighting is done in eye space, where the camera is the origin, hence V = -p. A surface
        // facing away from the light has d = 0 and keeps 0.2 of its colour with no highlight; one
        // facing it squarely has d = 1 and gets 1.2 times the colour before clamping.
        const GLuint fs = compile(GL_FRAGMENT_SHADER, R"(#version 330 core
uniform vec4 color; uniform vec3 lightPos; in vec3 n; in vec3 p; out vec4 fragColor;
void main() {
    vec3 N = normalize(n); vec3 L = normalize(lightPos - p); vec3 V = normalize(-p);
    float d = max(dot(N, L), 0.0); float s = d > 0.0 ? pow(max(dot(N, normalize(L + V)), 0.0), 32.0) : 0.0;
    fragColor = vec4(color.rgb * (0.2 + d) + vec3(s), color.a);
})");
        c.program = glCreateProgram();
        glAttachShader(c.program, vs);
        glAttachShader(c.program, fs);
        glLinkProgram(c.program);
        c.mvp = glGetUniformLocation(c.program, "mvp");
        c.mv = glGetUniformLocation(c.program, "mv");
        c.color = glGetUniformLocation(c.program, "color");
        c.lightPos = glGetUniformLocation(c.program, "lightPos");
        c.sphereVao = makeVao(unitSphere);
        c.modelVao = makeVao(bigModel.getMesh(0));
        glBindVertexArray(0);
    } else {
        auto r = std::make_shared<ofGLRenderer>(c.window.get());
        c.renderer = r;
        c.window->renderer() = c.renderer;
        ofGetMainLoop()->addWindow(c.window);
        r->setup();
    }
    return true;
}

// The GL context and the main loop's current window have to change together, because the of
// drawing functions are not told which context to use.
void makeCurrent(Context& c) {
    glfwMakeContextCurrent(c.handle);
    ofGetMainLoop()->setCurrentWindow(c.window.get());
}

const ofRectangle viewport(0, 0, width, height);

void oursSpheres(Context& c) {
    c.renderer->startRender();
    c.renderer->setupScreen();
    ofEnableDepthTest();
    ofLight light;
    light.setPosition(0, 300, 600);
    camera.begin();
    light.enable();
    for (int i = 0; i < primitives; ++i) {
        // Red runs from 100 to 249 and then starts again: i = 149 gives 249, i = 150 gives 100.
        // plainSpheres repeats the formula.
        ofSetColor(100 + i % 150, 120, 200);
        ofDrawSphere(places[i], 12);
    }
    camera.end();
    ofDisableLighting();
    ofDisableDepthTest();
    c.renderer->finishRender();
}

void oursModel(Context& c) {
    c.renderer->startRender();
    c.renderer->setupScreen();
    ofEnableDepthTest();
    ofLight light;
    light.setPosition(0, 300, 600);
    camera.begin();
    light.enable();
    ofSetColor(200, 180, 120);
    // The plain side sets one colour and no material, so the model is drawn without materials too.
    bigModel.setUseMaterials(false);
    bigModel.draw();
    camera.end();
    ofDisableLighting();
    ofDisableDepthTest();
    c.renderer->finishRender();
}

// Vectors multiply from the left here, so the scale acts first and the translation is not scaled.
// With p = (-180, -180, 0) and s = 12, the point (1, 0, 0) becomes (12, 0, 0) and then (-168,
// -180, 0).
ofMatrix4x4 translateScale(const ofVec3f& p, float s) {
    ofMatrix4x4 m = ofMatrix4x4::newScaleMatrix(s, s, s);
    m.postMult(ofMatrix4x4::newTranslationMatrix(p.x, p.y, p.z));
    return m;
}

void plainFixedSetup() {
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix(viewport).getPtr());
    glMatrixMode(GL_MODELVIEW);
    // GL multiplies a light position by the current modelview matrix when it is set. The position
    // is already moved to eye space below, so the matrix must be identity at that point. The
    // camera at (0, 0, 600) looks along -z, which puts the light at (0, 300, 0) in eye space.
    glLoadIdentity();
    const GLfloat pos[4] = {0, 300, 600, 1};
    const ofVec4f eye = ofVec4f(pos[0], pos[1], pos[2], 1) * camera.getModelViewMatrix();
    const GLfloat eyePos[4] = {eye.x, eye.y, eye.z, eye.w};
    glLightfv(GL_LIGHT0, GL_POSITION, eyePos);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // glScalef by 12 shrinks the transformed normals to a twelfth of their length; without
    // normalising, the spheres would come out too dark.
    glEnable(GL_NORMALIZE);
    // With lighting on, glColor only has an effect through colour material.
    glEnable(GL_COLOR_MATERIAL);
    // Left as the current matrix for the draws that follow: plainSpheres stacks each sphere's
    // transform on it and plainModel uses it as it is.
    glLoadMatrixf(camera.getModelViewMatrix().getPtr());
}

void plainFixedEnd() {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisableClientState(GL_NORMAL_ARRAY);
}

void plainSpheres(Context& c) {
    if (c.programmable) {
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(c.program);
        glBindVertexArray(c.sphereVao);
        const ofMatrix4x4 view = camera.getModelViewMatrix(),
                          projection = camera.getProjectionMatrix(viewport);
        const ofVec4f eye = ofVec4f(0, 300, 600, 1) * view;
        glUniform3f(c.lightPos, eye.x, eye.y, eye.z);
        for (int i = 0; i < primitives; ++i) {
            // The order is model, view, projection from left to right, for row vectors. Such a
            // matrix stored by rows has the memory layout GL expects for column vectors, so it is
            // passed with GL_FALSE and no transpose.
            const ofMatrix4x4 mv = translateScale(places[i], 12) * view;
            glUniformMatrix4fv(c.mv, 1, GL_FALSE, mv.getPtr());
            glUniformMatrix4fv(c.mvp, 1, GL_FALSE, (mv * projection).getPtr());
            glUniform4f(c.color, float(100 + i % 150) / 255.f, 120 / 255.f, 200 / 255.f, 1);
            // The null pointer is an offset of 0 into the index buffer recorded in the vertex
            // array.
            glDrawElements(GL_TRIANGLES, GLsizei(unitSphere.getNumIndices()), GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    plainFixedSetup();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, unitSphere.getVertices().data());
    glNormalPointer(GL_FLOAT, 0, unitSphere.getNormals().data());
    for (int i = 0; i < primitives; ++i) {
        glColor4f(float(100 + i % 150) / 255.f, 120 / 255.f, 200 / 255.f, 1);
        // Saves the view so that each sphere starts from it rather than from the previous sphere's
        // transform. GL applies the last call first: scale, then translate.
        glPushMatrix();
        glTranslatef(places[i].x, places[i].y, places[i].z);
        glScalef(12, 12, 12);
        glDrawElements(GL_TRIANGLES, GLsizei(unitSphere.getNumIndices()), GL_UNSIGNED_INT,
                       unitSphere.getIndices().data());
        glPopMatrix();
    }
    plainFixedEnd();
}

void plainModel(Context& c) {
    const ofMesh& mesh = bigModel.getMesh(0);
    if (c.programmable) {
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(c.program);
        glBindVertexArray(c.modelVao);
        const ofMatrix4x4 view = camera.getModelViewMatrix();
        const ofVec4f eye = ofVec4f(0, 300, 600, 1) * view;
        glUniform3f(c.lightPos, eye.x, eye.y, eye.z);
        // The mesh is drawn at its own coordinates, so the view alone is the modelview matrix.
        glUniformMatrix4fv(c.mv, 1, GL_FALSE, view.getPtr());
        glUniformMatrix4fv(c.mvp, 1, GL_FALSE, (view * camera.getProjectionMatrix(viewport)).getPtr());
        glUniform4f(c.color, 200 / 255.f, 180 / 255.f, 120 / 255.f, 1);
        glDrawElements(GL_TRIANGLES, GLsizei(mesh.getNumIndices()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    plainFixedSetup();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.getVertices().data());
    glNormalPointer(GL_FLOAT, 0, mesh.getNormals().data());
    glColor4f(200 / 255.f, 180 / 255.f, 120 / 255.f, 1);
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.getNumIndices()), GL_UNSIGNED_INT, mesh.getIndices().data());
    plainFixedEnd();
}

// The frame function is a template argument, so each instance has the plain signature that
// RegisterBenchmark takes, with the context index as its extra argument.
template <void (*Frame)(Context&)> void frame(benchmark::State& state, int which) {
    Context& c = contexts[which];
    makeCurrent(c);
    for (auto _ : state) {
        Frame(c);
        glFinish();
    }
}

std::string modelFile;

void loadOurs(benchmark::State& state) {
    for (auto _ : state) {
        // A new model for each iteration, so every load starts empty and the time to free the
        // model is counted, as it is for the importer below.
        ofModel m;
        benchmark::DoNotOptimize(m.load(modelFile));
    }
}

void loadImporter(benchmark::State& state) {
    for (auto _ : state) {
        Assimp::Importer importer;
        // The importer owns the scene and frees it when it goes out of scope at the end of the
        // iteration.
        const aiScene* scene = importer.ReadFile(modelFile, of::priv::modelImportFlags());
        benchmark::DoNotOptimize(scene);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Each side five times, the runs shuffled, the fastest of each kept: a
    // frame takes a tenth of a second, so load from elsewhere weighs on few runs.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    // Inserted straight after the program name, ahead of the caller's arguments, so a repetition
    // count given on the command line is parsed later and wins.
    args.insert(args.begin() + 1, {repetitions, interleaving});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // What a sketch gets before its window, the heap setting among it; the
    // plain GL side shares the process and so the heap. GLIBC_TUNABLES naming
    // a malloc setting keeps glibc's own.
    ofInit();
    if (!glfwInit()) {
        std::fprintf(stderr, "bench_3d: glfwInit failed (no X display?)\n");
        return 1;
    }
    // The resolution must equal that of unitSphere, or the two sides would draw different numbers
    // of triangles.
    ofSetSphereResolution(20);
    unitSphere = ofMeshSphere(1, 20);
    // 500 rings: 1 000 000 triangles, less the 2 000 at the poles.
    bigModel.addMesh(ofMeshSphere(150, 500));
    for (int i = 0; i < primitives; ++i) {
        // A 10 x 10 x 10 grid, 40 apart, with x and y from -180 to 180 and z from 0 back to -360.
        // For i = 345 the position is (20, -20, -120). The camera looks at the middle of the
        // depth, z = -180.
        places.push_back({float(i % 10) * 40 - 180, float((i / 10) % 10) * 40 - 180, float(i / 100) * -40});
    }
    camera.setPosition(0, 0, 600);
    camera.lookAt({0, 0, -180});
    for (int i = 0; i < 2; ++i) {
        if (!open(contexts[i], i == 1)) {
            std::fprintf(stderr, "bench_3d: could not open the %s context\n", i ? "3.3 core" : "2.1");
            return 1;
        }
    }
    // A model file of 200 000 triangles in each format the importer reads fastest and slowest.
    const std::string dir = (std::filesystem::temp_directory_path() / "bench_3d_models").string();
    std::filesystem::create_directories(dir);
    ofModel fileModel;
    // Counted as above, 4 x 224 x 224 = 200 704 triangles, less 896 at the poles: 199 808.
    fileModel.addMesh(ofMeshSphere(1, 224));
    modelFile = dir + "/sphere.ply";
    fileModel.save(modelFile);

    const char* names[2] = {"Fixed", "Programmable"};
    for (int i = 0; i < 2; ++i) {
        // The index picks both the name and the context, so names must stay in the order of
        // contexts. printRatios finds the results by these exact strings.
        benchmark::RegisterBenchmark((std::string("Ours/LitSpheres/") + names[i]).c_str(), frame<oursSpheres>,
                                     i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("PlainGL/LitSpheres/") + names[i]).c_str(),
                                     frame<plainSpheres>, i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Ours/MillionTriangles/") + names[i]).c_str(),
                                     frame<oursModel>, i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("PlainGL/MillionTriangles/") + names[i]).c_str(),
                                     frame<plainModel>, i)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Ours/LoadPly", loadOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Importer/LoadPly", loadImporter)->Unit(benchmark::kMillisecond);
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(
        "runtime / plain GL (main-thread CPU time per frame, ms):", "runtime", "plain GL",
        {{"1000 lit spheres, fixed", "Ours/LitSpheres/Fixed", "PlainGL/LitSpheres/Fixed"},
         {"1000 lit spheres, programmable", "Ours/LitSpheres/Programmable",
          "PlainGL/LitSpheres/Programmable"},
         {"1M triangles, fixed", "Ours/MillionTriangles/Fixed", "PlainGL/MillionTriangles/Fixed"},
         {"1M triangles, programmable", "Ours/MillionTriangles/Programmable",
          "PlainGL/MillionTriangles/Programmable"}});
    reporter.printRatios("ofModel::load / importer alone (CPU time per load, ms):", "ofModel", "importer",
                         {{"PLY, 200 000 triangles", "Ours/LoadPly", "Importer/LoadPly"}});
    // The error returns above come before the directory is made, so they have nothing to remove.
    std::filesystem::remove_all(dir);
    benchmark::Shutdown();
    return 0;
}
