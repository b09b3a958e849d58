// 10 000 sprites of one 16 x 16 texture a frame, main-thread CPU per frame:
// the runtime (ofTexture::draw per sprite, with and without batching) beside
// SDL2's renderer (SDL_RenderCopy per sprite) and SFML (sf::Sprite per
// sprite, and one sf::VertexArray of quads with the texture). Each runs in a
// child process with a window of its own; every frame clears, draws and waits
// for the GPU (glFinish or a one-pixel read), without the swap. Also the
// texture upload rate, runtime against raw glTexSubImage2D. Needs an X display.

#include <GL/glew.h>

#include <SDL2/SDL.h>
#include <SFML/Graphics.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ofAppRunner.h"
#include "ofBenchChild.h"
#include "ofBenchClock.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofTexture.h"

namespace {

// Draws the same sprite field through several libraries and reports the CPU time each needs per
// frame. The contenders share the positions, the sprite image and the timing loop, so they differ
// only in how they submit the sprites and wait for the GPU. Each contender function opens its
// window, measures and returns a plain result in which zero means not measured. main sets the time
// budget first, runs the contenders one after another in child processes, and turns their results
// into a table and ratios.
constexpr int width = 1024;
constexpr int height = 768;
constexpr int sprites = 10000;
constexpr int spriteSize = 16;
// Seconds for each measurement. main may change it before the first child starts.
double budget = 1.0;

struct Position {
    float x, y;
};

// Reseeds on each call, so the layout repeats and only shifts right by frame % 8 pixels: frame 9
// draws what frame 1 drew. x stays within 0..1014 and y within 0..751, so a sprite can stick out
// at the right edge by up to 6 pixels. The callers build this inside the timed frame, so its cost
// is part of every sprite figure.
std::vector<Position> positions(int frame) {
    std::vector<Position> p(sprites);
    unsigned seed = 7;
    for (int i = 0; i < sprites; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i].x = static_cast<float>((seed >> 8) % (width - spriteSize)) + static_cast<float>(frame % 8);
        p[i].y = static_cast<float>((seed >> 20) % (height - spriteSize));
    }
    return p;
}

std::vector<unsigned char> spriteRgba() {
    std::vector<unsigned char> rgba(spriteSize * spriteSize * 4);
    for (int i = 0; i < spriteSize * spriteSize; ++i) {
        const int x = i % spriteSize, y = i / spriteSize;
        // A disc around the centre of the 16 x 16 grid. Pixel (0, 7) gives 56.25 + 0.25 = 56.5 and
        // is opaque, while the corner (0, 0) gives 112.5 and is transparent, so blending has an
        // effect.
        const bool inside = (x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) < 60;
        rgba[i * 4] = static_cast<unsigned char>(x * 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(y * 16);
        rgba[i * 4 + 2] = 200;
        rgba[i * 4 + 3] = inside ? 255 : 0;
    }
    return rgba;
}

// Main-thread CPU milliseconds per frame after a warm-up, over at least `budget` seconds.
template <typename Frame> double cpuMsPerFrame(Frame&& frame) {
    const double warm = ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    // Warms up for at least three frames and a third of the budget. The clock counts this thread's
    // CPU time only, so time spent blocked on the GPU does not count and a run can last longer
    // than the budget in real time.
    for (int i = 0; i < 3 || ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID) - warm < budget / 3; ++i) {
        frame(i);
    }
    const double start = ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    int frames = 0;
    double spent = 0;
    // The last frame is in both spent and frames, so overshooting the budget does not skew the
    // mean. At 4 ms a frame and a budget of 1 s, about 250 frames run and the result is 4.
    do {
        frame(frames++);
        spent = ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    } while (frames < 3 || spent < budget);
    return 1e3 * spent / frames;
}

// Times are in milliseconds per frame, upload rates in units of 1024 x 1024 bytes per second.
struct RuntimeResult {
    double perCall = 0;
    double batched = 0;
    double uploadMBs = 0;
    double rawUploadMBs = 0;
};

