#include <GL/glew.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"

// Every C++ allocation of the program goes through here, so a test can count
// what a stretch of drawing costs. All plain forms are replaced together:
// the GL driver's own C++ code must free what it allocates the same way.
namespace {
std::atomic<long> allocations{0};

void* countedAllocation(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

void* operator new(std::size_t size) {
    if (void* p = countedAllocation(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = countedAllocation(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

class ofGLRendererAllocationTest : public ofGLTest {
protected:
    // Runs `draw` once to let the GL driver build what it caches, then counts a second run.
    long allocationsOf(const std::function<void()>& draw) {
        draw();
        glFinish();
        const long before = allocations.load();
        draw();
        const long counted = allocations.load() - before;
        glFinish();
        return counted;
    }
};

} // namespace

TEST_F(ofGLRendererAllocationTest, CountingWorks) {
    const long before = allocations.load();
    delete new int(1);
    EXPECT_GE(allocations.load() - before, 1);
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
        renderer->finishRender();
    });
    RecordProperty("allocations_per_sketch_frame", static_cast<int>(cost));
    EXPECT_EQ(cost, 0);
}
