// The cost of many shapes: N = 100, 1 000, 10 000 and 100 000 translucent
// triangles (and circles of the default resolution), each with its own
// colour, drawn four ways in the runtime's own window and context:
//   raw      plain GL per shape: glColor4f, glEnableClientState, glVertexPointer,
//            glDrawArrays (the calls the renderer makes unbatched)
//   floor    plain GL, one draw call: every vertex and colour written into one
//            array each frame, then a single glDrawArrays(GL_TRIANGLES)
//   runtime  the runtime per call (ofSetColor + ofDrawTriangle or ofDrawCircle),
//            batching off
//   batched  the same calls with ofEnableBatching(), and ofFlush() at the end
// A frame is a clear, the N shapes and glFinish (no buffer swap, so the X
// server's copy does not blur the figures). Prints main-thread CPU time per
// frame and the ratios to raw and to floor; llvmpipe fills pixels on threads
// of its own, so main-thread time is the cost of the calls and of the
// driver's vertex work.
//   bench_shapes [--budget SECONDS] [--data FILE]    every case, one table
//   bench_shapes --profile WAY SHAPE N [--frames F] [--warmup W]
//                                                    one case for scripts/profile-frame
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofBaseTypes.h"
#include "ofBenchClock.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofProfileFrames.h"

namespace {

constexpr int width = 1024;
constexpr int height = 768;
constexpr float radius = 8;
constexpr int circleResolution = 20; // the style's default

enum class Way { raw, floor, runtime, batched };
enum class Shape { triangles, circles };
const char* const wayNames[] = {"raw", "floor", "runtime", "batched"};
const char* const shapeNames[] = {"triangles", "circles"};

struct Vertex {
    float x, y, z, r, g, b, a;
};

// Positions and colours fixed by the index, the same for every way.
struct Scene {
    std::vector<float> x, y;
    std::vector<int> rgba;           // four ints per shape, 0 to 255
    std::vector<float> unitX, unitY; // the closed unit circle of the renderer's template
    std::vector<Vertex> all;         // the floor's array
    std::vector<float> points;       // the raw program's per-shape array

    explicit Scene(int n) : x(n), y(n), rgba(4 * static_cast<std::size_t>(n)) {
        unsigned state = 20261222u;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < n; ++i) {
            x[i] = 10 + next() * (width - 30);
            y[i] = 10 + next() * (height - 30);
            rgba[4 * i] = (i * 37) % 256;
            rgba[4 * i + 1] = (i * 91 + 64) % 256;
            rgba[4 * i + 2] = (i * 53 + 128) % 256;
            rgba[4 * i + 3] = 100;
        }
        float angle = 0;
        const float step = static_cast<float>(2 * M_PI / circleResolution);
        for (int i = 0; i <= circleResolution; ++i, angle += step) {
            unitX.push_back(std::cos(angle));
            unitY.push_back(std::sin(angle));
        }
        all.reserve(static_cast<std::size_t>(n) * 3 * (circleResolution - 1));
        points.resize(3 * unitX.size());
    }
};

void triangleCorners(float x, float y, float c[6]) {
    const float v[6] = {x, y, x + 16, y + 4, x + 6, y + 14};
    std::memcpy(c, v, sizeof v);
}

void drawRaw(Scene& s, Shape shape) {
    const int n = static_cast<int>(s.x.size());
    float* p = s.points.data();
    for (int i = 0; i < n; ++i) {
        const int* c = &s.rgba[4 * i];
        glColor4f(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f);
        GLsizei count = 3;
        if (shape == Shape::triangles) {
            float t[6];
            triangleCorners(s.x[i], s.y[i], t);
            for (int k = 0; k < 3; ++k) {
                p[3 * k] = t[2 * k];
                p[3 * k + 1] = t[2 * k + 1];
                p[3 * k + 2] = 0;
            }
        } else {
            count = static_cast<GLsizei>(s.unitX.size());
            for (GLsizei k = 0; k < count; ++k) {
                p[3 * k] = s.x[i] + s.unitX[k] * radius;
                p[3 * k + 1] = s.y[i] + s.unitY[k] * radius;
                p[3 * k + 2] = 0;
            }
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), p);
        glDrawArrays(GL_TRIANGLE_FAN, 0, count);
    }
}

void drawFloor(Scene& s, Shape shape) {
    const int n = static_cast<int>(s.x.size());
    s.all.clear();
    for (int i = 0; i < n; ++i) {
        const int* c = &s.rgba[4 * i];
        const float r = c[0] / 255.f, g = c[1] / 255.f, b = c[2] / 255.f, a = c[3] / 255.f;
        if (shape == Shape::triangles) {
            float t[6];
            triangleCorners(s.x[i], s.y[i], t);
            for (int k = 0; k < 3; ++k) {
                s.all.push_back(Vertex{t[2 * k], t[2 * k + 1], 0, r, g, b, a});
            }
        } else {
            const Vertex first{s.x[i] + s.unitX[0] * radius, s.y[i] + s.unitY[0] * radius, 0, r, g, b, a};
            for (std::size_t k = 1; k + 1 < s.unitX.size(); ++k) {
                s.all.push_back(first);
                s.all.push_back(
                    Vertex{s.x[i] + s.unitX[k] * radius, s.y[i] + s.unitY[k] * radius, 0, r, g, b, a});
                s.all.push_back(Vertex{s.x[i] + s.unitX[k + 1] * radius, s.y[i] + s.unitY[k + 1] * radius, 0,
                                       r, g, b, a});
            }
        }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &s.all[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &s.all[0].r);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.all.size()));
    glDisableClientState(GL_COLOR_ARRAY);
}