// Measures one GL flavour: version 3.3 when programmable is set, otherwise the version the window
// settings start with. The sprite passes come first, then the uploads in the same context.
RuntimeResult runtimeSprites(bool programmable) {
    RuntimeResult r;
    ofGLWindowSettings settings;
    settings.width = width;
    settings.height = height;
    if (programmable) {
        settings.setGLVersion(3, 3);
    }
    ofCreateWindow(settings);
    auto window = ofGetMainLoop()->getCurrentWindow();
    if (!window || !window->getWindowContext()) {
        return r;
    }
    window->setVerticalSync(false);
    ofBaseRenderer& renderer = *ofGetCurrentRenderer();
    // Done once, outside the timed frames, so the figures cover clearing and drawing but not the
    // per-frame screen setup.
    renderer.startRender();
    renderer.setupScreen();
    ofPixels sprite;
    sprite.setFromPixels(spriteRgba().data(), spriteSize, spriteSize, 4);
    ofTexture texture;
    texture.loadData(sprite);
    ofEnableAlphaBlending();
    // Pass 0 draws without batching and pass 1 with it, and the result goes to the matching field.
    for (int batched = 0; batched < 2; ++batched) {
        if (batched) {
            ofEnableBatching();
        }
        const double ms = cpuMsPerFrame([&](int frame) {
            const std::vector<Position> p = positions(frame);
            ofBackground(0);
            for (const Position& s : p) {
                texture.draw(s.x, s.y, spriteSize, spriteSize);
            }
            // Has to come before glFinish, which waits only for commands already given to GL.
            // Sprites still held in a batch would otherwise slip out of the frame being timed.
            ofFlush();
            glFinish();
        });
        (batched ? r.batched : r.perCall) = ms;
        ofDisableBatching();
    }
    // Upload: 2048 x 2048 RGBA, the runtime's loadData against glTexSubImage2D on the same texture.
    ofPixels big;
    big.allocate(2048, 2048, 4);
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<unsigned char>(i * 7);
    }
    ofTexture target;
    // Loaded once before timing, so the texture's storage exists when the raw pass calls
    // glTexSubImage2D, which can only overwrite storage already defined.
    target.loadData(big);
    const double mb = static_cast<double>(big.getTotalBytes()) / (1024.0 * 1024.0);
    for (int raw = 0; raw < 2; ++raw) {
        int uploads = 0;
        // Uploads use wall-clock time, unlike the sprite frames, so waiting for the transfer
        // counts.
        const double start = ofBenchClockSeconds(CLOCK_MONOTONIC);
        double elapsed = 0;
        do {
            if (raw) {
                glBindTexture(GL_TEXTURE_2D, target.getTextureId());
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2048, 2048, GL_RGBA, GL_UNSIGNED_BYTE, big.getData());
                glBindTexture(GL_TEXTURE_2D, 0);
            } else {
                target.loadData(big);
            }
            // Waits after each upload, so the rate reflects finished transfers rather than queued
            // ones.
            glFinish();
            ++uploads;
            elapsed = ofBenchClockSeconds(CLOCK_MONOTONIC) - start;
        } while (uploads < 5 || elapsed < budget);
        (raw ? r.rawUploadMBs : r.uploadMBs) = mb * uploads / elapsed;
    }
    return r;
}

