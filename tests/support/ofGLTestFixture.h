#pragma once

// A real OpenGL 2.1 context for tests: a hidden 1024 x 768 GLFW window with
// 8-bit RGBA and a 24-bit depth buffer, current on the test's thread, GLEW
// loaded. ofGLTest gives each test a fresh context and a set-up ofGLRenderer
// inside a frame (startRender and setupScreen done, as before the draw
// event) that is also the current renderer of the main loop, so the free
// drawing functions reach it. Needs an X display (the suites are labelled gl).

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ofTestWindow.h"

struct GLFWwindow;
class ofGLRenderer;
class ofRendererCore;

// The back buffer of the current context as rows from the top of the window
// down, `channels` bytes a pixel: 3 for RGB, 4 for RGBA. Read before the swap.
std::vector<unsigned char> ofTestReadBackBuffer(int width, int height, int channels);

// Registers the window with the main loop; it becomes the current window.
void ofMakeCurrentTestWindow(const std::shared_ptr<ofTestWindow>& window);

// Owns one hidden GLFW window and its context, current while it lives.
class ofTestGLContext {
public:
    // `samples` per pixel: 0 (the default) for exact edges. A major version of
    // 3 or more asks for a core, forward-compatible context of that version.
    ofTestGLContext(int width, int height, int samples = 0, int glMajor = 2, int glMinor = 1);
    ~ofTestGLContext();
    ofTestGLContext(const ofTestGLContext&) = delete;
    ofTestGLContext& operator=(const ofTestGLContext&) = delete;

    bool isReady() const { return ready; }
    // Why the context could not be made, when it could not.
    const std::string& error() const { return failure; }

private:
    GLFWwindow* handle = nullptr;
    bool ready = false;
    std::string failure;
};

using ofTestPixel = std::array<int, 4>; // r, g, b, a on the 0 to 255 scale

class ofGLTest : public ::testing::Test {
protected:
    static constexpr int width = 1024;
    static constexpr int height = 768;

    void SetUp() override;
    void TearDown() override;
    // Samples per pixel of the test's context.
    virtual int samples() const { return 0; }

    // x, y in the drawing convention: origin top-left, y down.
    ofTestPixel readPixel(int x, int y) const;
    // The whole back buffer, RGBA, rows from the top of the window down.
    std::vector<unsigned char> readFrame() const;
    // Pixels of the frame whose channel `channel` is at least `threshold`.
    static long countPixels(const std::vector<unsigned char>& frame, int channel, int threshold);

    std::unique_ptr<ofTestGLContext> context;
    std::shared_ptr<ofTestWindow> window;
    std::shared_ptr<ofGLRenderer> renderer;
};

void PrintTo(const ofTestPixel& pixel, std::ostream* os);

// The two back ends, for suites whose pixels must not depend on which one draws.
enum class ofTestBackEnd { fixed, programmable };
std::string ofTestBackEndName(const ::testing::TestParamInfo<ofTestBackEnd>& info);

// As ofGLTest, with the back end as the test's parameter: a GL 2.1 context
// with an ofGLRenderer, or a 3.3 core one with an ofGLProgrammableRenderer.
class ofGLBackEndTest : public ::testing::TestWithParam<ofTestBackEnd> {
protected:
    static constexpr int width = 1024;
    static constexpr int height = 768;

    void SetUp() override;
    void TearDown() override;
    virtual int samples() const { return 0; }
    bool programmable() const { return GetParam() == ofTestBackEnd::programmable; }

    // After drawing: what is batched reaches GL first.
    ofTestPixel readPixel(int x, int y) const;
    std::vector<unsigned char> readFrame() const;

    std::unique_ptr<ofTestGLContext> context;
    std::shared_ptr<ofTestWindow> window;
    std::shared_ptr<ofRendererCore> renderer;
};

#define OF_INSTANTIATE_BACK_ENDS(suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(BackEnds, suite,                                                                \
                             ::testing::Values(ofTestBackEnd::fixed, ofTestBackEnd::programmable),           \
                             ofTestBackEndName)
