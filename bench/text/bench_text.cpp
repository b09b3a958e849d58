// 10 000 glyphs a frame, as one long string (100 lines of 100) and as 1 000 short labels,
// drawn three ways, each in a window and context of its own, one after the other:
//   runtime     ofTrueTypeFont::drawString (shaped, laid out once and kept per string)
//   sfml        sf::Text objects made once, drawn every frame
//   ttf         SDL2_ttf: TTF_RenderUTF8_Blended into a new texture per string every
//               frame, and ("ttf cached") textures rendered once, copied every frame
// A frame is a clear, the text and glFinish (no swap). Prints main-thread CPU ms per frame
// and ours against the better of the others; llvmpipe fills on threads of its own.
//   bench_text [--budget SECONDS]
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <SFML/Graphics.hpp>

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

std::vector<Label> labels() {
    std::vector<Label> out;
    for (int i = 0; i < 1000; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "label %04d", i);
        out.push_back({text, (i % 10) * 100 + 4, (i / 10) * 7 + 12});
    }
    return out;
}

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
    double batchedOne = 0, batchedMany = 0; // with ofEnableBatching
};

Figures runtimeFigures(double budget, std::string& fontPath) {
    Figures f;
    ofSetupOpenGL(width, height, OF_WINDOW);
    auto window = ofGetMainLoop()->getCurrentWindow();
    if (!window || !window->getWindowContext()) {
        std::fprintf(stderr, "bench_text: could not open a window\n");
        std::exit(1);
    }
    window->setVerticalSync(false);
    ofBaseRenderer& renderer = *ofGetCurrentRenderer();
    renderer.startRender();
    renderer.setupScreen();
    ofTrueTypeFont font;
    if (!font.load("DejaVu Sans", fontSize)) std::exit(1);
    fontPath = font.getFontPath();
    const std::string text = longText();
    const std::vector<Label> many = labels();
    ofSetColor(255);
    f.one = msPerFrame(budget, [&] {
        ofBackground(0);
        font.drawString(text, 4, 14);
        glFinish();
    });
    f.many = msPerFrame(budget, [&] {
        ofBackground(0);
        for (const Label& l : many)
            font.drawString(l.text, static_cast<float>(l.x), static_cast<float>(l.y));
        glFinish();
    });
    ofEnableBatching();
    f.batchedOne = msPerFrame(budget, [&] {
        ofBackground(0);
        font.drawString(text, 4, 14);
        ofFlush();
        glFinish();
    });
    f.batchedMany = msPerFrame(budget, [&] {
        ofBackground(0);
        for (const Label& l : many)
            font.drawString(l.text, static_cast<float>(l.x), static_cast<float>(l.y));
        ofFlush();
        glFinish();
    });
    ofDisableBatching();
    return f;
}

Figures sfmlFigures(double budget, const std::string& fontPath) {
    Figures f;
    sf::RenderWindow window(sf::VideoMode(width, height), "bench_text");
    window.setVerticalSyncEnabled(false);
    sf::Font font;
    if (!font.loadFromFile(fontPath)) std::exit(1);
    sf::Text one(longText(), font, fontSize);
    one.setPosition(4, 4);
    std::vector<sf::Text> many;
    for (const Label& l : labels()) {
        many.emplace_back(l.text, font, fontSize);
        many.back().setPosition(static_cast<float>(l.x), static_cast<float>(l.y - fontSize));
    }
    f.one = msPerFrame(budget, [&] {
        window.clear();
        window.draw(one);
        glFinish();
    });
    f.many = msPerFrame(budget, [&] {
        window.clear();
        for (const sf::Text& t : many)
            window.draw(t);
        glFinish();
    });
    return f;
}

struct TtfFigures {
    Figures perString, cached;
};

TtfFigures ttfFigures(double budget, const std::string& fontPath) {
    TtfFigures f;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bench_text: SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("bench_text", 0, 0, width, height, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), fontSize);
    if (!window || !renderer || !font) {
        std::fprintf(stderr, "bench_text: SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    const SDL_Color white{255, 255, 255, 255};
    const std::string text = longText();
    const std::vector<Label> many = labels();
    auto draw = [&](SDL_Surface* s, int x, int y) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_Rect r{x, y, s->w, s->h};
        SDL_RenderCopy(renderer, t, nullptr, &r);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    };
    auto finish = [&] {
        SDL_RenderFlush(renderer);
        glFinish();
    };
    f.perString.one = msPerFrame(budget, [&] {
        SDL_RenderClear(renderer);
        draw(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0), 4, 4);
        finish();
    });
    f.perString.many = msPerFrame(budget, [&] {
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
    f.cached.one = msPerFrame(budget, [&] {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, one.texture, nullptr, &one.rect);
        finish();
    });
    f.cached.many = msPerFrame(budget, [&] {
        SDL_RenderClear(renderer);
        for (const Cached& c : cachedMany)
            SDL_RenderCopy(renderer, c.texture, nullptr, &c.rect);
        finish();
    });
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return f;
}

} // namespace

int main(int argc, char** argv) {
    double budget = 1.0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--budget") == 0) budget = std::max(0.05, std::atof(argv[i + 1]));
    }
    std::string fontPath;
    const Figures ours = runtimeFigures(budget, fontPath);
    const Figures sfml = sfmlFigures(budget, fontPath);
    const TtfFigures ttf = ttfFigures(budget, fontPath);
    std::printf(
        "text: 10 000 glyphs a frame, %d px, %s; main-thread CPU ms per frame (clear, text, glFinish)\n",
        fontSize, fontPath.c_str());
    std::printf("%-22s %10s %10s %10s %12s %12s %14s %14s\n", "", "runtime", "batched", "sfml", "ttf/string",
                "ttf cached", "runtime/best", "batched/best");
    const double bestOne = std::min({sfml.one, ttf.perString.one, ttf.cached.one});
    const double bestMany = std::min({sfml.many, ttf.perString.many, ttf.cached.many});
    std::printf("%-22s %10.3f %10.3f %10.3f %12.3f %12.3f %14.2f %14.2f\n", "one string", ours.one,
                ours.batchedOne, sfml.one, ttf.perString.one, ttf.cached.one, ours.one / bestOne,
                ours.batchedOne / bestOne);
    std::printf("%-22s %10.3f %10.3f %10.3f %12.3f %12.3f %14.2f %14.2f\n", "1 000 short strings", ours.many,
                ours.batchedMany, sfml.many, ttf.perString.many, ttf.cached.many, ours.many / bestMany,
                ours.batchedMany / bestMany);
    std::printf("goal: runtime <= the better of sfml and ttf (ratio <= 1)\n");
    return 0;
}