double sdlSprites() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 0;
    }
    // The hint is read when the renderer is created, so it has to be set before that.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("sdl", 0, 0, width, height, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        return 0;
    }
    // This format names the channels from the high bits down, so on a little-endian machine the
    // bytes lie in memory as R, G, B, A, the order spriteRgba writes.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             spriteSize, spriteSize);
    const std::vector<unsigned char> rgba = spriteRgba();
    SDL_UpdateTexture(texture, nullptr, rgba.data(), spriteSize * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const double ms = cpuMsPerFrame([&](int frame) {
        const std::vector<Position> p = positions(frame);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Position& s : p) {
            const SDL_FRect to{s.x, s.y, spriteSize, spriteSize};
            SDL_RenderCopyF(renderer, texture, nullptr, &to);
        }
        // Reading a pixel back makes the renderer draw everything and wait for it.
        unsigned pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return ms;
}

struct SfmlResult {
    double sprites = 0;
    double vertexArray = 0;
};

SfmlResult sfmlSprites() {
    SfmlResult r;
    sf::RenderWindow window(sf::VideoMode(width, height), "sfml");
    window.setVerticalSyncEnabled(false);
    sf::Image image;
    const std::vector<unsigned char> rgba = spriteRgba();
    image.create(spriteSize, spriteSize, rgba.data());
    sf::Texture texture;
    texture.loadFromImage(image);
    // The sprite keeps a pointer to the texture, not a copy, so the texture must outlive it. One
    // sprite object is moved and redrawn for all positions.
    sf::Sprite sprite(texture);
    r.sprites = cpuMsPerFrame([&](int frame) {
        const std::vector<Position> p = positions(frame);
        window.clear();
        for (const Position& s : p) {
            sprite.setPosition(s.x, s.y);
            window.draw(sprite);
        }
        glFinish();
    });
    sf::VertexArray quads(sf::Quads, sprites * 4);
    r.vertexArray = cpuMsPerFrame([&](int frame) {
        const std::vector<Position> p = positions(frame);
        window.clear();
        for (int i = 0; i < sprites; ++i) {
            const float x = p[i].x, y = p[i].y, s = spriteSize;
            // Corners go round the quad in order. SFML takes texture coordinates in pixels here,
            // so the far edge is 16, not 1.
            quads[i * 4] = sf::Vertex({x, y}, {0, 0});
            quads[i * 4 + 1] = sf::Vertex({x + s, y}, {s, 0});
            quads[i * 4 + 2] = sf::Vertex({x + s, y + s}, {s, s});
            quads[i * 4 + 3] = sf::Vertex({x, y + s}, {0, s});
        }
        window.draw(quads, &texture);
        glFinish();
    });
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // Stopping at i + 1 < argc guarantees a value after the option. Text that is not a number
    // reads as 0 and is raised to 0.1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--budget") == 0) {
            budget = std::max(0.1, std::atof(argv[i + 1]));
        }
    }
    const RuntimeResult runtime = ofBenchInChild([] { return runtimeSprites(false); });
    const RuntimeResult programmable = ofBenchInChild([] { return runtimeSprites(true); });
    const double sdl = ofBenchInChild(sdlSprites);
    const SfmlResult sfml = ofBenchInChild(sfmlSprites);
    std::printf(
        "%d sprites of %d x %d, one texture, alpha blended, %d x %d window; main-thread CPU ms per frame "
        "(clear, draw, wait for the GPU)\n",
        sprites, spriteSize, spriteSize, width, height);
    std::printf("%-34s %10.3f\n", "runtime fixed, ofTexture::draw each", runtime.perCall);
    std::printf("%-34s %10.3f\n", "runtime fixed, batching on", runtime.batched);
    std::printf("%-34s %10.3f\n", "runtime programmable (batching)", programmable.perCall);
    std::printf("%-34s %10.3f\n", "SDL2, SDL_RenderCopy each", sdl);
    std::printf("%-34s %10.3f\n", "SFML, sf::Sprite each", sfml.sprites);
    std::printf("%-34s %10.3f\n", "SFML, one sf::VertexArray", sfml.vertexArray);
    // A contender that returned 0 was not measured, so 1e300 keeps it from winning the minimum.
    // With SDL2 at 0 and sf::Sprite at 5 ms, better is 5, and a batched time of 4 ms prints 0.80.
    const double better = std::min(sdl > 0 ? sdl : 1e300, sfml.sprites > 0 ? sfml.sprites : 1e300);
    std::printf(
        "runtime / better of SDL2 and sf::Sprite: fixed batched %.2f, programmable %.2f (goal <= 1)\n",
        runtime.batched / better, programmable.perCall / better);
    // These ratios compare rates, so above 1 means the runtime is faster, the reverse of the time
    // ratios printed before.
    for (const RuntimeResult* r : {&runtime, &programmable}) {
        std::printf("texture upload, 2048 x 2048 RGBA, %s: runtime %.0f MB/s, raw glTexSubImage2D %.0f MB/s "
                    "(ratio %.2f)\n",
                    r == &runtime ? "fixed" : "programmable", r->uploadMBs, r->rawUploadMBs,
                    r->rawUploadMBs > 0 ? r->uploadMBs / r->rawUploadMBs : 0.0);
    }
    return 0;
}
