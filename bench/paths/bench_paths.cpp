// Paths, strokes and noise beside what they are built on: filling a 10 000-point concave polygon
// and convex circles of 100 000 to a million points against GLU's tessellator called directly,
// noise against GLM's simplex, and the cost of stroking 10 000 thick segments (no yardstick: a
// frame's budget is the measure). Prints ratios at the end.

#include <GL/glu.h>

#include <benchmark/benchmark.h>
#include <glm/gtc/noise.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "ofBenchRatio.h"
#include "ofNoise.h"
#include "ofPath.h"
#include "ofStroke.h"

namespace {

// A star of 10 000 points: every other point pulled in, so it is concave throughout.
std::vector<ofVec3f> concavePolygon() {
    std::vector<ofVec3f> pts;
    const int n = 10000;
    for (int i = 0; i < n; ++i) {
        // Even points lie 400 from the centre (500, 500) and odd ones 300, so point 0 is at (900,
        // 500).
        const float a = float(i) * 6.2831853f / n, r = i % 2 ? 300.f : 400.f;
        pts.emplace_back(500 + r * std::cos(a), 500 + r * std::sin(a));
    }
    return pts;
}

// Times the fill alone: the path is built and its outline requested before the loop, so neither is
// counted in the iterations.
void BM_PathFill(benchmark::State& state) {
    const std::vector<ofVec3f> pts = concavePolygon();
    ofPath path;
    path.moveTo(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    path.close();
    path.getOutline();
    bool flip = false;
    for (auto _ : state) {
        // A rule change drops the cached fill and keeps the outline, as a moving rule would.
        flip = !flip;
        // The star winds once around its centre, so both rules fill the same area and each
        // iteration has equal work.
        path.setPolyWindingMode(flip ? OF_POLY_WINDING_NONZERO : OF_POLY_WINDING_ODD);
        benchmark::DoNotOptimize(path.getTessellation().data());
    }
}
BENCHMARK(BM_PathFill)->Unit(benchmark::kMillisecond);

// Receives GLU's output. Registering an edge flag callback, even an empty one, makes GLU emit
// separate triangles instead of fans and strips, so `out` holds three points per triangle and
// begin can ignore its type.
struct Direct {
    std::vector<ofVec3f> out;
    static void APIENTRY begin(GLenum, void*) {}
    static void APIENTRY edge(GLboolean, void*) {}
    // v is the pointer passed with the point to gluTessVertex, here an element of pts; d is the
    // one passed to gluTessBeginPolygon.
    static void APIENTRY vertex(void* v, void* d) {
        static_cast<Direct*>(d)->out.push_back(*static_cast<ofVec3f*>(v));
    }
    static void APIENTRY end(void*) {}
    static void APIENTRY combine(GLdouble c[3], void* [4], GLfloat[4], void** o, void* d) {
        // The concave star never self-intersects; kept for parity.
        static ofVec3f spare;
        // GLU hands this pointer to the vertex callback after combine has returned, so the point
        // has to outlive the call. There is just one, and a second combine would overwrite it.
        spare.set(float(c[0]), float(c[1]), 0);
        *o = &spare;
        (void)d;
    }
};

// The yardstick for BM_PathFill: the same star and the same alternation of rules, with GLU called
// directly.
void BM_GluDirect(benchmark::State& state) {
    std::vector<ofVec3f> pts = concavePolygon();
    // GLU reads doubles, three per point. The array is filled once, outside the timing, and must
    // not be resized while the pointers into it are in use.
    std::vector<GLdouble> coords(pts.size() * 3);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        coords[3 * i] = pts[i].x;
        coords[3 * i + 1] = pts[i].y;
        coords[3 * i + 2] = 0;
    }
    GLUtesselator* tess = gluNewTess();
    using Cb = void (*)();
    // The _DATA variants pass the polygon's user pointer to each callback. GLU takes one generic
    // function type, hence the casts.
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Cb>(Direct::begin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Cb>(Direct::edge));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Cb>(Direct::vertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Cb>(Direct::end));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Cb>(Direct::combine));
    // All points lie in the plane z = 0. Giving the normal spares GLU from working it out from the
    // points.
    gluTessNormal(tess, 0, 0, 1);
    Direct d;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // Clearing keeps the capacity, so after the first iteration the output needs no new
        // memory.
        d.out.clear();
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, flip ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_ODD);
        gluTessBeginPolygon(tess, &d);
        gluTessBeginContour(tess);
        // The coordinates steer the tessellation, while the pointer to the float point is what
        // comes back in the vertex callback.
        for (std::size_t i = 0; i < pts.size(); ++i)
            gluTessVertex(tess, &coords[3 * i], &pts[i]);
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
        benchmark::DoNotOptimize(d.out.data());
    }
    gluDeleteTess(tess);
}
BENCHMARK(BM_GluDirect)->Unit(benchmark::kMillisecond);

