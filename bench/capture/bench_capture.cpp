// The cost to the frame loop of saving every frame and of bitmap text, each against a
// baseline measured in the same run. Every case runs in a child process of its own, with
// vertical sync off, for a fixed number of frames after a warm-up.
//   bench_capture [--frames N] [--warmup N]   (other arguments are ignored)
//
// Saving: the sketch alone; the sketch with its frame read back at the end of draw (what
// saving costs the loop at the least); the sketch with ofSaveFrame() every frame (read-back,
// then encoding and writing on the worker threads). Text: 1 000 characters in one
// ofDrawBitmapString call against 1 000 ofDrawRectangle calls of a character cell each.
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofApp.h"
#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofBenchChild.h"
#include "ofBenchClock.h"
#include "ofEvents.h"
#include "ofFileUtils.h"
#include "ofGLReadBack.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofPngSaver.h"
#include "ofScreenCapture.h"

namespace {

constexpr int width = 1024;
constexpr int height = 768;

struct Result : ofBenchTimes {
    bool ok = false;
    // From the first measured frame until the last file is on the disk: what a recording takes.
    double recordingSeconds = 0;
};

// Adds `extra` after the sketch's own drawing, at the end of every frame's draw.
struct AfterDraw {
    std::function<void()> extra;
    void onDraw(ofEventArgs&) {
        if (extra) extra();
    }
};

// The sketch's ofApp, or an app of `draw` alone, through the main loop with `extra`
// after its drawing.
Result runLoop(int warmup, int frames, bool sketch, const std::function<void()>& draw,
               const std::function<void()>& extra) {
    ofSetupOpenGL(width, height, OF_WINDOW);
    auto loop = ofGetMainLoop();
    auto window = loop->getCurrentWindow();
    if (!window || !window->getWindowContext()) return Result{};
    window->setVerticalSync(false);
    struct DrawApp : ofBaseApp {
        std::function<void()> body;
        void draw() override { body(); }
    };
    std::shared_ptr<ofBaseApp> app;
    if (sketch) {
        app = std::make_shared<ofApp>();
    } else {
        auto drawApp = std::make_shared<DrawApp>();
        drawApp->body = draw;
        app = drawApp;
    }
    loop->run(app);
    AfterDraw after{extra};
    window->events().draw.add(&after, &AfterDraw::onDraw, OF_EVENT_PRIORITY_AFTER_APP);
    for (int i = 0; i < warmup; ++i)
        loop->loopOnce();
    Result r;
    const double start = ofBenchClockSeconds(CLOCK_MONOTONIC);
    static_cast<ofBenchTimes&>(r) = ofBenchTimeFrames(frames, [&] { loop->loopOnce(); });
    r.ok = true;
    // The files still being written are not the loop's time, but they are the recording's.
    of::priv::finishFileWrites();
    r.recordingSeconds = ofBenchClockSeconds(CLOCK_MONOTONIC) - start;
    return r;
}

double wallMs(const Result& r) {
    return 1e3 * r.seconds / r.frames;
}

double mainMs(const Result& r) {
    return 1e3 * r.mainThreadCpu / r.frames;
}

void printRow(const char* name, const Result& r, const Result& base) {
    std::printf("%-34s %12.3f %14.3f %14.3f %10.2f %10.2f\n", name, wallMs(r), mainMs(r),
                1e3 * r.processCpu / r.frames, wallMs(r) / wallMs(base), mainMs(r) / mainMs(base));
}

} // namespace

int main(int argc, char** argv) {
    int frames = 200;
    int warmup = 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::max(0, std::atoi(argv[i + 1]));
    }
    // BENCH_CAPTURE_DIR chooses the disk the frames go to (the syncs cost what that disk takes).
    const char* chosen = std::getenv("BENCH_CAPTURE_DIR");
    const auto folder =
        (chosen ? boost::filesystem::path(chosen) : boost::filesystem::temp_directory_path()) /
        boost::filesystem::unique_path("bench-capture-%%%%");
    boost::filesystem::create_directories(folder);

    const auto nothing = [] {};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    const Result plain = ofBenchInChild([&] { return runLoop(warmup, frames, true, nothing, nothing); });
    const Result readBack = ofBenchInChild([&] {
        return runLoop(warmup, frames, true, nothing,
                       [&] { of::priv::readFramebufferRgb(width, height, pixels); });
    });
    const Result saving = ofBenchInChild([&] {
        ofSetDataPathRoot(folder.string());
        return runLoop(warmup, frames, true, nothing, [] { ofSaveFrame(); });
    });

    // 1 000 characters: 20 lines of 50.
    std::string text;
    for (int line = 0; line < 20; ++line) {
        for (int c = 0; c < 50; ++c)
            text += static_cast<char>('!' + (line * 50 + c) % 94);
        if (line < 19) text += '\n';
    }
    const Result rectangles = ofBenchInChild([&] {
        return runLoop(
            warmup, frames, false,
            [] {
                for (int i = 0; i < 1000; ++i) {
                    ofDrawRectangle(static_cast<float>(20 + i % 50 * 8), static_cast<float>(20 + i / 50 * 13),
                                    8, 13);
                }
            },
            nothing);
    });
    const Result bitmapText = ofBenchInChild([&] {
        return runLoop(
            warmup, frames, false, [&] { ofDrawBitmapString(text, 20, 31); }, nothing);
    });
    boost::system::error_code ignored;
    boost::filesystem::remove_all(folder, ignored);

    if (!plain.ok || !readBack.ok || !saving.ok || !rectangles.ok || !bitmapText.ok) {
        std::fprintf(stderr, "bench_capture: could not open a window\n");
        return 1;
    }
    std::printf("saving frames: the sketch at %dx%d, vertical sync off, %d frames after %d warm-up frames\n",
                width, height, frames, warmup);
    std::printf("%-34s %12s %14s %14s %10s %10s\n", "", "wall ms/f", "main CPU ms/f", "proc CPU ms/f",
                "wall ratio", "main ratio");
    printRow("sketch", plain, plain);
    printRow("sketch + read-back", readBack, plain);
    printRow("sketch + ofSaveFrame", saving, plain);
    std::printf("ofSaveFrame against read-back alone: wall %.2f, main-thread CPU %.2f (goal: about 1)\n",
                wallMs(saving) / wallMs(readBack), mainMs(saving) / mainMs(readBack));
    // Each file is synced before its rename and its folder after, on the writer's threads.
    std::printf("the whole recording, until every file is on the disk: %.3f ms/f\n",
                1e3 * saving.recordingSeconds / saving.frames);

    std::printf("\ntext: 1 000 characters per frame\n");
    std::printf("%-34s %12s %14s %14s %10s %10s\n", "", "wall ms/f", "main CPU ms/f", "proc CPU ms/f",
                "wall ratio", "main ratio");
    printRow("1 000 ofDrawRectangle", rectangles, rectangles);
    printRow("ofDrawBitmapString, 1 000 chars", bitmapText, rectangles);
    return 0;
}
