#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofAppRunner.h"
#include "ofCairoRenderer.h"
#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofGraphicsShapes.h"
#include "ofImage.h"
#include "ofImageFiles.h"
#include "ofTrueTypeFont.h"
#include "ofMainLoop.h"
#include "ofMesh.h"
#include "ofPath.h"
#include "ofPolyline.h"
#include "ofTestLogChannel.h"
#include "ofTestWindow.h"
#include "ofVectorCapture.h"

namespace fs = boost::filesystem;

namespace {

constexpr int width = 320;
constexpr int height = 240;

// A folder of the test's own, removed at the end.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / fs::unique_path("ofCairoTest-%%%%%%%%");
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() {
        boost::system::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// A window with the fixed back end, current in the main loop, drawing frames as the GLFW
// window does: through its renderer handle, which a recording replaces.
struct Sketch {
    ofTestGLContext context{width, height, 0, 2, 1};
    std::shared_ptr<ofTestWindow> window = std::make_shared<ofTestWindow>(width, height);
    std::shared_ptr<ofGLRenderer> gl;

    Sketch() {
        EXPECT_TRUE(context.isReady()) << context.error();
        gl = std::make_shared<ofGLRenderer>(window.get());
        window->renderer() = gl;
        ofMakeCurrentTestWindow(window);
        gl->setup();
    }
    ~Sketch() {
        of::priv::abandonVectorRecording();
        ofGetMainLoop()->exit();
        window->renderer().reset();
    }
    // One frame; the window's pixels (RGBA, top row first) as drawn.
    std::vector<unsigned char> frame(const std::function<void()>& draw) {
        std::shared_ptr<ofBaseRenderer>& r = window->renderer();
        r->startRender();
        r->setupScreen();
        draw();
        window->renderer()->flush();
        std::vector<unsigned char> pixels = ofTestReadBackBuffer(width, height, 4);
        window->renderer()->finishRender();
        return pixels;
    }
};

// Shapes, a path with a hole, a thick polyline with round joins, a mesh with colours, an image,
// bitmap text and TrueType text.
void scene() {
    ofBackground(20, 30, 40);
    ofSetColor(250, 160, 40);
    ofDrawRectangle(10, 10, 90, 60);
    ofDrawCircle(160, 45, 35);
    ofSetColor(90, 200, 250, 160);
    ofDrawTriangle(210, 10, 310, 20, 250, 90);
    ofPath ring;
    ring.setPolyWindingMode(OF_POLY_WINDING_ODD);
    ring.rectangle(20, 100, 100, 80);
    ring.rectangle(45, 120, 50, 40);
    ring.setFillColor(ofColor(120, 240, 120));
    ring.draw();
    ofPolyline zigzag;
    for (int i = 0; i < 6; ++i) {
        zigzag.addVertex(ofVec3f(150.f + 30.f * i, i % 2 ? 110.f : 160.f, 0));
    }
    ofSetColor(255, 255, 255);
    ofSetLineJoin(OF_LINE_JOIN_ROUND);
    ofSetLineWidth(6);
    zigzag.draw();
    ofSetLineWidth(1);
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    mesh.addVertex(ofVec3f(150, 200, 0));
    mesh.addVertex(ofVec3f(300, 190, 0));
    mesh.addVertex(ofVec3f(220, 235, 0));
    mesh.addColor(ofFloatColor(1, 0, 0));
    mesh.addColor(ofFloatColor(0, 1, 0));
    mesh.addColor(ofFloatColor(0, 0, 1));
    mesh.draw();
    ofSetColor(255, 255, 0);
    ofDrawBitmapString("plot 42", 20, 225);
    // A picture: four quadrants of colour, drawn at four times its size without smoothing
    // across the quadrants' edges mattering away from them.
    ofImage picture = [] {
        ofPixels pixels;
        pixels.allocate(16, 16, 3);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                unsigned char* p = pixels.getData() + (y * 16 + x) * 3;
                p[0] = x < 8 ? 255 : 0;
                p[1] = y < 8 ? 255 : 0;
                p[2] = 128;
            }
        }
        ofImage image;
        image.setFromPixels(pixels);
        return image;
    }();
    ofSetColor(255);
    picture.draw(240, 100, 64, 64);
    ofTrueTypeFont font;
    EXPECT_TRUE(font.load("DejaVu Sans", 28));
    ofSetColor(255, 120, 200);
    font.drawString("Ink", 110, 230);
}