void drawRuntime(Scene& s, Shape shape) {
    const int n = static_cast<int>(s.x.size());
    for (int i = 0; i < n; ++i) {
        const int* c = &s.rgba[4 * i];
        ofSetColor(c[0], c[1], c[2], c[3]);
        if (shape == Shape::triangles) {
            float t[6];
            triangleCorners(s.x[i], s.y[i], t);
            ofDrawTriangle(t[0], t[1], t[2], t[3], t[4], t[5]);
        } else {
            ofDrawCircle(s.x[i], s.y[i], radius);
        }
    }
}

void frame(Scene& s, Way way, Shape shape) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    switch (way) {
    case Way::raw:
        drawRaw(s, shape);
        break;
    case Way::floor:
        drawFloor(s, shape);
        break;
    case Way::runtime:
        drawRuntime(s, shape);
        break;
    case Way::batched:
        ofEnableBatching();
        drawRuntime(s, shape);
        ofFlush();
        ofDisableBatching();
        break;
    }
    glFinish();
}

double threadSeconds() {
    return ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Main-thread CPU seconds per frame: a warm-up of at least three frames and
// half the budget (the driver takes several frames to settle on a new number
// of draws), then frames until `budget` seconds of CPU are spent (at least
// three).
double cpuPerFrame(Scene& s, Way way, Shape shape, double budget) {
    const double warmup = threadSeconds();
    for (int i = 0; i < 3 || threadSeconds() - warmup < budget / 2; ++i) {
        frame(s, way, shape);
    }
    const double start = threadSeconds();
    int frames = 0;
    double spent = 0;
    do {
        frame(s, way, shape);
        ++frames;
        spent = threadSeconds() - start;
    } while (frames < 3 || spent < budget);
    return spent / frames;
}

bool openWindow() {
    ofSetupOpenGL(width, height, OF_WINDOW);
    auto window = ofGetMainLoop()->getCurrentWindow();
    if (!window || !window->getWindowContext()) {
        std::fprintf(stderr, "bench_shapes: could not open a window\n");
        return false;
    }
    window->setVerticalSync(false);
    // The frame as the window's draw starts it: viewport and the pixel-aligned screen.
    ofBaseRenderer& renderer = *ofGetCurrentRenderer();
    renderer.startRender();
    renderer.setupScreen();
    renderer.setCircleResolution(circleResolution);
    return true;
}

template <std::size_t K> int indexOf(const char* const (&names)[K], const char* name) {
    for (std::size_t i = 0; i < K; ++i) {
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    double budget = 0.3;
    const char* dataFile = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--budget") == 0) budget = std::max(0.0, std::atof(argv[i + 1]));
        if (std::strcmp(argv[i], "--data") == 0) dataFile = argv[i + 1];
        if (std::strcmp(argv[i], "--profile") == 0 && i + 3 < argc) {
            const int way = indexOf(wayNames, argv[i + 1]);
            const int shape = indexOf(shapeNames, argv[i + 2]);
            const int n = std::atoi(argv[i + 3]);
            if (way < 0 || shape < 0 || n <= 0) {
                std::fprintf(stderr, "bench_shapes: --profile WAY SHAPE N: WAY raw|floor|runtime|batched, "
                                     "SHAPE triangles|circles, N > 0\n");
                return 2;
            }
            if (!openWindow()) return 1;
            Scene scene(n);
            ofRunProfiledFrames(ofParseProfileOptions(argc, argv),
                                [&] { frame(scene, static_cast<Way>(way), static_cast<Shape>(shape)); });
            return 0;
        }
    }
    if (!openWindow()) return 1;

    FILE* data = dataFile ? std::fopen(dataFile, "w") : nullptr;
    if (dataFile && !data) {
        std::fprintf(stderr, "bench_shapes: cannot write %s\n", dataFile);
        return 1;
    }
    if (data) std::fprintf(data, "# shape N raw floor runtime batched (main-thread ms per frame)\n");

    std::printf("shapes: %dx%d, translucent, one colour each; main-thread CPU ms per frame "
                "(clear, N shapes, glFinish)\n",
                width, height);
    std::printf("%-10s %7s %10s %10s %10s %10s   %-26s %-26s\n", "shape", "N", "raw", "floor", "runtime",
                "batched", "runtime/raw batched/raw", "runtime/floor batched/floor");
    for (int shape = 0; shape < 2; ++shape) {
        for (const int n : {100, 1000, 10000, 100000}) {
            Scene scene(n);
            // Each way twice, interleaved, keeping the faster run: llvmpipe
            // runs the first per-call drawing of a new N up to three times
            // slower, whichever way comes first.
            double ms[4] = {1e300, 1e300, 1e300, 1e300};
            for (int round = 0; round < 2; ++round) {
                for (int way = 0; way < 4; ++way) {
                    ms[way] = std::min(ms[way], 1e3 * cpuPerFrame(scene, static_cast<Way>(way),
                                                                  static_cast<Shape>(shape), budget));
                }
            }
            std::printf("%-10s %7d %10.3f %10.3f %10.3f %10.3f   %11.2f %12.2f   %12.2f %13.2f\n",
                        shapeNames[shape], n, ms[0], ms[1], ms[2], ms[3], ms[2] / ms[0], ms[3] / ms[0],
                        ms[2] / ms[1], ms[3] / ms[1]);
            std::fflush(stdout);
            if (data)
                std::fprintf(data, "%s %d %.6f %.6f %.6f %.6f\n", shapeNames[shape], n, ms[0], ms[1], ms[2],
                             ms[3]);
        }
    }
    std::printf("targets: batched 10000 triangles <= 1.3 x floor and <= 0.5 x raw\n");
    if (data) std::fclose(data);
    return 0;
}
