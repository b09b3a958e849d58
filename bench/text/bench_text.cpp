// 10 000 glyphs a frame, as one long string (100 lines of 100) and as 1 000 short labels,
// drawn by each program in a window and context of its own, one after the other:
//   runtime     ofTrueTypeFont::drawString (shaped, laid out once and kept per string),
//               drawn as called and with ofEnableBatching
//   texture     the runtime's cached path: getStringTexture once, one textured quad a frame
//   sfml        sf::Text objects made once, drawn every frame
//   ttf         SDL2_ttf: TTF_RenderUTF8_Blended into a new texture per string every
//               frame, and ("ttf cached") textures rendered once, copied every frame
// Every program opens the same framebuffer, in two configurations measured side by side,
// each in a child process of its own: the runtime's default window (4 samples, 24-bit depth)
// and a plain one (no samples, no depth); llvmpipe's cost per quad depends on it. A frame is
// a clear, the text and glFinish (no swap). Prints main-thread CPU ms per frame and ours
// against the better of the others; llvmpipe fills on threads of its own. drawString's own
// share is measured apart, its runs handed to a renderer that drops them.
//   bench_text [--budget SECONDS] [--runtime-only]   (the latter for profiling: no peers)
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <SFML/Graphics.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofBenchClock.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofRendererCollection.h"
#include "ofTexture.h"
#include "ofTrueTypeFont.h"

