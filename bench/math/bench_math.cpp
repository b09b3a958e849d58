// Matrix work of the renderer beside GLM doing the same work; prints time ratios (ours / GLM) at the end.

#include "ofMatrix4x4.h"

#include <benchmark/benchmark.h>

#include "ofBenchRatio.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kCount = 256; // inputs cycled so that nothing folds into a constant

// Four matrix vectors and one list of angles share an index: entry n of general and generalGlm
// hold the same sixteen floats, as do affine and affineGlm. Both sides of a pair must read the
// same index for their ratio to mean anything.
struct Inputs {
    std::vector<ofMatrix4x4> general;
    std::vector<ofMatrix4x4> affine;
    std::vector<glm::mat4> generalGlm;
    std::vector<glm::mat4> affineGlm;
    std::vector<float> fovy;

    Inputs() {
        // The fixed seed gives repeated runs of one build the same matrices, so their ratios can
        // be compared.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> dist(-1.f, 1.f);
        for (std::size_t n = 0; n < kCount; ++n) {
            ofMatrix4x4 g;
            // Indices 0, 5, 10 and 15 are the diagonal. Those entries fall in [3, 5) and the
            // others in [-1, 1), so each diagonal entry is at least as large as the other three
            // magnitudes of its row together, which keeps the matrix away from singular.
            for (int i = 0; i < 16; ++i)
                g.getPtr()[i] = dist(rng) + ((i % 5) == 0 ? 4.f : 0.f);
            // The axis has a fixed z of 1, so it can't have zero length whatever x and y are
            // drawn.
            ofMatrix4x4 a = ofMatrix4x4::newRotationMatrix(dist(rng) * 180.f, dist(rng), dist(rng), 1.f);
            // The x scale lies in [1, 3) and the other two are constants above zero, so the matrix
            // stays invertible.
            a.postMult(ofMatrix4x4::newScaleMatrix(2.f + dist(rng), 2.f, 1.5f));
            // Set after the scale, because a later postMult would scale the translation as well.
            a.setTranslation(dist(rng) * 100.f, dist(rng) * 100.f, dist(rng));
            general.push_back(g);
            affine.push_back(a);
            // Same memory layout: the floats carry over unchanged.
            generalGlm.push_back(glm::make_mat4(g.getPtr()));
            affineGlm.push_back(glm::make_mat4(a.getPtr()));
            // Maps a draw in [-1, 1) to degrees in [40, 120): a draw of 0 gives 80.
            fovy.push_back(40.f + 40.f * (dist(rng) + 1.f));
        }
    }
};

// Built on the first call and shared by every benchmark here. Each one calls this before its timed
// loop, so filling the vectors is not measured.
const Inputs& inputs() {
    static const Inputs in;
    return in;
}

// Pairs general matrix i with affine matrix i + 1, wrapping at the end: 255 goes with 0.
// BM_Multiply_glm has to keep the same pairing.
void BM_Multiply_of(benchmark::State& state) {
    const Inputs& in = inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        ofMatrix4x4 r;
        r.makeFromMultiplicationOf(in.general[i % kCount], in.affine[(i + 1) % kCount]);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

void BM_Multiply_glm(benchmark::State& state) {
    const Inputs& in = inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        // Row vectors on the left in one layout are column vectors on the right in the other.
        glm::mat4 r = in.affineGlm[(i + 1) % kCount] * in.generalGlm[i % kCount];
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

void BM_InvertGeneral_of(benchmark::State& state) {
    const Inputs& in = inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        ofMatrix4x4 r;
        // The success flag is also passed to DoNotOptimize, so the compiler can't discard the work
        // behind it.
        bool ok = r.makeInvertOf(in.general[i % kCount]);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

void BM_InvertGeneral_glm(benchmark::State& state) {
    const Inputs& in = inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        glm::mat4 r = glm::inverse(in.generalGlm[i % kCount]);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

// Makes the same call as the general case and differs only in its input, while the GLM partner
// switches to a specialised function.
void BM_InvertAffine_of(benchmark::State& state) {
    const Inputs& in = inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        ofMatrix4x4 r;
        bool ok = r.makeInvertOf(in.affine[i % kCount]);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

void BM_InvertAffine_glm(benchmark::State& state) {
    const Inputs& in = inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        // affineInverse takes for granted that the bottom row is 0, 0, 0, 1, so it may be fed
        // affineGlm but not generalGlm.
        glm::mat4 r = glm::affineInverse(in.affineGlm[i % kCount]);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

void BM_Perspective_of(benchmark::State& state) {
    const Inputs& in = inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        ofMatrix4x4 r;
        r.makePerspectiveMatrix(in.fovy[i % kCount], 1024.0 / 768.0, 0.1, 1000.0);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

void BM_Perspective_glm(benchmark::State& state) {
    const Inputs& in = inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        // The double-precision form, as ours computes in double and stores floats.
        glm::dmat4 d =
            glm::perspective(glm::radians(double(in.fovy[i % kCount])), 1024.0 / 768.0, 0.1, 1000.0);
        // The narrowing to float stays inside the timed loop, since the other side also ends with
        // stored floats.
        glm::mat4 r(d);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

// The function names registered here are the strings main passes to printRatios, so a rename must
// be made in both places.
BENCHMARK(BM_Multiply_of);
BENCHMARK(BM_Multiply_glm);
BENCHMARK(BM_InvertGeneral_of);
BENCHMARK(BM_InvertGeneral_glm);
BENCHMARK(BM_InvertAffine_of);
BENCHMARK(BM_InvertAffine_glm);
BENCHMARK(BM_Perspective_of);
BENCHMARK(BM_Perspective_glm);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, as the reporter gets its timings from it. A pair at 8 ns and 10 ns
    // gives 0.8.
    reporter.printRatios("ours / GLM (CPU time per operation, ns; below 1 is faster than GLM):", "ours",
                         "GLM",
                         {{"multiply", "BM_Multiply_of", "BM_Multiply_glm"},
                          {"general inverse", "BM_InvertGeneral_of", "BM_InvertGeneral_glm"},
                          {"affine inverse", "BM_InvertAffine_of", "BM_InvertAffine_glm"},
                          {"makePerspectiveMatrix", "BM_Perspective_of", "BM_Perspective_glm"}});
    benchmark::Shutdown();
    return 0;
}
