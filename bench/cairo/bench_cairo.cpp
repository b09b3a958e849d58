// 10 000 shapes into a PDF file through ofCairoRenderer (the drawing core's rectangles and
// triangles, the default perspective screen of a 640 x 480 window, the file written whole at
// the end) beside the same shapes given to Cairo directly (paths in device space, the PDF
// surface writing its file). Colours change every shape in both. Prints the ratio at the end
// (goal <= 1.1).

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <cairo-pdf.h>
#include <cairo.h>

#include <random>
#include <string>
#include <vector>

#include "ofBenchRatio.h"
#include "ofCairoRenderer.h"

namespace {

constexpr int shapes = 10000;
constexpr float width = 640, height = 480;

// A rectangle uses x, y, w and h. A triangle has the corners (x, y), (x + w, y) and (x3, y3), and
// leaves h unused.
struct Shape {
    bool rectangle;
    float x, y, w, h;
    float x3, y3;
    unsigned char r, g, b;
};

// Built on the first call and shared by both benchmarks; the fixed seed gives them the same shapes
// in the same order, which the ratio depends on.
const std::vector<Shape>& scene() {
    static const std::vector<Shape> s = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> at(0, 600), size(2, 40);
        std::uniform_int_distribution<int> channel(0, 255);
        std::vector<Shape> out;
        for (int i = 0; i < shapes; ++i) {
            // Braces evaluate their values left to right, so the order of the random draws is
            // fixed. Even indices are rectangles. The 0.75 brings 0 to 600 down to 0 to 450, so
            // corners start on the page, though a rectangle at 450 with height 40 reaches 490,
            // past the 480 edge.
            out.push_back({i % 2 == 0, at(random), at(random) * 0.75f, size(random), size(random), at(random),
                           at(random) * 0.75f, static_cast<unsigned char>(channel(random)),
                           static_cast<unsigned char>(channel(random)),
                           static_cast<unsigned char>(channel(random))});
        }
        return out;
    }();
    return s;
}

std::string file(const char* name) {
    return (boost::filesystem::temp_directory_path() / (std::string("bench_cairo_") + name + ".pdf"))
        .string();
}

void BM_CairoRendererPdf(benchmark::State& state) {
    const std::string path = file("ours");
    for (auto _ : state) {
        // A new renderer for each iteration, so the time covers a whole file from setup to close.
        ofCairoRenderer renderer;
        renderer.setupFile(ofCairoRenderer::Target::pdf, path, width, height);
        renderer.startRender();
        renderer.setupScreen();
        for (const Shape& s : scene()) {
            renderer.setColor(s.r, s.g, s.b);
            if (s.rectangle) {
                renderer.drawRectangle(s.x, s.y, 0, s.w, s.h);
            } else {
                renderer.drawTriangle(s.x, s.y, 0, s.x + s.w, s.y, 0, s.x3, s.y3, 0);
            }
        }
        renderer.finishRender();
        benchmark::DoNotOptimize(renderer.close());
    }
    // The files' sizes side by side show both drew the same.
    state.counters["bytes"] = static_cast<double>(boost::filesystem::file_size(path));
    // Only after the size is read; every iteration wrote to this same path.
    boost::filesystem::remove(path);
}
BENCHMARK(BM_CairoRendererPdf)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_CairoDirectPdf(benchmark::State& state) {
    const std::string path = file("direct");
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
        cairo_t* cr = cairo_create(surface);
        // The page is painted grey before the shapes, since later drawing covers earlier drawing.
        cairo_set_source_rgb(cr, 200 / 255.0, 200 / 255.0, 200 / 255.0);
        cairo_paint(cr);
        for (const Shape& s : scene()) {
            // Cairo takes channels from 0 to 1: 51 becomes 0.2 and 255 becomes 1.
            cairo_set_source_rgba(cr, s.r / 255.0, s.g / 255.0, s.b / 255.0, 1.0);
            if (s.rectangle) {
                cairo_rectangle(cr, s.x, s.y, s.w, s.h);
            } else {
                cairo_move_to(cr, s.x, s.y);
                cairo_line_to(cr, s.x + s.w, s.y);
                cairo_line_to(cr, s.x3, s.y3);
                cairo_close_path(cr);
            }
            // Filling also clears the current path, so the next shape starts from an empty one.
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        // Finishing the surface completes the PDF, so it stays inside the timed loop.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }
    state.counters["bytes"] = static_cast<double>(boost::filesystem::file_size(path));
    boost::filesystem::remove(path);
}
BENCHMARK(BM_CairoDirectPdf)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered functions, with the suffix that Repetitions(5) adds;
    // change them together.
    reporter.printRatios(
        "ofCairoRenderer / Cairo directly (CPU time per file, ms; goal <= 1.1):", "ours", "Cairo",
        {{"10 000 shapes to a PDF", "BM_CairoRendererPdf/repeats:5", "BM_CairoDirectPdf/repeats:5"}});
    return 0;
}