namespace {

constexpr int width = 1024;
constexpr int height = 768;
constexpr int fontSize = 12;

struct Label {
    std::string text;
    int x, y;
};

std::string longText() {
    std::string text;
    const std::string alphabet = "The quick brown fox jumps over the lazy dog, 0123456789; ";
    for (int line = 0; line < 100; ++line) {
        for (int i = 0; i < 100; ++i) {
            text += alphabet[static_cast<std::size_t>(line * 7 + i) % alphabet.size()];
        }
        if (line < 99) text += '\n';
    }
    return text;
}

// Ten labels to a row, 100 pixels apart, with 7 pixels from row to row. Label 123 goes to x = 3 *
// 100 + 4 = 304 and y = 12 * 7 + 12 = 96; the last, 999, goes to (904, 705), still inside the
// window. Rows sit closer together than the font size, so they overlap.
std::vector<Label> labels() {
    std::vector<Label> out;
    for (int i = 0; i < 1000; ++i) {
        char text[16];
        // "label " and four digits are 10 characters, so 1 000 labels make the same 10 000 glyphs
        // as the long string, and 16 bytes leave room for the terminator.
        std::snprintf(text, sizeof text, "label %04d", i);
        out.push_back({text, (i % 10) * 100 + 4, (i / 10) * 7 + 12});
    }
    return out;
}

// Runs frame once untimed, then repeats it until at least 3 frames have run and the budget is
// spent, and returns the mean. The clock counts the calling thread's CPU seconds, so time blocked
// in glFinish is left out and a call can outlast its budget by the wall clock. With a budget of 1
// s and 0.3 s per frame it stops after the fourth: 1e3 * 1.2 / 4 = 300 ms.
double msPerFrame(double budget, const std::function<void()>& frame) {
    frame(); // warm: atlases, caches, textures
    int frames = 0;
    const double start = ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    double spent = 0;
    do {
        frame();
        ++frames;
        spent = ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    } while (frames < 3 || spent < budget);
    return 1e3 * spent / frames;
}

struct Figures {
    double one = 0, many = 0;
};

// The framebuffer a program asks for, and what its context has.
struct Framebuffer {
    int samples = 0;
    int depthBits = 0;
};

Framebuffer framebufferOfContext() {
    GLint samples = 0, depth = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    return {samples, depth};
}

// Crosses the pipe from the child as raw bytes, so it must stay trivially copyable: a string or
// vector here would carry the child's pointers, which mean nothing in the parent. Figures that
// aren't measured stay 0, as the peers' do with --runtime-only.
struct Results {
    Figures runtime, batched, texture, sfml, ttfString, ttfCached;
    Figures textSide;         // drawString's own work: its runs go to a renderer that drops them
    double textSideMoved = 0; // the same, every label a pixel away from where it was last drawn
    Framebuffer runtimeHas, sfmlHas, ttfHas;
};

// Measures the runtime in one window and hands back through fontPath the file its font came from,
// so the peers load the same one. A failure exits the child with status 1 before anything is
// written to the pipe, which measure reports as a failed run.
void runtimeFigures(double budget, Framebuffer asked, std::string& fontPath, Results& r) {
    ofGLFWWindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.numSamples = asked.samples;
    settings.depthBits = asked.depthBits;
    settings.stencilBits = 0;
    auto window = ofCreateWindow(settings);
    if (!window || !window->getWindowContext()) {
        std::fprintf(stderr, "bench_text: could not open a window\n");
        std::exit(1);
    }
    window->setVerticalSync(false);
    ofBaseRenderer& renderer = *ofGetCurrentRenderer();
    // Started once for all the timings: the frames below draw inside this one pass and clear with
    // ofBackground, instead of starting a pass each.
    renderer.startRender();
    renderer.setupScreen();
    r.runtimeHas = framebufferOfContext();
    ofTrueTypeFont font;
    if (!font.load("DejaVu Sans", fontSize)) std::exit(1);
    fontPath = font.getFontPath();
    const std::string text = longText();
    const std::vector<Label> many = labels();
    ofSetColor(255);
    auto drawOne = [&] { font.drawString(text, 4, 14); };
    auto drawMany = [&] {
        for (const Label& l : many)
            font.drawString(l.text, static_cast<float>(l.x), static_cast<float>(l.y));
    };
    r.runtime.one = msPerFrame(budget, [&] {
        ofBackground(0);
        drawOne();
        glFinish();
    });
    r.runtime.many = msPerFrame(budget, [&] {
        ofBackground(0);
        drawMany();
        glFinish();
    });
    // With batching on, ofFlush has to come before glFinish; otherwise quads still waiting in the
    // batch would fall outside the frame being timed.
    ofEnableBatching();
    r.batched.one = msPerFrame(budget, [&] {
        ofBackground(0);
        drawOne();
        ofFlush();
        glFinish();
    });
    r.batched.many = msPerFrame(budget, [&] {
        ofBackground(0);
        drawMany();
        ofFlush();
        glFinish();
    });
    ofDisableBatching();
    // No renderer is added to this collection, so the runs go nowhere. The frames that use it have
    // no clear and no glFinish, which leaves the text work alone under the clock.
    const ofRendererCollection drops;
    r.textSide.one = msPerFrame(budget, [&] { font.drawString(drops, text, 4, 14); });
    r.textSide.many = msPerFrame(budget, [&] {
        for (const Label& l : many)
            font.drawString(drops, l.text, static_cast<float>(l.x), static_cast<float>(l.y));
    });
    int frame = 0;
    r.textSideMoved = msPerFrame(budget, [&] {
        // Alternates 1, 0, 1, 0 from call to call, the untimed one included, so no label is drawn
        // twice in a row at one position.
        const float dx = static_cast<float>(++frame & 1);
        for (const Label& l : many)
            font.drawString(drops, l.text, static_cast<float>(l.x) + dx, static_cast<float>(l.y));
    });

    // Made once; each drawn at its box's corner, where drawString would light its pixels.
    struct Cached {
        ofTexture texture;
        float x, y;
    };
    // Rendering to a texture happens here, outside the timed frames. drawString takes a baseline
    // origin while a texture is drawn from its corner, so the string's box at (x, y) gives the
    // place.
    auto cache = [&](const std::string& s, float x, float y) {
        const ofRectangle box = font.getStringBoundingBox(s, x, y);
        return Cached{font.getStringTexture(s), box.x, box.y};
    };
    const Cached one = cache(text, 4, 14);
    std::vector<Cached> cachedMany;
    for (const Label& l : many)
        cachedMany.push_back(cache(l.text, static_cast<float>(l.x), static_cast<float>(l.y)));
    r.texture.one = msPerFrame(budget, [&] {
        ofBackground(0);
        one.texture.draw(one.x, one.y);
        glFinish();
    });
    r.texture.many = msPerFrame(budget, [&] {
        ofBackground(0);
        for (const Cached& c : cachedMany)
            c.texture.draw(c.x, c.y);
        glFinish();
    });
}

// Builds the texts before timing starts, so the timed frames hold drawing alone. The font is
// declared before the texts because sf::Text keeps a pointer to it and must not outlive it.
void sfmlFigures(double budget, Framebuffer asked, const std::string& fontPath, Results& r) {
    const sf::ContextSettings settings(static_cast<unsigned>(asked.depthBits), 0,
                                       static_cast<unsigned>(asked.samples));
    sf::RenderWindow window(sf::VideoMode(width, height), "bench_text", sf::Style::Default, settings);
    window.setVerticalSyncEnabled(false);
    if (!window.setActive(true)) std::exit(1);
    r.sfmlHas = framebufferOfContext();
    sf::Font font;
    if (!font.loadFromFile(fontPath)) std::exit(1);
    sf::Text one(longText(), font, fontSize);
    one.setPosition(4, 4);
    std::vector<sf::Text> many;
    for (const Label& l : labels()) {
        many.emplace_back(l.text, font, fontSize);
        // SFML positions a text by its top rather than its baseline, so label 0 with y = 12 goes
        // to 12 - 12 = 0.
        many.back().setPosition(static_cast<float>(l.x), static_cast<float>(l.y - fontSize));
    }
    r.sfml.one = msPerFrame(budget, [&] {
        window.clear();
        window.draw(one);
        glFinish();
    });
    r.sfml.many = msPerFrame(budget, [&] {
        window.clear();
        for (const sf::Text& t : many)
            window.draw(t);
        glFinish();
    });
}

// Measures both uses of SDL2_ttf through SDL's own renderer. The GL attributes have to be set
// before the window is created, and the driver hint before the renderer; set later, they would not
// shape them.
void ttfFigures(double budget, Framebuffer asked, const std::string& fontPath, Results& r) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bench_text: SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, asked.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, asked.samples);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, asked.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bench_text", 0, 0, width, height, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), fontSize);
    if (!window || !renderer || !font) {
        std::fprintf(stderr, "bench_text: SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_RenderClear(renderer); // makes the renderer's context current
    r.ttfHas = framebufferOfContext();
    const SDL_Color white{255, 255, 255, 255};
    const std::string text = longText();
    const std::vector<Label> many = labels();
    // Takes ownership of the surface: it and the texture made from it are released before
    // returning, so the per-string case pays for rendering, upload and release in every frame.
    auto draw = [&](SDL_Surface* s, int x, int y) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_Rect rect{x, y, s->w, s->h};
        SDL_RenderCopy(renderer, t, nullptr, &rect);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    };
    // SDL may hold draw commands in a queue of its own, so they are handed to GL before glFinish
    // waits for them.
    auto finish = [&] {
        SDL_RenderFlush(renderer);
        glFinish();
    };
    // A wrap width of 0 breaks lines at newlines only, which the 100-line text needs; the labels
    // have none and use the plain call.
    r.ttfString.one = msPerFrame(budget, [&] {
        SDL_RenderClear(renderer);
        draw(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0), 4, 4);
        finish();
    });
    r.ttfString.many = msPerFrame(budget, [&] {
        SDL_RenderClear(renderer);
        for (const Label& l : many)
            draw(TTF_RenderUTF8_Blended(font, l.text.c_str(), white), l.x, l.y - fontSize);
        finish();
    });
    struct Cached {
        SDL_Texture* texture;
        SDL_Rect rect;
    };
    auto cache = [&](const std::string& s, int x, int y, bool wrapped) {
        SDL_Surface* surface = wrapped ? TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, 0)
                                       : TTF_RenderUTF8_Blended(font, s.c_str(), white);
        Cached c{SDL_CreateTextureFromSurface(renderer, surface), {x, y, surface->w, surface->h}};
        SDL_FreeSurface(surface);
        return c;
    };
    const Cached one = cache(text, 4, 4, true);
    std::vector<Cached> cachedMany;
    for (const Label& l : many)
        cachedMany.push_back(cache(l.text, l.x, l.y - fontSize, false));
    r.ttfCached.one = msPerFrame(budget, [&] {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, one.texture, nullptr, &one.rect);
        finish();
    });
    r.ttfCached.many = msPerFrame(budget, [&] {
        SDL_RenderClear(renderer);
        for (const Cached& c : cachedMany)
            SDL_RenderCopy(renderer, c.texture, nullptr, &c.rect);
        finish();
    });
    // The cached textures have no release calls of their own: SDL_DestroyRenderer frees the
    // textures that belong to it. The font must be closed before TTF_Quit.
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
}

