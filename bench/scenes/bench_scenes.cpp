// Large scenes side by side with two peer libraries: 100 000 small translucent
// triangles per frame and 10 000 translucent rectangles per frame, drawn by
// the runtime on each back end and by SDL2's renderer (peer_sdl) and SFML
// (peer_sfml), same window size, geometry and colours (ofBenchScenes.h).
// Every way runs in a child process of its own, twice, interleaved, keeping
// the faster run. Prints main-thread CPU ms per frame, resident memory, and
// the runtime's ratio to the best peer. Resident memory is read at the end
// of the measured frames, at its peak, and for the runtime after ten frames
// that draw nothing (what a kept heap holds once the scene is gone).
// The "default heap" rows run the runtime under GLIBC_TUNABLES naming a
// malloc setting (glibc's own default perturb value), which ofInit takes as
// the user's choice: the heap then trims between frames as glibc does by default.
// Rows in brackets run a peer with the heap kept as the runtime keeps its
// own; they are not counted as the best peer. Every table is measured with
// the same default framebuffer for every window, twice over: the runtime's
// (4 samples, depth) and the peers' (neither).
//   bench_scenes [--budget SECONDS] [--only TEXT] [--framebuffer runtime|plain|runtime,plain]
//   (TEXT: the ways whose label holds it)
#include <linux/limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ofBenchBackEnd.h"
#include "ofBenchChild.h"
#include "ofBenchScenes.h"

namespace {

enum class Scene { triangles, rectangles };

struct Result {
    double ms = 0; // 0: the way failed
    long rssKiB = 0;
    long peakKiB = 0;
    long idleKiB = 0; // after frames drawing nothing: what the heap holds back
};

void drawScene(Scene scene, const std::vector<ofBenchShape>& shapes) {
    for (const ofBenchShape& s : shapes) {
        ofSetColor(s.r, s.g, s.b, s.a);
        if (scene == Scene::triangles) {
            float c[6];
            ofBenchTriangle(s, c);
            ofDrawTriangle(c[0], c[1], c[2], c[3], c[4], c[5]);
        } else {
            ofDrawRectangle(s.x, s.y, ofBenchRectWidth, ofBenchRectHeight);
        }
    }
}

// The framebuffer of every window of the tables being measured.
ofBenchFramebuffer framebuffer = ofBenchFramebuffer::runtime;

Result runtimeWay(ofBenchBackEnd backEnd, Scene scene, bool defaultHeap, double budget) {
    return ofBenchInChild([=] {
        // A heap set from outside (GLIBC_TUNABLES) stays as it was set.
        if (defaultHeap && !std::getenv("GLIBC_TUNABLES"))
            setenv("GLIBC_TUNABLES", "glibc.malloc.perturb=0", 1);
        Result r;
        if (!ofBenchOpenBackEnd(backEnd, ofBenchSceneWidth, ofBenchSceneHeight, 20, framebuffer)) return r;
        const std::vector<ofBenchShape> shapes =
            ofBenchSceneShapes(scene == Scene::triangles ? ofBenchSceneTriangles : ofBenchSceneRectangles);
        r.ms = 1e3 * ofBenchCpuPerFrame(
                         budget, [&] { ofBenchBackEndFrame(backEnd, [&] { drawScene(scene, shapes); }); });
        const ofBenchResident m = ofBenchResidentMemory();
        r.rssKiB = m.nowKiB;
        r.peakKiB = m.peakKiB;
        for (int i = 0; i < 10; ++i) {
            ofBenchBackEndFrame(backEnd, [] {});
        }
        r.idleKiB = ofBenchResidentMemory().nowKiB;
        return r;
    });
}

std::string programDir() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string dir(path);
    return dir.substr(0, dir.rfind('/'));
}

Result peerWay(const std::string& program, const char* scene, const std::string& tunables, double budget) {
    Result r;
    const std::string command = (tunables.empty() ? "" : "GLIBC_TUNABLES=" + tunables + " ") + programDir() +
                                "/" + program + " " + scene + " --budget " + std::to_string(budget) +
                                " --framebuffer " + ofBenchFramebufferNames[static_cast<int>(framebuffer)];
    std::fflush(stdout);
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::sscanf(line, "ms=%lf rss=%ld peak=%ld", &r.ms, &r.rssKiB, &r.peakKiB);
    }
    if (pclose(p) != 0) r = Result{};
    return r;
}

struct Way {
    std::string label;
    bool runtime;
    bool peer;
    ofBenchBackEnd backEnd;
    bool defaultHeap;
    std::string program;
    const char* peerScene;
    std::string tunables; // a peer's heap set as the runtime sets its own
    Result best;
};

void keepFaster(Result& best, const Result& r) {
    if (r.ms > 0 && (best.ms <= 0 || r.ms < best.ms)) best = r;
}

// The ways of one scene, twice each, interleaved; then the table and the ratios.
// Only the ways whose label contains it run (--only).
std::string only;

