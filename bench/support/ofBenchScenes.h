#pragma once

// The large scenes of bench/scenes, shared by the runtime's program and its
// peers so that every one draws the same geometry in the same colours:
// small translucent triangles and small translucent rectangles, each with its
// own colour and position, in a 1024x768 window. Also the frame timer and the
// resident memory they all report.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

constexpr int ofBenchSceneWidth = 1024;
constexpr int ofBenchSceneHeight = 768;
constexpr int ofBenchSceneTriangles = 100000;
constexpr int ofBenchSceneRectangles = 10000;
constexpr float ofBenchRectWidth = 12;
constexpr float ofBenchRectHeight = 9;

// The default framebuffer a bench's window gets, alike for the runtime and
// its peers: llvmpipe's cost per shape depends on it (multisampling and a
// depth buffer turn off its fast path for quads).
enum class ofBenchFramebuffer { runtime, plain };
inline const char* const ofBenchFramebufferNames[] = {"runtime", "plain"};
inline const char* const ofBenchFramebufferTitles[] = {
    "framebuffer as the runtime's default: 4 samples, 24-bit depth",
    "framebuffer as SDL2's and SFML's defaults: no multisampling, no depth"};
inline int ofBenchFramebufferSamples(ofBenchFramebuffer f) {
    return f == ofBenchFramebuffer::runtime ? 4 : 0;
}
inline int ofBenchFramebufferDepthBits(ofBenchFramebuffer f) {
    return f == ofBenchFramebuffer::runtime ? 24 : 0;
}
// `--framebuffer runtime` among a program's arguments; plain otherwise.
inline ofBenchFramebuffer ofBenchFramebufferArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--framebuffer") == 0 && std::strcmp(argv[i + 1], "runtime") == 0)
            return ofBenchFramebuffer::runtime;
    }
    return ofBenchFramebuffer::plain;
}

struct ofBenchShape {
    float x, y;
    std::uint8_t r, g, b, a;
};

inline std::vector<ofBenchShape> ofBenchSceneShapes(int n) {
    std::vector<ofBenchShape> shapes(static_cast<std::size_t>(n));
    unsigned state = 20261226u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < n; ++i) {
        ofBenchShape& s = shapes[static_cast<std::size_t>(i)];
        s.x = 10 + next() * (ofBenchSceneWidth - 30);
        s.y = 10 + next() * (ofBenchSceneHeight - 30);
        s.r = static_cast<std::uint8_t>((i * 37) % 256);
        s.g = static_cast<std::uint8_t>((i * 91 + 64) % 256);
        s.b = static_cast<std::uint8_t>((i * 53 + 128) % 256);
        s.a = 100;
    }
    return shapes;
}

// A triangle's corners from its shape's position: x0 y0 x1 y1 x2 y2.
inline void ofBenchTriangle(const ofBenchShape& s, float c[6]) {
    const float v[6] = {s.x, s.y, s.x + 16, s.y + 4, s.x + 6, s.y + 14};
    std::memcpy(c, v, sizeof v);
}

inline double ofBenchThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Main-thread CPU seconds per frame: a warm-up of at least three frames and
// half the budget (the driver settles over several frames), then frames until
// the budget is spent (at least three).
template <typename Frame> double ofBenchCpuPerFrame(double budget, Frame&& frame) {
    const double warmup = ofBenchThreadSeconds();
    for (int i = 0; i < 3 || ofBenchThreadSeconds() - warmup < budget / 2; ++i) {
        frame();
    }
    const double start = ofBenchThreadSeconds();
    int frames = 0;
    double spent = 0;
    do {
        frame();
        ++frames;
        spent = ofBenchThreadSeconds() - start;
    } while (frames < 3 || spent < budget);
    return spent / frames;
}

// The process's resident set now and at its peak, in KiB (0 when unreadable).
struct ofBenchResident {
    long nowKiB = 0;
    long peakKiB = 0;
};

inline ofBenchResident ofBenchResidentMemory() {
    ofBenchResident r;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return r;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::sscanf(line, "VmRSS: %ld", &r.nowKiB);
        std::sscanf(line, "VmHWM: %ld", &r.peakKiB);
    }
    std::fclose(f);
    return r;
}

// What a peer program prints and bench_scenes reads: "ms=... rss=... peak=...".
inline void ofBenchPrintResult(double seconds, const ofBenchResident& r) {
    std::printf("ms=%.6f rss=%ld peak=%ld\n", 1e3 * seconds, r.nowKiB, r.peakKiB);
}