// A convex circle of state.range(0) points, filled as a path (the runtime) and by GLU directly.
std::vector<ofVec3f> convexCircle(int n) {
    std::vector<ofVec3f> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The angle is computed in double: at a million points the step is about 0.0000063
        // radians, close to the precision of a float near a full turn.
        const double a = double(i) * 6.283185307179586 / n;
        pts.emplace_back(float(500 + 400 * std::cos(a)), float(500 + 400 * std::sin(a)));
    }
    return pts;
}

// As BM_PathFill, with a convex outline whose number of points comes from the benchmark's
// argument.
void BM_ConvexFill(benchmark::State& state) {
    const std::vector<ofVec3f> pts = convexCircle(int(state.range(0)));
    ofPath path;
    path.moveTo(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    path.close();
    path.getOutline();
    bool flip = false;
    for (auto _ : state) {
        // Changing the rule each time keeps a fill cached by the previous iteration from being
        // returned.
        flip = !flip;
        path.setPolyWindingMode(flip ? OF_POLY_WINDING_NONZERO : OF_POLY_WINDING_ODD);
        benchmark::DoNotOptimize(path.getTessellation().data());
    }
}

// As BM_GluDirect on the convex circle, with the setup again outside the timed loop.
void BM_ConvexGluDirect(benchmark::State& state) {
    std::vector<ofVec3f> pts = convexCircle(int(state.range(0)));
    std::vector<GLdouble> coords(pts.size() * 3);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        coords[3 * i] = pts[i].x;
        coords[3 * i + 1] = pts[i].y;
        coords[3 * i + 2] = 0;
    }
    GLUtesselator* tess = gluNewTess();
    using Cb = void (*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Cb>(Direct::begin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Cb>(Direct::edge));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Cb>(Direct::vertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Cb>(Direct::end));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Cb>(Direct::combine));
    gluTessNormal(tess, 0, 0, 1);
    Direct d;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        d.out.clear();
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, flip ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_ODD);
        gluTessBeginPolygon(tess, &d);
        gluTessBeginContour(tess);
        for (std::size_t i = 0; i < pts.size(); ++i)
            gluTessVertex(tess, &coords[3 * i], &pts[i]);
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
        benchmark::DoNotOptimize(d.out.data());
    }
    gluDeleteTess(tess);
}
// GLU takes half a minute on the million points: one run of it is enough.
BENCHMARK(BM_ConvexFill)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// The sizes match those of BM_ConvexFill, so that main() can pair them.
BENCHMARK(BM_ConvexGluDirect)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
// Fixing the iterations adds "/iterations:1" to the benchmark's name, and the table in main() has
// to spell it that way.
BENCHMARK(BM_ConvexGluDirect)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The points are random, so the line turns sharply and crosses itself often. The fixed seed gives
// each join style the same line.
void BM_Stroke10kSegments(benchmark::State& state) {
    std::vector<ofVec3f> pts;
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> d(0, 1000);
    // The bound is inclusive: 10001 points make 10000 segments.
    for (int i = 0; i <= 10000; ++i)
        pts.emplace_back(d(gen), d(gen));
    of::priv::StrokeStyle style;
    style.width = 8;
    style.join = static_cast<ofLineJoin>(state.range(0));
    std::vector<ofVec3f> tris;
    for (auto _ : state) {
        // Emptied each time, so that the count taken after the loop is that of a single stroke.
        tris.clear();
        of::priv::strokeToTriangles(pts.data(), pts.size(), false, style, tris);
        benchmark::DoNotOptimize(tris.data());
    }
    // Three points make a triangle; the counter shows how much geometry each join style produces.
    state.counters["triangles"] = double(tris.size() / 3);
}
BENCHMARK(BM_Stroke10kSegments)
    ->Arg(OF_LINE_JOIN_MITER)
    ->Arg(OF_LINE_JOIN_ROUND)
    ->Arg(OF_LINE_JOIN_BEVEL)
    ->Unit(benchmark::kMillisecond);

