/*
 * Checks that drawing makes no heap allocations once warmed up, by taking the difference of a
 * running allocation count around a repeated draw. One test first proves that the counter moves at
 * all, since a dead counter would let the zero checks pass. The others measure single primitives,
 * a whole frame and batched drawing through the same helper.
 */
#include <GL/glew.h>

#include <functional>

#include "ofAllocationCounter.h"
#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"

namespace {

class ofGLRendererAllocationTest : public ofGLTest {
protected:
    // Runs `draw` once to let the GL driver build what it caches, then counts a second run.
    long allocationsOf(const std::function<void()>& draw) {
        draw();
        // Waits until GL has completed the warm-up commands, so that work is over before the first
        // count is read.
        glFinish();
        const long before = ofAllocationCount();
        draw();
        // Read before the second glFinish, so the cost covers issuing the draws and not waiting
        // for them.
        const long counted = ofAllocationCount() - before;
        glFinish();
        return counted;
    }
};

} // namespace

TEST_F(ofGLRendererAllocationTest, CountingWorks) {
    const long before = ofAllocationCount();
    delete new int(1);
    EXPECT_GE(ofAllocationCount() - before, 1);
}

TEST_F(ofGLRendererAllocationTest, PrimitivesDoNotAllocate) {
    ofGLRenderer& r = *renderer;
    struct Row {
        const char* name;
        std::function<void()> draw;
    };
    const Row rows[] = {
        {"triangle", [&] { r.drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0); }},
        {"line", [&] { r.drawLine(0, 0, 0, 100, 100, 0); }},
        {"rectangle", [&] { r.drawRectangle(10, 10, 0, 100, 50); }},
        {"circle", [&] { r.drawCircle(300, 300, 0, 50); }},
        {"ellipse", [&] { r.drawEllipse(300, 300, 0, 80, 40); }},
    };
    for (const bool filled : {true, false}) {
        r.setFillMode(filled ? OF_FILLED : OF_OUTLINE);
        r.setLineSmoothing(!filled);
        for (const Row& row : rows) {
            // The std::function made from this lambda is built before the helper reads the
            // counter, so its own storage is not part of the cost.
            const long cost = allocationsOf([&] {
                for (int i = 0; i < 100; ++i) {
                    row.draw();
                }
            });
            EXPECT_EQ(cost, 0) << row.name << (filled ? " filled" : " outline, smoothed");
        }
    }
}

TEST_F(ofGLRendererAllocationTest, SketchFrameDoesNotAllocate) {
    const long cost = allocationsOf([&] {
        renderer->startRender();
        renderer->setupScreen();
        for (int i = 0; i < 100; ++i) {
            ofSetColor(255, 127, 0, 20);
            ofDrawTriangle(10.f + i, 20.f, 500.f, 40.f + i, 300.f, 600.f);
        }
        // Ending the frame inside the measured part counts its cost too, and lets the second run
        // start a new frame.
        renderer->finishRender();
    });
    RecordProperty("allocations_per_sketch_frame", static_cast<int>(cost));
    EXPECT_EQ(cost, 0);
}

TEST_F(ofGLRendererAllocationTest, BatchedDrawingDoesNotAllocate) {
    ofGLRenderer& r = *renderer;
    // Turned on outside the measured part, so what switching batching on costs is not counted.
    r.setBatching(true);
    // Enough shapes to fill the batch and flush it several times.
    const long cost = allocationsOf([&] {
        for (int i = 0; i < 5000; ++i) {
            r.setColor(i % 256, 127, 0, 20);
            r.drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);
            r.drawCircle(300, 300, 0, 50);
        }
        r.setFillMode(OF_OUTLINE);
        r.drawRectangle(10, 10, 0, 100, 50);
        r.setFillMode(OF_FILLED);
        // Draws what is still pending, so that its cost is counted and the second run does not
        // inherit shapes from the first.
        r.flush();
    });
    EXPECT_EQ(cost, 0);
    r.setBatching(false);
}
