/*
 * Gives OpenGL tests a hidden window with a live context, a renderer attached to it, and a way to
 * read back the pixels drawn. Each SetUp builds in a fixed order: context first, then the test
 * window, then the renderer, which is stored in the window before the main loop gets the window
 * and before the renderer is set up. TearDown undoes this with the context last. Context creation
 * reports failure through a flag and a text, which SetUp turns into a test failure.
 */
#include "ofGLTestFixture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "ofAppRunner.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGLRenderer.h"
#include "ofMainLoop.h"

namespace {

// The GLFW error callback carries no user pointer, so its text needs static storage. It holds the
// latest error until another one replaces it.
std::string& lastGlfwError() {
    static std::string text;
    return text;
}

void recordGlfwError(int code, const char* description) {
    lastGlfwError() = "GLFW error " + std::to_string(code) + ": " + (description ? description : "");
}

} // namespace

void ofMakeCurrentTestWindow(const std::shared_ptr<ofTestWindow>& window) {
    ofGetMainLoop()->addWindow(window);
}

ofTestGLContext::ofTestGLContext(int width, int height, int samples, int glMajor, int glMinor) {
    // Installed before glfwInit, which GLFW permits, so that a failing init already leaves its
    // reason in lastGlfwError.
    glfwSetErrorCallback(recordGlfwError);
    if (!glfwInit()) {
        failure = "glfwInit failed (no X display?): " + lastGlfwError();
        return;
    }
    // Hints persist between windows in one process. Without this reset, the core profile asked for
    // by a 3.3 test would carry over to a later 2.1 context.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, glMajor);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, glMinor);
    // GLFW refuses a core profile or forward compatibility for a 2.1 context, so the default
    // version must skip both hints.
    if (glMajor >= 3) {
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // No multisampling by default, so pixel probes and edge counts are exact.
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    // From here on the destructor has a window to destroy, even when a later step returns early
    // with ready still false.
    handle = glfwCreateWindow(width, height, "gl test", nullptr, nullptr);
    if (!handle) {
        failure = "glfwCreateWindow failed: " + lastGlfwError();
        return;
    }
    glfwMakeContextCurrent(handle);
    // Must be set before glewInit: it makes GLEW load entry points without relying on the
    // extension string, which a core profile no longer offers.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        failure =
            std::string("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(result));
        return;
    }
    // GLEW's extension query is refused by a core profile.
    while (glGetError() != GL_NO_ERROR) {
    }
    int fbWidth = 0;
    int fbHeight = 0;
    glfwGetFramebufferSize(handle, &fbWidth, &fbHeight);
    // Window sizes are in screen coordinates and can differ from pixels. On a display scaled by 2,
    // a 1024 x 768 window may have a 2048 x 1536 framebuffer, and the row flip in readPixel would
    // then hit the wrong pixel.
    if (fbWidth != width || fbHeight != height) {
        failure = "framebuffer is " + std::to_string(fbWidth) + "x" + std::to_string(fbHeight);
        return;
    }
    ready = true;
}

ofTestGLContext::~ofTestGLContext() {
    if (handle) {
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(handle);
    }
}

void ofGLTest::SetUp() {
    context = std::make_unique<ofTestGLContext>(width, height, samples());
    // A failed assertion leaves SetUp at once, but GoogleTest still runs TearDown, which is why
    // that checks window for null.
    ASSERT_TRUE(context->isReady()) << context->error();
    window = std::make_shared<ofTestWindow>(width, height);
    renderer = std::make_shared<ofGLRenderer>(window.get());
    window->renderer() = renderer;
    ofMakeCurrentTestWindow(window);
    renderer->setup();
    // Tests draw inside a frame, as the application's draw does.
    renderer->startRender();
    renderer->setupScreen();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// The renderer has two owners here, the fixture and the window. Both references go before the
// context does, because GL objects can be released only while their context is current.
void ofGLTest::TearDown() {
    // The main loop keeps its current window; drop the registry and our renderer.
    ofGetMainLoop()->exit();
    if (window) {
        window->renderer().reset();
    }
    renderer.reset();
    context.reset();
}

ofTestPixel ofGLTest::readPixel(int x, int y) const {
    unsigned char rgba[4] = {0, 0, 0, 0};
    // GL rows start at the bottom of the framebuffer.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<unsigned char> ofTestReadBackBuffer(int width, int height, int channels) {
    // The cast comes first so that the whole product is computed in std::size_t. Use 3 or 4 for
    // channels: any value other than 3 reads RGBA, four bytes a pixel.
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(width) * height * channels);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // RGB rows of an odd width are not 4-byte multiples.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, channels == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL rows start at the bottom of the framebuffer.
    std::vector<unsigned char> topDown(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * channels;
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.data() + (height - 1 - y) * row, row, topDown.data() + y * row);
    }
    return topDown;
}

std::vector<unsigned char> ofGLTest::readFrame() const {
    return ofTestReadBackBuffer(width, height, 4);
}

// Expects four bytes a pixel, as readFrame returns. Channel 3 looks at bytes 3, 7, 11 and so on; a
// three-channel buffer would mix the channels.
long ofGLTest::countPixels(const std::vector<unsigned char>& frame, int channel, int threshold) {
    long count = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < frame.size(); i += 4) {
        if (frame[i] >= threshold) {
            ++count;
        }
    }
    return count;
}

void PrintTo(const ofTestPixel& pixel, std::ostream* os) {
    *os << "(" << pixel[0] << ", " << pixel[1] << ", " << pixel[2] << ", " << pixel[3] << ")";
}

// GoogleTest appends this to the test name, so the names must be unique and made only of letters,
// digits and underscores.
std::string ofTestBackEndName(const ::testing::TestParamInfo<ofTestBackEnd>& info) {
    return info.param == ofTestBackEnd::fixed ? "Fixed" : "Programmable";
}

void ofGLBackEndTest::SetUp() {
    context = programmable() ? std::make_unique<ofTestGLContext>(width, height, samples(), 3, 3)
                             : std::make_unique<ofTestGLContext>(width, height, samples());
    ASSERT_TRUE(context->isReady()) << context->error();
    window = std::make_shared<ofTestWindow>(width, height);
    if (programmable()) {
        // The concrete pointer is kept for setup, which differs between the back ends: this one
        // takes the GL version and returns a result to assert on, the other takes nothing.
        auto made = std::make_shared<ofGLProgrammableRenderer>(window.get());
        renderer = made;
        window->renderer() = renderer;
        ofMakeCurrentTestWindow(window);
        ASSERT_TRUE(made->setup(3, 3));
    } else {
        auto made = std::make_shared<ofGLRenderer>(window.get());
        renderer = made;
        window->renderer() = renderer;
        ofMakeCurrentTestWindow(window);
        made->setup();
    }
    renderer->startRender();
    renderer->setupScreen();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void ofGLBackEndTest::TearDown() {
    ofGetMainLoop()->exit();
    if (window) {
        window->renderer().reset();
    }
    renderer.reset();
    context.reset();
}

ofTestPixel ofGLBackEndTest::readPixel(int x, int y) const {
    renderer->flush();
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<unsigned char> ofGLBackEndTest::readFrame() const {
    renderer->flush();
    return ofTestReadBackBuffer(width, height, 4);
}