// Samples spread wide, so neither side runs from one cache line of its tables.
constexpr int samples = 4096;
// Four floats per sample, 16384 in all, from a fixed seed, so both noise functions see the same
// positions.
std::vector<float> inputs() {
    std::vector<float> v(samples * 4);
    std::mt19937 gen(9);
    std::uniform_real_distribution<float> d(-500, 500);
    for (float& f : v)
        f = d(gen);
    return v;
}

// N is the number of dimensions. Each sample starts four floats after the last whatever N is, so
// the 2D case uses the first two of each group and skips the rest.
template <int N> void BM_Noise(benchmark::State& state) {
    const std::vector<float> in = inputs();
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < samples; ++i) {
            const float* p = &in[std::size_t(i) * 4];
            // The branches for other N are discarded at compile time, so the choice costs nothing
            // inside the timed loop.
            if constexpr (N == 2) sum += ofSignedNoise(p[0], p[1]);
            if constexpr (N == 3) sum += ofSignedNoise(p[0], p[1], p[2]);
            if constexpr (N == 4) sum += ofSignedNoise(p[0], p[1], p[2], p[3]);
        }
        // Using the sum keeps the compiler from dropping the noise calls as dead code.
        benchmark::DoNotOptimize(sum);
    }
    // One iteration is 4096 samples; this makes the report show samples per second too.
    state.SetItemsProcessed(state.iterations() * samples);
}
// Mirrors BM_Noise in inputs, stride and summing, so that the noise function is the only
// difference.
template <int N> void BM_GlmNoise(benchmark::State& state) {
    const std::vector<float> in = inputs();
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < samples; ++i) {
            const float* p = &in[std::size_t(i) * 4];
            if constexpr (N == 2) sum += glm::simplex(glm::vec2(p[0], p[1]));
            if constexpr (N == 3) sum += glm::simplex(glm::vec3(p[0], p[1], p[2]));
            if constexpr (N == 4) sum += glm::simplex(glm::vec4(p[0], p[1], p[2], p[3]));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK_TEMPLATE(BM_Noise, 2);
BENCHMARK_TEMPLATE(BM_GlmNoise, 2);
BENCHMARK_TEMPLATE(BM_Noise, 3);
BENCHMARK_TEMPLATE(BM_GlmNoise, 3);
BENCHMARK_TEMPLATE(BM_Noise, 4);
BENCHMARK_TEMPLATE(BM_GlmNoise, 4);

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of the arguments, and has to come before the run.
    benchmark::Initialize(&argc, argv);
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered ones exactly, with argument and suffix. A ratio of 1.2
    // means ours takes 20% longer than the yardstick; stroking has no row, as it has nothing to be
    // compared with.
    reporter.printRatios(
        "ours / yardstick (CPU time per iteration, ns; goals: fill <= 1.2, noise <= 1):", "ours", "yardstick",
        {{"fill 10 000-point concave", "BM_PathFill", "BM_GluDirect"},
         {"fill 100 000-point convex", "BM_ConvexFill/100000", "BM_ConvexGluDirect/100000"},
         {"fill 300 000-point convex", "BM_ConvexFill/300000", "BM_ConvexGluDirect/300000"},
         {"fill 1 000 000-point convex", "BM_ConvexFill/1000000", "BM_ConvexGluDirect/1000000/iterations:1"},
         {"noise 2D (4096 samples)", "BM_Noise<2>", "BM_GlmNoise<2>"},
         {"noise 3D (4096 samples)", "BM_Noise<3>", "BM_GlmNoise<3>"},
         {"noise 4D (4096 samples)", "BM_Noise<4>", "BM_GlmNoise<4>"}});
    return 0;
}
