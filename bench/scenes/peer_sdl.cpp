// The large scenes drawn with SDL2's renderer on its OpenGL driver, for
// bench_scenes (which runs it as a child and reads its one line of output).
//   peer_sdl triangles|rects-each|rects-one [--budget SECONDS] [--framebuffer runtime|plain]
// triangles: one SDL_RenderGeometry; rects-each: SDL_SetRenderDrawColor and
// SDL_RenderFillRectF per rectangle; rects-one: one indexed SDL_RenderGeometry.
// A frame is a clear, the scene, SDL_RenderFlush and glFinish (no present).
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ofBenchScenes.h"

namespace {

// Narrows nothing, since shape channels are already 8-bit; alpha is passed on too, and the scene
// gives each shape alpha 100.
SDL_Color colour(const ofBenchShape& s) {
    return SDL_Color{s.r, s.g, s.b, s.a};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peer_sdl triangles|rects-each|rects-one [--budget SECONDS]\n");
        return 2;
    }
    const std::string scene = argv[1];
    double budget = 0.3;
    // Stopping at i + 1 < argc guarantees that argv[i + 1] exists, so a trailing --budget is
    // ignored. Text that is not a number reads as 0, which still leaves three warm-up and three
    // timed frames.
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--budget") == 0) budget = std::max(0.0, std::atof(argv[i + 1]));
    }
    const ofBenchFramebuffer framebuffer = ofBenchFramebufferArgument(argc, argv);
    if (scene != "triangles" && scene != "rects-each" && scene != "rects-one") {
        std::fprintf(stderr, "peer_sdl: unknown scene '%s'\n", scene.c_str());
        return 2;
    }
    // The driver hint has to be set before SDL_CreateRenderer, which reads it when choosing a
    // driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "peer_sdl: %s\n", SDL_GetError());
        return 1;
    }
    const int samples = ofBenchFramebufferSamples(framebuffer);
    // Framebuffer attributes take effect when a window is created, so they come after SDL_Init and
    // before SDL_CreateWindow. The runtime choice asks for 24 depth bits and 4 samples, the plain
    // one for none of either.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, ofBenchFramebufferDepthBits(framebuffer));
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    SDL_Window* window = SDL_CreateWindow("peer_sdl", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          ofBenchSceneWidth, ofBenchSceneHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    // The hint is only a preference and SDL may pick another driver, so the name is checked:
    // glFinish in the frame needs SDL's own OpenGL context. A failed window also ends here,
    // through the null renderer.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) {
        std::fprintf(stderr, "peer_sdl: no OpenGL renderer: %s\n", SDL_GetError());
        return 1;
    }
    // Applies to the filled rectangles and to untextured geometry alike, so all three scenes blend
    // their translucent shapes.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    const bool triangles = scene == "triangles";
    const std::vector<ofBenchShape> shapes =
        ofBenchSceneShapes(triangles ? ofBenchSceneTriangles : ofBenchSceneRectangles);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // 100000 triangles need 300000 vertices; 10000 rectangles need 40000 vertices and 60000
    // indices. Reserving once keeps reallocation out of the timed frames, as clear() retains the
    // capacity.
    vertices.reserve(shapes.size() * (triangles ? 3 : 4));
    indices.reserve(shapes.size() * 6);

    auto frame = [&] {
        // SDL_RenderClear fills with the current draw colour, which rects-each leaves at its last
        // rectangle's, so black is set again every frame.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (triangles) {
            vertices.clear();
            for (const ofBenchShape& s : shapes) {
                float c[6];
                // The corners come back as x, y pairs: a shape at (10, 20) gives (10, 20), (26,
                // 24) and (16, 34).
                ofBenchTriangle(s, c);
                for (int k = 0; k < 3; ++k) {
                    vertices.push_back(SDL_Vertex{{c[2 * k], c[2 * k + 1]}, colour(s), {0, 0}});
                }
            }
            SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr,
                               0);
        } else if (scene == "rects-each") {
            for (const ofBenchShape& s : shapes) {
                SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
                const SDL_FRect rect{s.x, s.y, ofBenchRectWidth, ofBenchRectHeight};
                SDL_RenderFillRectF(renderer, &rect);
            }
        } else {
            vertices.clear();
            indices.clear();
            for (const ofBenchShape& s : shapes) {
                // Taken before the four corners are added, so it is the index of this rectangle's
                // top-left vertex: 0, 4, 8 and so on.
                const int first = static_cast<int>(vertices.size());
                const float x1 = s.x + ofBenchRectWidth, y1 = s.y + ofBenchRectHeight;
                vertices.push_back(SDL_Vertex{{s.x, s.y}, colour(s), {0, 0}});
                vertices.push_back(SDL_Vertex{{x1, s.y}, colour(s), {0, 0}});
                vertices.push_back(SDL_Vertex{{x1, y1}, colour(s), {0, 0}});
                vertices.push_back(SDL_Vertex{{s.x, y1}, colour(s), {0, 0}});
                // Two triangles share the diagonal from top-left to bottom-right; the second
                // rectangle, with first = 4, adds 4, 5, 6, 4, 6, 7.
                for (const int k : {0, 1, 2, 0, 2, 3}) {
                    indices.push_back(first + k);
                }
            }
            SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
        }
        // SDL queues its draw commands, so they must be flushed to OpenGL before glFinish can wait
        // for them; otherwise the frame's work could fall outside its timing.
        SDL_RenderFlush(renderer);
        glFinish();
    };
    const double seconds = ofBenchCpuPerFrame(budget, frame);
    // Memory is read while the renderer, window and vertex arrays are still alive, so the figure
    // includes them.
    ofBenchPrintResult(seconds, ofBenchResidentMemory());
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