// Pixels whose colour differs by more than `threshold` in a channel.
long differing(const std::vector<unsigned char>& a, int aChannels, const std::vector<unsigned char>& b,
               int bChannels, int threshold) {
    long count = 0;
    for (std::size_t p = 0; p < std::size_t(width) * height; ++p) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a[p * aChannels + c]) - int(b[p * bChannels + c])) > threshold) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The file as pixels, rasterised by the tools a reader would use; empty if they failed.
std::vector<unsigned char> rasterise(const std::string& file, const TempFolder& folder, int& channels) {
    const std::string png = folder.file("raster.png");
    std::remove(png.c_str());
    std::string command;
    if (file.size() > 4 && file.substr(file.size() - 4) == ".svg") {
        command = "rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) + " -o '" +
                  png + "' '" + file + "'";
    } else {
        // One point a pixel: 72 dots an inch.
        command = "pdftoppm -png -r 72 -singlefile '" + file + "' '" + png.substr(0, png.size() - 4) + "'";
    }
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    ofPixels pixels;
    if (!ofLoadImage(pixels, png) || pixels.getWidth() != width || pixels.getHeight() != height) {
        ADD_FAILURE() << "no " << width << " x " << height << " raster of " << file;
        return {};
    }
    channels = pixels.getNumChannels();
    return std::vector<unsigned char>(pixels.getData(), pixels.getData() + pixels.size());
}

int pdfPages(const std::string& file) {
    const std::string command = "pdfinfo '" + file + "'";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    char line[256];
    int pages = -1;
    while (std::fgets(line, sizeof line, out)) {
        std::sscanf(line, "Pages: %d", &pages);
    }
    pclose(out);
    return pages;
}

// Edge pixels differ: GL does not antialias, the rasterisers do. A shape missing or
// misplaced differs in thousands.
constexpr int threshold = 48;
constexpr long edgePixels = 1500;

} // namespace

// A frame recorded as SVG and as PDF: the window's pixels do not change, and each file,
// rasterised, shows what the window does.
TEST(ofCairoRendererTest, RecordedFilesShowTheFrameAndLeaveTheWindowAlone) {
    Sketch sketch;
    TempFolder folder;
    const std::vector<unsigned char> plain = sketch.frame(scene);
    for (const char* name : {"frame.svg", "frame.pdf"}) {
        SCOPED_TRACE(name);
        const std::string file = folder.file(name);
        const bool svg = std::string(name).find(".svg") != std::string::npos;
        const std::vector<unsigned char> recorded = sketch.frame([&] {
            svg ? ofBeginSaveScreenAsSVG(file) : ofBeginSaveScreenAsPDF(file);
            EXPECT_TRUE(ofIsSavingScreenAsVector());
            scene();
            svg ? ofEndSaveScreenAsSVG() : ofEndSaveScreenAsPDF();
        });
        EXPECT_FALSE(ofIsSavingScreenAsVector());
        EXPECT_EQ(recorded, plain) << "recording changed the window's pixels";
        EXPECT_EQ(sketch.window->renderer(), sketch.gl) << "the window's renderer was not given back";
        ASSERT_TRUE(fs::exists(file));
        int channels = 0;
        const std::vector<unsigned char> raster = rasterise(file, folder, channels);
        ASSERT_FALSE(raster.empty());
        if (const char* dump = std::getenv("OF_DUMP_FRAMES")) {
            ofPixels frame;
            frame.setFromPixels(plain.data(), width, height, 4);
            ofSaveImage(frame, std::string(dump) + "/window.png");
            fs::copy_file(folder.file("raster.png"), std::string(dump) + "/" + name + ".png",
                          fs::copy_options::overwrite_existing);
        }
        const long off = differing(plain, 4, raster, channels, threshold);
        std::printf("%s: pixels off by more than %d: %ld\n", name, threshold, off);
        EXPECT_LE(off, edgePixels);
    }
}