void measure(const char* title, Scene scene, std::vector<Way> ways, double budget) {
    ways.erase(std::remove_if(ways.begin(), ways.end(),
                              [](const Way& w) { return w.label.find(only) == std::string::npos; }),
               ways.end());
    for (int round = 0; round < 2; ++round) {
        for (Way& w : ways) {
            keepFaster(w.best, w.runtime ? runtimeWay(w.backEnd, scene, w.defaultHeap, budget)
                                         : peerWay(w.program, w.peerScene, w.tunables, budget));
        }
    }
    double bestPeer = 0;
    std::string bestPeerLabel;
    for (const Way& w : ways) {
        if (w.peer && w.best.ms > 0 && (bestPeer <= 0 || w.best.ms < bestPeer)) {
            bestPeer = w.best.ms;
            bestPeerLabel = w.label;
        }
    }
    std::printf("\n%s\n%-46s %10s %9s %9s %9s %12s\n", title, "", "ms/frame", "RSS MiB", "peak MiB",
                "idle MiB", "/ best peer");
    for (const Way& w : ways) {
        if (w.best.ms <= 0) {
            std::printf("%-46s %10s\n", w.label.c_str(), "failed");
            continue;
        }
        char idle[16] = "-";
        if (w.best.idleKiB > 0) std::snprintf(idle, sizeof idle, "%.1f", w.best.idleKiB / 1024.0);
        std::printf("%-46s %10.3f %9.1f %9.1f %9s %12.2f\n", w.label.c_str(), w.best.ms,
                    w.best.rssKiB / 1024.0, w.best.peakKiB / 1024.0, idle,
                    bestPeer > 0 ? w.best.ms / bestPeer : 0.0);
    }
    std::printf("best peer: %s\n", bestPeer > 0 ? bestPeerLabel.c_str() : "none ran");
    std::fflush(stdout);
}

Way runtime(const char* label, ofBenchBackEnd backEnd, bool defaultHeap) {
    return Way{label, true, false, backEnd, defaultHeap, "", nullptr, "", {}};
}

Way peer(const char* label, const char* program, const char* scene) {
    return Way{label, false, true, ofBenchBackEnd::fixed, false, program, scene, "", {}};
}

// For comparison only, not a peer as its users run it: the peer with the
// heap kept as ofInit keeps the runtime's.
Way peerKeptHeap(const char* label, const char* program, const char* scene) {
    return Way{label, false,   false, ofBenchBackEnd::fixed,
               false, program, scene, "glibc.malloc.trim_threshold=67108864:glibc.malloc.top_pad=4194304",
               {}};
}

} // namespace

int main(int argc, char** argv) {
    double budget = 0.3;
    std::string framebuffers = "runtime,plain";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--budget") == 0) budget = std::max(0.0, std::atof(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
        if (std::strcmp(argv[i], "--framebuffer") == 0) framebuffers = argv[i + 1];
    }
    std::printf("large scenes: %dx%d, translucent, one colour each; main-thread CPU ms per frame "
                "(clear, the scene, glFinish; no swap); RSS at the end of the run\n",
                ofBenchSceneWidth, ofBenchSceneHeight);
    using B = ofBenchBackEnd;
    for (ofBenchFramebuffer f : {ofBenchFramebuffer::runtime, ofBenchFramebuffer::plain}) {
        if (framebuffers.find(ofBenchFramebufferNames[static_cast<int>(f)]) == std::string::npos) continue;
        framebuffer = f;
        std::printf("\n=== every window: %s\n", ofBenchFramebufferTitles[static_cast<int>(f)]);
        measure("100000 triangles", Scene::triangles,
                {runtime("runtime fixed, batched", B::fixedBatched, false),
                 runtime("runtime programmable", B::programmable, false),
                 runtime("runtime fixed, batched, default heap", B::fixedBatched, true),
                 runtime("runtime programmable, default heap", B::programmable, true),
                 peer("SDL2 one SDL_RenderGeometry", "peer_sdl", "triangles"),
                 peer("SFML one sf::VertexArray", "peer_sfml", "triangles"),
                 peerKeptHeap("(SDL2 one SDL_RenderGeometry, kept heap)", "peer_sdl", "triangles"),
                 peerKeptHeap("(SFML one sf::VertexArray, kept heap)", "peer_sfml", "triangles")},
                budget);
        measure("10000 rectangles", Scene::rectangles,
                {runtime("runtime fixed, per call", B::fixed, false),
                 runtime("runtime fixed, batched", B::fixedBatched, false),
                 runtime("runtime programmable", B::programmable, false),
                 runtime("runtime fixed, per call, default heap", B::fixed, true),
                 runtime("runtime fixed, batched, default heap", B::fixedBatched, true),
                 runtime("runtime programmable, default heap", B::programmable, true),
                 peer("SDL2 SDL_RenderFillRectF per rectangle", "peer_sdl", "rects-each"),
                 peer("SDL2 one SDL_RenderGeometry", "peer_sdl", "rects-one"),
                 peer("SFML sf::RectangleShape per rectangle", "peer_sfml", "rects-each"),
                 peer("SFML one sf::VertexArray", "peer_sfml", "rects-one"),
                 peerKeptHeap("(SDL2 one SDL_RenderGeometry, kept heap)", "peer_sdl", "rects-one"),
                 peerKeptHeap("(SFML one sf::VertexArray, kept heap)", "peer_sfml", "rects-one")},
                budget);
    }
    std::printf("\ngoal: the runtime's batched ways <= the best peer (ratio <= 1.00)\n");
    return 0;
}
