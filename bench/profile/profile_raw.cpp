// The triangle sketch written against GLFW and OpenGL alone, the yardstick of
// scripts/profile-frame: the same window hints, 100 triangles moving and
// bouncing the same way, the pointer pinned to the centre, and the GL calls
// the sketch's frame needs (viewport, clear, both matrices, then per triangle
// glColor4f, glEnableClientState, glVertexPointer, glDrawArrays; then the
// swap and the event poll).
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "ofPlainTriangles.h"
#include "ofProfileFrames.h"

namespace {

constexpr int width = 1024;
constexpr int height = 768;
constexpr int triangleCount = 100;
constexpr float pointerX = 512;
constexpr float pointerY = 384;

struct Triangle {
    float x1, y1, x2, y2;
    float vx1, vy1, vx2, vy2;
};

// The pixel-aligned screen: 60 degree perspective whose plane z = 0 maps one
// unit to one pixel, origin top-left, y down (column-major for GL).
void screenMatrices(float projection[16], float modelView[16]) {
    const float fov = 60;
    const float dist = (height / 2.f) / std::tan(static_cast<float>(M_PI * fov / 360.0));
    const float nearDist = dist / 10, farDist = dist * 10;
    const float f = 1.f / std::tan(static_cast<float>(M_PI * fov / 360.0));
    const float aspect = static_cast<float>(width) / height;
    for (int i = 0; i < 16; ++i)
        projection[i] = modelView[i] = 0;
    projection[0] = f / aspect;
    projection[5] = -f; // the vertical flip
    projection[10] = (farDist + nearDist) / (nearDist - farDist);
    projection[11] = -1;
    projection[14] = 2 * farDist * nearDist / (nearDist - farDist);
    modelView[0] = modelView[5] = modelView[10] = modelView[15] = 1;
    modelView[12] = -width / 2.f;
    modelView[13] = -height / 2.f;
    modelView[14] = -dist;
}

} // namespace

int main(int argc, char** argv) {
    const ofProfileOptions options = ofParseProfileOptions(argc, argv);
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_VISIBLE, 0);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    GLFWwindow* window = glfwCreateWindow(width, height, "", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "profile_raw: could not open a window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return 1;
    glfwSwapInterval(1);
    glfwShowWindow(window);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);

    float projection[16];
    float modelView[16];
    screenMatrices(projection, modelView);

    Triangle triangles[triangleCount];
    std::mt19937 gen(20261222);
    std::uniform_real_distribution<float> x(0, width), y(0, height), v(-2, 2);
    for (Triangle& t : triangles) {
        t = Triangle{x(gen), y(gen), x(gen), y(gen), v(gen), v(gen), v(gen), v(gen)};
    }
    float points[9] = {};

    ofRunProfiledFrames(options, [&] {
        ofMovePlainTriangles(triangles, width, height);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelView);
        ofDrawPlainTriangles(triangles, pointerX, pointerY, points);
        glfwSwapBuffers(window);
        glfwPollEvents();
    });
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