// Begun in one frame and ended three frames later: four pages, each a frame; a single-page
// PDF and an SVG keep the last one.
TEST(ofCairoRendererTest, MultipagePdfHasOnePagePerFrame) {
    Sketch sketch;
    TempFolder folder;
    const std::string pages = folder.file("pages.pdf");
    const std::string last = folder.file("last.pdf");
    const std::vector<unsigned char> lastFrame = [&] {
        std::vector<unsigned char> pixels;
        for (int f = 0; f < 4; ++f) {
            pixels = sketch.frame([&] {
                if (f == 0) ofBeginSaveScreenAsPDF(pages, true);
                ofBackground(10 * f, 0, 0);
                ofSetColor(255);
                ofDrawRectangle(20.f + 60.f * f, 50, 40, 40);
                if (f == 3) ofEndSaveScreenAsPDF();
            });
        }
        for (int f = 0; f < 4; ++f) {
            pixels = sketch.frame([&] {
                if (f == 0) ofBeginSaveScreenAsPDF(last, false);
                ofBackground(10 * f, 0, 0);
                ofSetColor(255);
                ofDrawRectangle(20.f + 60.f * f, 50, 40, 40);
                if (f == 3) ofEndSaveScreenAsPDF();
            });
        }
        return pixels;
    }();
    EXPECT_EQ(pdfPages(pages), 4);
    EXPECT_EQ(pdfPages(last), 1);
    int channels = 0;
    const std::vector<unsigned char> raster = rasterise(last, folder, channels);
    ASSERT_FALSE(raster.empty());
    EXPECT_LE(differing(lastFrame, 4, raster, channels, threshold), 200);
}

// A sketch that ends while recording gets its file with the frames recorded, whole.
TEST(ofCairoRendererTest, ARecordingRunningAtExitIsWritten) {
    Sketch sketch;
    TempFolder folder;
    const std::string file = folder.file("unfinished.pdf");
    for (int f = 0; f < 2; ++f) {
        sketch.frame([&] {
            if (f == 0) ofBeginSaveScreenAsPDF(file, true);
            ofDrawRectangle(10.f + 50.f * f, 10, 40, 40);
        });
    }
    ofTestLogCapture log;
    of::priv::finishVectorRecordingAtExit();
    EXPECT_FALSE(ofIsSavingScreenAsVector());
    EXPECT_EQ(sketch.window->renderer(), sketch.gl);
    EXPECT_EQ(pdfPages(file), 2);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, OF_LOG_NOTICE);
    EXPECT_NE(entries[0].message.find("still running at exit"), std::string::npos) << entries[0].message;
}

// What cannot be recorded says so and leaves nothing behind.
TEST(ofCairoRendererTest, BadRecordingsAreReportedAndWriteNothing) {
    Sketch sketch;
    TempFolder folder;
    const std::string missing = folder.file("no-such-folder/frame.svg");
    {
        ofTestLogCapture log;
        sketch.frame([&] {
            ofBeginSaveScreenAsSVG(missing);
            EXPECT_FALSE(ofIsSavingScreenAsVector());
            ofEndSaveScreenAsSVG();
        });
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].level, OF_LOG_ERROR);
        EXPECT_NE(entries[0].message.find("does not exist"), std::string::npos) << entries[0].message;
        EXPECT_NE(entries[0].message.find(missing), std::string::npos);
        EXPECT_NE(entries[1].message.find("no SVG recording to end"), std::string::npos)
            << entries[1].message;
    }
    EXPECT_FALSE(fs::exists(folder.path / "no-such-folder")) << "a folder was made for the file";

    // One recording at a time, and the end must match the begin.
    const std::string file = folder.file("one.pdf");
    {
        ofTestLogCapture log;
        sketch.frame([&] {
            ofBeginSaveScreenAsPDF(file);
            ofBeginSaveScreenAsSVG(folder.file("two.svg"));
            ofEndSaveScreenAsSVG();
            ofDrawCircle(100, 100, 30);
            ofEndSaveScreenAsPDF();
        });
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_NE(entries[0].message.find("already saving"), std::string::npos) << entries[0].message;
        EXPECT_NE(entries[1].message.find("is a PDF, not ended"), std::string::npos) << entries[1].message;
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder.file("two.svg")));

    // The folder gone before the end: an error entry, and neither the file nor a part of it.
    const fs::path vanishing = folder.path / "vanishing";
    fs::create_directories(vanishing);
    const std::string lost = (vanishing / "lost.svg").string();
    {
        ofTestLogCapture log;
        sketch.frame([&] { ofBeginSaveScreenAsSVG(lost); });
        fs::rename(vanishing, folder.path / "moved");
        sketch.frame([&] { ofEndSaveScreenAsSVG(); });
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, OF_LOG_ERROR);
        EXPECT_NE(entries[0].message.find("could not be written"), std::string::npos) << entries[0].message;
    }
    EXPECT_TRUE(fs::is_empty(folder.path / "moved"));
}