// Every program with the framebuffer, in a child process (a fresh X connection and GL
// state for each configuration). False when the child failed.
bool measure(double budget, bool runtimeOnly, Framebuffer asked, Results& r, std::string& fontPath) {
    int out[2];
    if (pipe(out) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(out[0]);
        Results mine;
        std::string path;
        runtimeFigures(budget, asked, path, mine);
        if (!runtimeOnly) {
            sfmlFigures(budget, asked, path, mine);
            ttfFigures(budget, asked, path, mine);
        }
        // The path travels in a fixed 512-byte block after the results, so the parent knows how
        // much to read without a length; a longer path is cut to 511 characters.
        char buffer[512] = {};
        std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
        const bool written = write(out[1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine) &&
                             write(out[1], buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer);
        // _exit neither flushes stdio nor runs exit handlers, so buffered output is flushed by
        // hand first.
        std::fflush(nullptr);
        _exit(written ? 0 : 1);
    }
    // The parent must drop its copy of the write end, or its read would block forever on a child
    // that died without writing.
    close(out[1]);
    char buffer[512] = {};
    const bool read = ::read(out[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r) &&
                      ::read(out[0], buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    buffer[sizeof buffer - 1] = 0;
    fontPath = buffer;
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void printTable(const char* name, Framebuffer asked, const Results& r) {
    std::printf("\nframebuffer: %s, asked %d samples and %d-bit depth of every program; contexts have "
                "(samples/depth) runtime %d/%d, sfml %d/%d, ttf %d/%d\n",
                name, asked.samples, asked.depthBits, r.runtimeHas.samples, r.runtimeHas.depthBits,
                r.sfmlHas.samples, r.sfmlHas.depthBits, r.ttfHas.samples, r.ttfHas.depthBits);
    std::printf("%-20s %8s %8s %8s %8s %11s %11s %13s %13s %15s\n", "", "runtime", "batched", "texture",
                "sfml", "ttf/string", "ttf cached", "runtime/best", "batched/best", "texture/cached");
    auto row = [](const char* what, double runtime, double batched, double texture, double sfml,
                  double ttfString, double ttfCached) {
        // The fastest peer is the divisor, so below 1 the runtime wins: 3 ms against 4, 30 and 6
        // gives 3 / 4 = 0.75. The last column divides by ttf cached alone, the peer that also
        // draws prerendered textures.
        const double best = std::min({sfml, ttfString, ttfCached});
        std::printf("%-20s %8.3f %8.3f %8.3f %8.3f %11.3f %11.3f %13.2f %13.2f %15.2f\n", what, runtime,
                    batched, texture, sfml, ttfString, ttfCached, runtime / best, batched / best,
                    texture / ttfCached);
    };
    row("one string", r.runtime.one, r.batched.one, r.texture.one, r.sfml.one, r.ttfString.one,
        r.ttfCached.one);
    row("1 000 short strings", r.runtime.many, r.batched.many, r.texture.many, r.sfml.many, r.ttfString.many,
        r.ttfCached.many);
    std::printf("of which drawString's own work (its runs handed to a renderer that drops them): one string "
                "%.3f, 1 000 short strings %.3f (%.3f when each moved since its last draw)\n",
                r.textSide.one, r.textSide.many, r.textSideMoved);
}

} // namespace

// The budget applies to each of 15 timings, 9 of them the runtime's, under each of two
// framebuffers, so the default of 1 s means about 30 s of CPU time or more.
int main(int argc, char** argv) {
    double budget = 1.0;
    bool runtimeOnly = false;
    for (int i = 1; i < argc; ++i) {
        // The value is consumed along with the flag. atof gives 0 for text that isn't a number,
        // which max raises to 0.05; a trailing --budget with no value is ignored.
        if (std::strcmp(argv[i], "--budget") == 0 && i + 1 < argc)
            budget = std::max(0.05, std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "--runtime-only") == 0)
            runtimeOnly = true;
    }
    struct Config {
        const char* name;
        Framebuffer asked;
    };
    const Config configs[] = {{"the runtime's default", {4, 24}}, {"plain", {0, 0}}};
    Results results[2];
    std::string fontPath;
    // Both configurations are measured before anything goes to stdout, so a forked child inherits
    // no buffered output that it would print again.
    for (int i = 0; i < 2; ++i) {
        if (!measure(budget, runtimeOnly, configs[i].asked, results[i], fontPath)) {
            std::fprintf(stderr, "bench_text: the run with the %s framebuffer failed\n", configs[i].name);
            return 1;
        }
    }
    std::printf(
        "text: 10 000 glyphs a frame, %d px, %s; main-thread CPU ms per frame (clear, text, glFinish)\n",
        fontSize, fontPath.c_str());
    std::printf("runtime: drawString as called; batched: with ofEnableBatching; texture: getStringTexture "
                "once, drawn each frame\n");
    for (int i = 0; i < 2; ++i)
        printTable(configs[i].name, configs[i].asked, results[i]);
    std::printf("\ngoal: runtime <= the better of sfml and ttf (ratio <= 1); texture <= ttf cached\n");
    return 0;
}
