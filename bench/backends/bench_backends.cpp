// 10 000 triangles, circles and characters per frame on each back end: the
// fixed back end per call and batched, and the programmable back end. Each
// back end runs in a child process with its own window; translucent shapes,
// one colour each (characters: 500 strings of 20, one colour per string).
// Prints main-thread CPU ms per frame, ns per shape, and the programmable
// back end's ratio to the fixed back end batched.
//   bench_backends [--budget SECONDS]
//   bench_backends --profile BACKEND SHAPE [--frames F] [--warmup W]
//     one case for scripts/profile-frame (BACKEND fixed|fixed-batched|programmable,
//     SHAPE triangles|circles|characters)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ofBenchBackEnd.h"
#include "ofBenchChild.h"
#include "ofBenchScenes.h"
#include "ofProfileFrames.h"

namespace {

constexpr int shapesPerFrame = 10000;
constexpr int charactersPerString = 20;
constexpr float radius = 8;

enum class Shape { triangles, circles, characters };
const char* const shapeNames[] = {"triangles", "circles", "characters"};

struct Scene {
    std::vector<ofBenchShape> shapes;
    std::vector<std::string> strings;

    explicit Scene(Shape shape)
        : shapes(ofBenchSceneShapes(shape == Shape::characters ? shapesPerFrame / charactersPerString
                                                               : shapesPerFrame)) {
        for (int i = 0; i < 8; ++i) {
            std::string s;
            for (int k = 0; k < charactersPerString; ++k) {
                s += static_cast<char>('!' + (i * 11 + k * 7) % 94);
            }
            strings.push_back(s);
        }
    }
};

void draw(const Scene& scene, Shape shape) {
    int i = 0;
    for (const ofBenchShape& s : scene.shapes) {
        ofSetColor(s.r, s.g, s.b, s.a);
        if (shape == Shape::triangles) {
            float c[6];
            ofBenchTriangle(s, c);
            ofDrawTriangle(c[0], c[1], c[2], c[3], c[4], c[5]);
        } else if (shape == Shape::circles) {
            ofDrawCircle(s.x, s.y, radius);
        } else {
            ofDrawBitmapString(scene.strings[static_cast<std::size_t>(i++ % 8)], s.x, s.y);
        }
    }
}

struct Row {
    double ms[3] = {0, 0, 0}; // per shape; 0: the back end failed
};

Row measureBackEnd(ofBenchBackEnd backEnd, double budget) {
    return ofBenchInChild([=] {
        Row r;
        if (!ofBenchOpenBackEnd(backEnd, ofBenchSceneWidth, ofBenchSceneHeight)) return r;
        for (int shape = 0; shape < 3; ++shape) {
            const Scene scene(static_cast<Shape>(shape));
            r.ms[shape] = 1e3 * ofBenchCpuPerFrame(budget, [&] {
                              ofBenchBackEndFrame(backEnd, [&] { draw(scene, static_cast<Shape>(shape)); });
                          });
        }
        return r;
    });
}

} // namespace

int main(int argc, char** argv) {
    double budget = 0.3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--budget") == 0) budget = std::max(0.0, std::atof(argv[i + 1]));
        if (std::strcmp(argv[i], "--profile") == 0 && i + 2 < argc) {
            const int backEnd = ofBenchBackEndFromName(argv[i + 1]);
            int shape = -1;
            for (int k = 0; k < 3; ++k) {
                if (std::strcmp(shapeNames[k], argv[i + 2]) == 0) shape = k;
            }
            if (backEnd < 0 || shape < 0) {
                std::fprintf(stderr,
                             "bench_backends: --profile BACKEND SHAPE: BACKEND "
                             "fixed|fixed-batched|programmable, SHAPE triangles|circles|characters\n");
                return 2;
            }
            const auto b = static_cast<ofBenchBackEnd>(backEnd);
            if (!ofBenchOpenBackEnd(b, ofBenchSceneWidth, ofBenchSceneHeight)) return 1;
            const Scene scene(static_cast<Shape>(shape));
            ofRunProfiledFrames(ofParseProfileOptions(argc, argv), [&] {
                ofBenchBackEndFrame(b, [&] { draw(scene, static_cast<Shape>(shape)); });
            });
            return 0;
        }
    }
    // Each back end twice, interleaved, keeping the faster run.
    Row rows[3];
    for (int round = 0; round < 2; ++round) {
        for (int b = 0; b < 3; ++b) {
            const Row r = measureBackEnd(static_cast<ofBenchBackEnd>(b), budget);
            for (int s = 0; s < 3; ++s) {
                if (r.ms[s] > 0 && (rows[b].ms[s] <= 0 || r.ms[s] < rows[b].ms[s])) rows[b].ms[s] = r.ms[s];
            }
        }
    }
    std::printf("back ends: %d triangles, circles or characters per frame, %dx%d, translucent; main-thread "
                "CPU per frame (clear, the shapes, flush, glFinish)\n",
                shapesPerFrame, ofBenchSceneWidth, ofBenchSceneHeight);
    std::printf("%-12s %-15s %10s %12s %22s\n", "shape", "back end", "ms/frame", "ns/shape",
                "/ fixed batched");
    for (int s = 0; s < 3; ++s) {
        for (int b = 0; b < 3; ++b) {
            const double ms = rows[b].ms[s];
            if (ms <= 0) {
                std::printf("%-12s %-15s %10s\n", shapeNames[s], ofBenchBackEndNames[b], "failed");
                continue;
            }
            const double batched = rows[1].ms[s];
            std::printf("%-12s %-15s %10.3f %12.1f %22.2f\n", shapeNames[s], ofBenchBackEndNames[b], ms,
                        1e6 * ms / shapesPerFrame, batched > 0 ? ms / batched : 0.0);
        }
    }
    std::printf("goal: programmable <= fixed batched per shape (ratio <= 1.00)\n");
    return 0;
}
