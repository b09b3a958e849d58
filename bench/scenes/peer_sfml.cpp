// The large scenes drawn with SFML's graphics module, for bench_scenes
// (which runs it as a child and reads its one line of output).
//   peer_sfml triangles|rects-each|rects-one [--budget SECONDS] [--framebuffer runtime|plain]
// triangles: one sf::VertexArray; rects-each: one sf::RectangleShape moved,
// coloured and drawn per rectangle; rects-one: one sf::VertexArray of quads.
// A frame is a clear, the scene and glFinish (no display()).
#include <GL/gl.h>

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ofBenchScenes.h"

// Checks the arguments, opens a window, then times repeated calls of one frame lambda and prints a
// single result line. Errors go to stderr, keeping stdout for that line; the exit code is 2 for
// bad arguments and 1 when no window opens.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peer_sfml triangles|rects-each|rects-one [--budget SECONDS]\n");
        return 2;
    }
    const std::string scene = argv[1];
    double budget = 0.3;
    // The last --budget given wins, and negative values are raised to 0.
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--budget") == 0) budget = std::max(0.0, std::atof(argv[i + 1]));
    }
    const ofBenchFramebuffer framebuffer = ofBenchFramebufferArgument(argc, argv);
    if (scene != "triangles" && scene != "rects-each" && scene != "rects-one") {
        std::fprintf(stderr, "peer_sfml: unknown scene '%s'\n", scene.c_str());
        return 2;
    }
    // The arguments are depth bits, stencil bits and antialiasing level; no stencil is requested
    // in either framebuffer choice.
    const sf::ContextSettings context(static_cast<unsigned>(ofBenchFramebufferDepthBits(framebuffer)), 0,
                                      static_cast<unsigned>(ofBenchFramebufferSamples(framebuffer)));
    sf::RenderWindow window(sf::VideoMode(ofBenchSceneWidth, ofBenchSceneHeight), "peer_sfml",
                            sf::Style::Titlebar | sf::Style::Close, context);
    if (!window.isOpen()) {
        std::fprintf(stderr, "peer_sfml: could not open a window\n");
        return 1;
    }
    window.setVerticalSyncEnabled(false);

    const bool triangles = scene == "triangles";
    const std::vector<ofBenchShape> shapes =
        ofBenchSceneShapes(triangles ? ofBenchSceneTriangles : ofBenchSceneRectangles);
    // The primitive type fixes how vertices are grouped: three per triangle or four per quad, with
    // no indices. The rects-each scene leaves this array empty.
    sf::VertexArray array(triangles ? sf::Triangles : sf::Quads);
    // One shape serves every rectangle; its size stays fixed while position and colour change
    // before each draw.
    sf::RectangleShape rectangle(sf::Vector2f(ofBenchRectWidth, ofBenchRectHeight));

    auto frame = [&] {
        window.clear(sf::Color::Black);
        if (scene == "rects-each") {
            for (const ofBenchShape& s : shapes) {
                rectangle.setPosition(s.x, s.y);
                rectangle.setFillColor(sf::Color(s.r, s.g, s.b, s.a));
                window.draw(rectangle);
            }
        } else {
            // Emptying the array keeps its memory, so later frames refill it without growing it
            // again.
            array.clear();
            for (const ofBenchShape& s : shapes) {
                const sf::Color c(s.r, s.g, s.b, s.a);
                if (triangles) {
                    float t[6];
                    ofBenchTriangle(s, t);
                    for (int k = 0; k < 3; ++k) {
                        array.append(sf::Vertex(sf::Vector2f(t[2 * k], t[2 * k + 1]), c));
                    }
                } else {
                    // A rectangle at (10, 20) is 12 wide and 9 high, so its opposite corner is
                    // (22, 29).
                    const float x1 = s.x + ofBenchRectWidth, y1 = s.y + ofBenchRectHeight;
                    // Corners must go round the outline in order; swapping the last two would make
                    // the quad cross itself.
                    array.append(sf::Vertex(sf::Vector2f(s.x, s.y), c));
                    array.append(sf::Vertex(sf::Vector2f(x1, s.y), c));
                    array.append(sf::Vertex(sf::Vector2f(x1, y1), c));
                    array.append(sf::Vertex(sf::Vector2f(s.x, y1), c));
                }
            }
            // The whole scene goes out in one draw: 300000 vertices for triangles, 40000 for
            // rectangles.
            window.draw(array);
        }
        // Waits for the drawing to complete, so one frame's work does not spill into the next
        // one's measurement.
        glFinish();
    };
    const double seconds = ofBenchCpuPerFrame(budget, frame);
    // Runs before the window and vertex array are destroyed at return, so the resident figure
    // still counts them.
    ofBenchPrintResult(seconds, ofBenchResidentMemory());
    return 0;
}