// Paths fill by their winding rule: the even-odd ring has a hole, the non-zero one does
// not (both rectangles turn the same way); a path made in a transform fills in it.
TEST(ofCairoRendererTest, OffscreenImagesFillPathsByTheirWindingRule) {
    ofCairoRenderer cairo;
    ASSERT_TRUE(cairo.setupImage(400, 200));
    cairo.startRender();
    cairo.setupScreen();
    cairo.background(0, 0, 0, 255);
    for (const ofPolyWindingMode mode : {OF_POLY_WINDING_ODD, OF_POLY_WINDING_NONZERO}) {
        ofPath ring;
        ring.setPolyWindingMode(mode);
        ring.rectangle(0, 0, 100, 100);
        ring.rectangle(25, 25, 50, 50);
        ring.setFillColor(ofColor(255, 255, 255));
        cairo.draw(ring, mode == OF_POLY_WINDING_ODD ? 20.f : 220.f, 50.f);
    }
    // The origin is the top left, y down.
    cairo.setColor(255, 0, 0);
    cairo.drawRectangle(0, 0, 0, 10, 10);
    cairo.finishRender();
    const ofPixels pixels = cairo.getImagePixels();
    ASSERT_EQ(pixels.getWidth(), 400);
    const auto red = [&](int x, int y) { return pixels.getData()[(y * 400 + x) * 4]; };
    EXPECT_EQ(red(30, 60), 255);  // the even-odd ring
    EXPECT_EQ(red(70, 100), 0);   // its hole
    EXPECT_EQ(red(230, 60), 255); // the non-zero ring
    EXPECT_EQ(red(270, 100), 255);
    EXPECT_EQ(red(15, 15), 0);
    EXPECT_EQ(red(5, 5), 255);
    EXPECT_EQ(pixels.getData()[(5 * 400 + 5) * 4 + 1], 0);
    EXPECT_EQ(red(5, 195), 0);
}

// A still far larger than any window: the drawing scales to it and the PNG is whole.
TEST(ofCairoRendererTest, OffscreenImagesOfAnySizeSaveAsPng) {
    TempFolder folder;
    ofCairoRenderer cairo;
    ASSERT_TRUE(cairo.setupImage(3000, 2000));
    cairo.startRender();
    cairo.setupScreen();
    cairo.background(255, 255, 255, 255);
    cairo.scale(10, 10, 1);
    cairo.setColor(0, 0, 255);
    cairo.drawCircle(150, 100, 0, 50);
    cairo.finishRender();
    const std::string file = folder.file("still.png");
    ASSERT_TRUE(cairo.saveImage(file));
    ofPixels saved;
    ASSERT_TRUE(ofLoadImage(saved, file));
    EXPECT_EQ(saved.getWidth(), 3000);
    EXPECT_EQ(saved.getHeight(), 2000);
    const unsigned char* centre = saved.getData() + (1000 * 3000 + 1500) * saved.getNumChannels();
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[2], 255);
    const unsigned char* corner = saved.getData();
    EXPECT_EQ(corner[0], 255);

    ofTestLogCapture log;
    EXPECT_FALSE(cairo.setupImage(40000, 10));
    EXPECT_FALSE(cairo.setupFile(ofCairoRenderer::Target::pdf, folder.file("a.pdf"), 0, 10));
    EXPECT_FALSE(cairo.setupFile(ofCairoRenderer::Target::image, folder.file("a.png"), 10, 10));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& e : entries) {
        EXPECT_EQ(e.level, OF_LOG_ERROR);
        EXPECT_EQ(e.module, "ofCairoRenderer");
    }
}
