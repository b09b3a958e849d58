#include "ofAppGLFWWindow.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <string>

#include "ofGLLoader.h"
#include "ofAppGLFWWindowLinux.h"
#include "ofAppPlatform.h"
#include "ofFileUtils.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGLRenderer.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofRectangle.h"

#include <cmath>

namespace {

const char* const moduleName = "ofAppGLFWWindow";

// With a manual background, frames after a resize that are cleared after drawing.
constexpr int framesClearedAfterResize = 3;

// X11 carries window sizes in 16 bits: a larger size wraps around, and a
// size of 0 (or a negative one, which GLFW asserts on) ends the process with
// an X error instead of failing the call.
constexpr int maxWindowSize = 65535;

bool isWindowSizeValid(int w, int h) {
    return w > 0 && h > 0 && w <= maxWindowSize && h <= maxWindowSize;
}

ofRectangle monitorRect(GLFWmonitor* monitor) {
    int x = 0;
    int y = 0;
    glfwGetMonitorPos(monitor, &x, &y);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode) {
        return ofRectangle(static_cast<float>(x), static_cast<float>(y), 0.f, 0.f);
    }
    return ofRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(mode->width),
                       static_cast<float>(mode->height));
}

// Every step of setup that fails ends it with this entry.
bool setupFailed(const std::string& message) {
    ofLogError(moduleName) << message;
    return false;
}

// What GLFW says while it initialises, told as one entry with the cause instead of one per
// complaint.
std::string initErrors;

void collectInitError(int, const char* description) {
    initErrors += initErrors.empty() ? "" : "; ";
    initErrors += description ? description : "unknown error";
}

void reportInitFailure() {
    const std::string reason = initErrors.empty() ? "no reason given" : initErrors;
    initErrors.clear();
    if (reason.find("display") == std::string::npos && reason.find("DISPLAY") == std::string::npos) {
        setupFailed("setup(): could not initialise GLFW: " + reason);
        return;
    }
    const std::string exe = ofFilePath::getCurrentExePath();
    setupFailed("setup(): no display to open a window on (" + reason +
                "); to run without one, start the sketch under a virtual X server: xvfb-run -a " + exe +
                ", or scripts/run-sketch " + exe + " from the runtime's folder");
}

} // namespace

ofAppGLFWWindow::ofAppGLFWWindow() {
    // More than a keyboard's worth of held keys makes it grow.
    heldKeys.reserve(32);
    // In place before glfwInit so its failures are reported too.
    glfwSetErrorCallback(error_cb);
}

ofAppGLFWWindow::~ofAppGLFWWindow() {
    close();
}

void ofAppGLFWWindow::setup(const ofGLWindowSettings& s) {
    if (const auto* glfwSettings = dynamic_cast<const ofGLFWWindowSettings*>(&s)) {
        setup(*glfwSettings);
    } else {
        setup(ofGLFWWindowSettings(s));
    }
}

void ofAppGLFWWindow::setup(const ofGLFWWindowSettings& s) {
    if (windowHandle) {
        ofLogError() << "window already setup, probably you are mixing old and new style setup";
        ofLogError() << "call only ofCreateWindow(settings) or ofSetupOpenGL(...)";
        ofLogError()
            << "calling window->setup() after ofCreateWindow() is not necesary and won't do anything";
        return;
    }
    settings = s;
    of::priv::platformGLVersion(settings.glVersionMajor, settings.glVersionMinor);
    // A window closed before is set up as a new one: its events run again.
    coreEvents.enable();

    glfwSetErrorCallback(collectInitError);
    const bool initialised = glfwInit() == GLFW_TRUE;
    glfwSetErrorCallback(error_cb);
    if (!initialised) {
        reportInitFailure();
        return;
    }
    applyWindowHints();
    if (!createRenderer() || !createNativeWindow()) {
        return;
    }
    of::priv::followFramebufferSizeLinux(windowHandle);
    needsShowing = settings.visible;
    glfwSetWindowUserPointer(windowHandle, this);
    currentWindowMode = settings.windowMode;
    measureWindow();
    updateKnownSize();

    if (!of::priv::loadGLEntryPoints()) {
        return;
    }
    ofLogVerbose() << "GL Version:" << of::priv::getGLVersionString();
    maxDrawableSize = of::priv::getMaxDrawableSize();
    if (auto* programmable = dynamic_cast<ofGLProgrammableRenderer*>(currentRenderer.get())) {
        int major = 0;
        int minor = 0;
        of::priv::getGLContextVersion(major, minor);
        if (!programmable->setup(major, minor)) {
            setupFailed("the programmable renderer could not be set up on OpenGL " + std::to_string(major) +
                        "." + std::to_string(minor) + ": no window created");
            // No window is left half made: the run sees none opened.
            glfwDestroyWindow(windowHandle);
            windowHandle = nullptr;
            currentRenderer.reset();
            return;
        }
    } else {
        static_cast<ofGLRenderer*>(currentRenderer.get())->setup();
    }
    currentRenderer->setBatching(settings.batching);
    setVerticalSync(true);
    registerCallbacks();
}

void ofAppGLFWWindow::applyWindowHints() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, settings.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, settings.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, settings.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, settings.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, settings.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, settings.stencilBits);
    glfwWindowHint(GLFW_STEREO, settings.stereo);
    // Created hidden; shown after the first update.
    glfwWindowHint(GLFW_VISIBLE, 0);
    glfwWindowHint(GLFW_SAMPLES, settings.numSamples);
    glfwWindowHint(GLFW_RESIZABLE, settings.resizable);
    glfwWindowHint(GLFW_DECORATED, settings.decorated);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    int major = settings.glVersionMajor;
    int minor = settings.glVersionMinor;
    if (major == 3 && minor < 3) {
        // The programmable back end's shaders are GLSL 3.30.
        minor = 3;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, minor);
    if (major >= 3) {
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, 1);
    }
}

bool ofAppGLFWWindow::createRenderer() {
    currentRenderer.reset();
    if (settings.glVersionMajor < 2 || settings.glVersionMajor > 4) {
        return setupFailed("OpenGL " + std::to_string(settings.glVersionMajor) + "." +
                           std::to_string(settings.glVersionMinor) +
                           " requested, but only 2.x (fixed pipeline) and 3.x to 4.x (programmable) are"
                           " supported: no window created");
    }
    if (settings.glVersionMajor >= 3) {
        currentRenderer = std::make_shared<ofGLProgrammableRenderer>(this);
    } else {
        currentRenderer = std::make_shared<ofGLRenderer>(this);
    }
    return true;
}

bool ofAppGLFWWindow::createNativeWindow() {
    const char* const notCreated = "couldn't create GLFW window";
    GLFWwindow* sharedContext = nullptr;
    if (settings.shareContextWith) {
        sharedContext = static_cast<GLFWwindow*>(settings.shareContextWith->getWindowContext());
    }

    if (!isWindowSizeValid(settings.width, settings.height)) {
        setupFailed("window size " + std::to_string(settings.width) + " x " +
                    std::to_string(settings.height) + " is outside 1 to " + std::to_string(maxWindowSize));
        return setupFailed(notCreated);
    }

    if (settings.windowMode == OF_GAME_MODE) {
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        if (settings.monitor < 0 || settings.monitor >= count) {
            return setupFailed("couldn't find any monitors");
        }
        windowHandle =
            glfwCreateWindow(settings.width, settings.height, "", monitors[settings.monitor], sharedContext);
        // Game mode takes the monitor as it is: no placing, no iconifying.
        return windowHandle ? true : setupFailed(notCreated);
    }

    windowHandle = glfwCreateWindow(settings.width, settings.height, "", nullptr, sharedContext);
    if (!windowHandle) {
        if (settings.glVersionMajor >= 3) {
            return setupFailed(
                std::string(notCreated) + ": the driver gives no OpenGL " +
                std::to_string(settings.glVersionMajor) + "." +
                std::to_string(std::max(settings.glVersionMinor, settings.glVersionMajor == 3 ? 3 : 0)) +
                " core profile");
        }
        return setupFailed(notCreated);
    }
    if (settings.windowMode == OF_FULLSCREEN) {
        coverMonitor();
        // currentWindowMode is still OF_WINDOW, so the switch runs.
        setFullscreen(true);
    } else if (settings.hasPosition) {
        setWindowPosition(of::priv::truncateToInt(settings.position.x),
                          of::priv::truncateToInt(settings.position.y));
    }
    if (settings.iconified) {
        glfwIconifyWindow(windowHandle);
    }
    return true;
}

void ofAppGLFWWindow::coverMonitor() {
    if (settings.hasPosition) {
        setWindowPosition(of::priv::truncateToInt(settings.position.x),
                          of::priv::truncateToInt(settings.position.y));
        const ofVec3f screen = getScreenSize();
        settings.width = static_cast<int>(screen.x);
        settings.height = static_cast<int>(screen.y);
        setWindowShape(settings.width, settings.height);
        return;
    }
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (count <= 0) {
        return;
    }
    settings.monitor =
        static_cast<int>(ofClamp(static_cast<float>(settings.monitor), 0.f, static_cast<float>(count - 1)));
    GLFWmonitor* monitor = monitors[settings.monitor];
    int x = 0;
    int y = 0;
    glfwGetMonitorPos(monitor, &x, &y);
    settings.position = ofVec2f(static_cast<float>(x), static_cast<float>(y));
    settings.hasPosition = true;
    setWindowPosition(x, y);
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
        settings.width = mode->width;
        settings.height = mode->height;
    }
    setWindowShape(settings.width, settings.height);
}

void ofAppGLFWWindow::measureWindow() {
    glfwGetWindowSize(windowHandle, &settings.width, &settings.height);
    glfwMakeContextCurrent(windowHandle);
    glfwGetWindowSize(windowHandle, &windowWidth, &windowHeight);
    contentScale = of::priv::contentScaleLinux(windowHandle);

    int framebufferWidth = 0;
    int framebufferHeight = 0;
    glfwGetFramebufferSize(windowHandle, &framebufferWidth, &framebufferHeight);
    if (framebufferWidth != windowWidth && windowWidth > 0) {
        pixelScale = measuredPixelScale(framebufferWidth, windowWidth);
        if (currentWindowMode == OF_WINDOW) {
            // Shrinks the window on screen so the framebuffer has the requested size.
            setWindowShape(windowWidth, windowHeight);
        }
    }
}

void ofAppGLFWWindow::registerCallbacks() {
    // Caps Lock and Num Lock come with each key event's modifiers.
    glfwSetInputMode(windowHandle, GLFW_LOCK_KEY_MODS, GLFW_TRUE);
    glfwSetMouseButtonCallback(windowHandle, mouse_cb);
    glfwSetCursorPosCallback(windowHandle, motion_cb);
    glfwSetCursorEnterCallback(windowHandle, entry_cb);
    glfwSetKeyCallback(windowHandle, key_cb);
    glfwSetWindowSizeCallback(windowHandle, resize_cb);
    glfwSetWindowCloseCallback(windowHandle, exit_cb);
    glfwSetScrollCallback(windowHandle, scroll_cb);
    glfwSetDropCallback(windowHandle, drop_cb);
    // Losing the focus or being iconified releases whatever is held.
    glfwSetWindowFocusCallback(windowHandle, focus_cb);
    glfwSetWindowIconifyCallback(windowHandle, iconify_cb);
    // A move to a monitor of another scale.
    of::priv::followContentScaleLinux(windowHandle, content_scale_cb);
}

void ofAppGLFWWindow::update() {
    coreEvents.notifyUpdate();
    if (needsShowing && windowHandle) {
        glfwShowWindow(windowHandle);
        needsShowing = false;
    }
}

void ofAppGLFWWindow::draw() {
    // A window whose setup failed has nothing to draw into.
    if (!currentRenderer || !windowHandle || !isDrawable()) {
        return;
    }
    currentRenderer->startRender();
    if (setupScreenEnabled) {
        currentRenderer->setupScreen();
    }
    coreEvents.notifyDraw();
    // With a manual background each frame draws over the last, but after a resize the
    // buffers hold undefined pixels: the first three frames, one for each buffer a swap
    // chain may have, are cleared after drawing so what builds up next starts clean.
    if (!currentRenderer->getBackgroundAuto() && framesSinceResize < framesClearedAfterResize) {
        currentRenderer->clear();
    }
    // Batched shapes must reach the frame before it is shown.
    currentRenderer->flush();
    if (settings.doubleBuffering) {
        glfwSwapBuffers(windowHandle);
    } else {
        of::priv::flushGL();
    }
    currentRenderer->finishRender();
    // Only "fewer than three" is asked: counting further could overflow.
    if (framesSinceResize < framesClearedAfterResize) {
        ++framesSinceResize;
    }
}

bool ofAppGLFWWindow::getWindowShouldClose() {
    // Without a native window there is nothing to keep running: the main loop
    // closes and drops it instead of driving an empty window for ever.
    if (!windowHandle) {
        return true;
    }
    return glfwWindowShouldClose(windowHandle) != 0;
}

void ofAppGLFWWindow::setWindowShouldClose() {
    if (windowHandle) {
        glfwSetWindowShouldClose(windowHandle, 1);
    }
    coreEvents.notifyExit();
}

void ofAppGLFWWindow::close() {
    if (!windowHandle) {
        return;
    }
    glfwHideWindow(windowHandle);
    of::priv::forgetFramebufferSizeLinux(windowHandle);
    glfwDestroyWindow(windowHandle);
    windowHandle = nullptr;
    for (GLFWcursor*& cursor : cursors) {
        if (cursor) {
            glfwDestroyCursor(cursor);
            cursor = nullptr;
        }
    }
    coreEvents.disable();
    needsShowing = true;
    // What setup relies on starts as in a new window.
    currentWindowMode = OF_WINDOW;
    framesSinceResize = 0;
    pixelScale = 1.f;
    contentScale = 1.f;
    updateKnownSize();
    lastButton = 0;
    heldKeys.clear();
    heldButtons.clear();
    coreEvents.pressedKeys.clear();
    coreEvents.pressedMouseButtons.clear();
    tooLargeToDraw = false;
}

// The window system may size the window past what the GL implementation can
// draw (its largest viewport or renderbuffer), and the buffer swap would then
// bring the process down: such frames are skipped, with one warning, until
// the window is smaller again. The size is the server's own, as it last
// reported it, taken in right before each frame: a resize not yet polled is
// already the size the first drawing call sizes the buffers to, and the swap
// then shows those buffers whole.
bool ofAppGLFWWindow::isDrawable() {
    int w = 0;
    int h = 0;
    of::priv::framebufferSizeLinux(windowHandle, w, h);
    const bool tooLarge = maxDrawableSize > 0 && (w > maxDrawableSize || h > maxDrawableSize);
    if (tooLarge && !tooLargeToDraw) {
        ofLogWarning(moduleName) << "framebuffer " << w << " x " << h
                                 << " is larger than the renderer can draw (" << maxDrawableSize << " x "
                                 << maxDrawableSize << "): not drawing until it is smaller";
    }
    tooLargeToDraw = tooLarge;
    return !tooLarge;
}

ofCoreEvents& ofAppGLFWWindow::events() {
    return coreEvents;
}

std::shared_ptr<ofBaseRenderer>& ofAppGLFWWindow::renderer() {
    return currentRenderer;
}

void ofAppGLFWWindow::hideCursor() {
    if (windowHandle) {
        glfwSetInputMode(windowHandle, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    }
}

void ofAppGLFWWindow::setMouseCursor(ofMouseCursor shape) {
    const auto index = static_cast<std::size_t>(shape);
    if (!windowHandle || index >= cursors.size()) {
        return;
    }
    // GLFW 3.3's standard shapes; the others show the arrow.
    static constexpr int standard[] = {GLFW_ARROW_CURSOR,     GLFW_IBEAM_CURSOR,   GLFW_HAND_CURSOR,
                                       GLFW_CROSSHAIR_CURSOR, GLFW_HRESIZE_CURSOR, GLFW_VRESIZE_CURSOR,
                                       GLFW_ARROW_CURSOR,     GLFW_ARROW_CURSOR};
    if (!cursors[index]) {
        cursors[index] = glfwCreateStandardCursor(standard[index]);
    }
    // Null (a shape the system lacks) is the default arrow.
    glfwSetCursor(windowHandle, cursors[index]);
}

void ofAppGLFWWindow::showCursor() {
    if (windowHandle) {
        glfwSetInputMode(windowHandle, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    }
}

void ofAppGLFWWindow::setWindowPosition(int x, int y) {
    if (windowHandle) {
        glfwSetWindowPos(windowHandle, toScreen(x), toScreen(y));
    }
}

void ofAppGLFWWindow::setWindowShape(int w, int h) {
    if (!windowHandle) {
        return;
    }
    // A pixel size below the scale still needs one screen coordinate.
    const int sw = std::max(1, toScreen(w));
    const int sh = std::max(1, toScreen(h));
    if (w <= 0 || h <= 0 || !isWindowSizeValid(sw, sh)) {
        ofLogError(moduleName) << "setWindowShape(): size " << w << " x " << h << " is outside 1 to "
                               << maxWindowSize << ", ignored";
        return;
    }
    glfwSetWindowSize(windowHandle, sw, sh);
    // Measured once here, so getWindowSize can answer from the last known size.
    glfwGetWindowSize(windowHandle, &windowWidth, &windowHeight);
    // The server has resized the window by now, but may not have reported it
    // to the drawing guard before the next frame.
    of::priv::framebufferResizeRequestedLinux(windowHandle);
    updateKnownSize();
}

ofVec3f ofAppGLFWWindow::getWindowPosition() {
    int x = 0;
    int y = 0;
    if (windowHandle) {
        glfwGetWindowPos(windowHandle, &x, &y);
    }
    return ofVec3f(static_cast<float>(toPixels(x)), static_cast<float>(toPixels(y)), 0.f);
}

ofVec3f ofAppGLFWWindow::getWindowSize() {
    if (currentWindowMode == OF_GAME_MODE && windowHandle) {
        GLFWmonitor* monitor = glfwGetWindowMonitor(windowHandle);
        if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
            return ofVec3f(static_cast<float>(toPixels(mode->width)),
                           static_cast<float>(toPixels(mode->height)), 0.f);
        }
    }
    // The size as last measured or reported by the window system (setup,
    // setWindowShape, resize_cb): asking it here would be a round trip to the
    // X server, and the renderer asks every frame.
    return getFramebufferSize();
}

ofVec3f ofAppGLFWWindow::getLogicalSize() const {
    return ofVec3f(static_cast<float>(windowWidth), static_cast<float>(windowHeight), 0.f);
}

ofVec3f ofAppGLFWWindow::getFramebufferSize() const {
    return ofVec3f(static_cast<float>(toPixels(windowWidth)), static_cast<float>(toPixels(windowHeight)),
                   0.f);
}

float ofAppGLFWWindow::measuredPixelScale(int framebufferWidth, int windowWidth) {
    const float ratio = static_cast<float>(framebufferWidth) / static_cast<float>(windowWidth);
    const float whole = std::round(ratio);
    return std::max(1.f, std::fabs(ratio - whole) < 1e-3f ? whole : ratio);
}

int ofAppGLFWWindow::toPixels(double screen) const {
    if (pixelScale == std::floor(pixelScale)) {
        return static_cast<int>(screen * static_cast<int>(pixelScale));
    }
    return static_cast<int>(std::lround(screen * pixelScale));
}

int ofAppGLFWWindow::toScreen(int pixels) const {
    if (pixelScale == std::floor(pixelScale)) {
        return pixels / static_cast<int>(pixelScale);
    }
    return static_cast<int>(std::lround(pixels / pixelScale));
}

void ofAppGLFWWindow::applyScales(float newPixelScale, float newContentScale) {
    if (!(newPixelScale >= 1.f && newPixelScale <= 16.f) ||
        !(newContentScale > 0.f && newContentScale <= 16.f)) {
        ofLogWarning(moduleName) << "applyScales(): pixel scale " << newPixelScale << " or content scale "
                                 << newContentScale << " is outside what a display has, ignored";
        return;
    }
    contentScale = newContentScale;
    if (newPixelScale == pixelScale) {
        return;
    }
    pixelScale = newPixelScale;
    updateKnownSize();
    const ofVec3f size = getFramebufferSize();
    coreEvents.notifyWindowResized(static_cast<int>(size.x), static_cast<int>(size.y));
    framesSinceResize = 0;
}

int ofAppGLFWWindow::getCurrentMonitor() {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (!monitors || count <= 0 || !windowHandle) {
        return 0;
    }
    int x = 0;
    int y = 0;
    glfwGetWindowPos(windowHandle, &x, &y);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    for (int i = 0; i < count; ++i) {
        const ofRectangle r = monitorRect(monitors[i]);
        if (r.getMinX() <= fx && fx < r.getMaxX() && r.getMinY() <= fy && fy < r.getMaxY()) {
            return i;
        }
    }
    return 0;
}

ofVec3f ofAppGLFWWindow::getScreenSize() {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (!monitors || count <= 0) {
        return ofVec3f(0.f, 0.f, 0.f);
    }
    const int current = getCurrentMonitor();
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[current]);
    if (!mode) {
        return ofVec3f(0.f, 0.f, 0.f);
    }
    const float w = static_cast<float>(toPixels(mode->width));
    const float h = static_cast<float>(toPixels(mode->height));
    if (orientation == OF_ORIENTATION_DEFAULT || orientation == OF_ORIENTATION_180) {
        return ofVec3f(w, h, 0.f);
    }
    return ofVec3f(h, w, 0.f);
}

void ofAppGLFWWindow::setOrientation(ofOrientation o) {
    orientation = o;
    updateKnownSize();
}

ofOrientation ofAppGLFWWindow::getOrientation() {
    return orientation;
}

int ofAppGLFWWindow::getWidth() {
    if (currentWindowMode == OF_GAME_MODE) {
        return static_cast<int>(getScreenSize().x);
    }
    if (orientation == OF_ORIENTATION_DEFAULT || orientation == OF_ORIENTATION_180) {
        return toPixels(windowWidth);
    }
    return toPixels(windowHeight);
}

int ofAppGLFWWindow::getHeight() {
    if (currentWindowMode == OF_GAME_MODE) {
        return static_cast<int>(getScreenSize().y);
    }
    if (orientation == OF_ORIENTATION_DEFAULT || orientation == OF_ORIENTATION_180) {
        return toPixels(windowHeight);
    }
    return toPixels(windowWidth);
}

void ofAppGLFWWindow::updateKnownSize() {
    // The screen's size in game mode is the monitor's, asked each time.
    knownSize.known = currentWindowMode != OF_GAME_MODE;
    if (knownSize.known) {
        knownSize.width = ofAppGLFWWindow::getWidth();
        knownSize.height = ofAppGLFWWindow::getHeight();
    }
}

void ofAppGLFWWindow::setWindowTitle(std::string title) {
    if (windowHandle) {
        glfwSetWindowTitle(windowHandle, title.c_str());
    }
}

ofWindowMode ofAppGLFWWindow::getWindowMode() {
    return currentWindowMode;
}

void ofAppGLFWWindow::setFullscreen(bool fullscreen) {
    const ofWindowMode newMode = fullscreen ? OF_FULLSCREEN : OF_WINDOW;
    const bool unchanged = newMode == currentWindowMode;
    currentWindowMode = newMode;
    updateKnownSize();
    if (unchanged || !windowHandle) {
        return;
    }

    if (fullscreen) {
        // No title bar or border while the window covers the screen.
        glfwSetWindowAttrib(windowHandle, GLFW_DECORATED, GLFW_FALSE);

        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        const int current = getCurrentMonitor();
        const ofVec3f screen = getScreenSize();

        if (settings.multiMonitorFullScreen && count > 1) {
            // Start from the first monitor rather than the origin, so a layout
            // that does not contain (0, 0) is not stretched to it.
            ofRectangle all = monitorRect(monitors[0]);
            for (int i = 1; i < count; ++i) {
                all = all.getUnion(monitorRect(monitors[i]));
            }
            // Shape first: the size change moves the window.
            setWindowShape(static_cast<int>(all.width), static_cast<int>(all.height));
            setWindowPosition(static_cast<int>(all.x), static_cast<int>(all.y));
        } else if (count > 1 && current < count) {
            int mx = 0;
            int my = 0;
            glfwGetMonitorPos(monitors[current], &mx, &my);
            mx = toPixels(mx);
            my = toPixels(my);
            setWindowPosition(mx, my);
            setWindowShape(static_cast<int>(screen.x), static_cast<int>(screen.y));
            setWindowPosition(mx, my);
        } else {
            setWindowShape(static_cast<int>(screen.x), static_cast<int>(screen.y));
            setWindowPosition(0, 0);
        }
        glfwFocusWindow(windowHandle);
    } else {
        const ofVec3f pos = getWindowPosition();
        const ofVec3f size = getWindowSize();
        glfwSetWindowAttrib(windowHandle, GLFW_DECORATED, GLFW_TRUE);
        glfwSetWindowAttrib(windowHandle, GLFW_RESIZABLE, GLFW_TRUE);
        setWindowShape(static_cast<int>(size.x), static_cast<int>(size.y));
        // This window's own frames: before its first one the position is not re-applied.
        if (coreEvents.getFrameNum() != 0) {
            setWindowPosition(static_cast<int>(pos.x), static_cast<int>(pos.y));
        }
        glfwFocusWindow(windowHandle);
    }
}

void ofAppGLFWWindow::toggleFullscreen() {
    if (currentWindowMode == OF_GAME_MODE) {
        return;
    }
    setFullscreen(currentWindowMode == OF_WINDOW);
}

void ofAppGLFWWindow::enableSetupScreen() {
    setupScreenEnabled = true;
}

void ofAppGLFWWindow::disableSetupScreen() {
    setupScreenEnabled = false;
}

void ofAppGLFWWindow::setVerticalSync(bool enabled) {
    // Acts on whichever context is current; without one GLFW reports an error.
    if (glfwGetCurrentContext()) {
        glfwSwapInterval(enabled ? 1 : 0);
    }
}

void ofAppGLFWWindow::setClipboardString(const std::string& text) {
    if (windowHandle) {
        glfwSetClipboardString(windowHandle, text.c_str());
    }
}

std::string ofAppGLFWWindow::getClipboardString() {
    if (!windowHandle) {
        return std::string();
    }
    const char* text = glfwGetClipboardString(windowHandle);
    return text ? std::string(text) : std::string();
}

void ofAppGLFWWindow::makeCurrent() {
    // Every callback makes its window current: binding a context that is
    // bound already would cost a trip through GLX per event.
    if (!windowHandle || glfwGetCurrentContext() == windowHandle) {
        return;
    }
    // Binding sizes the driver's buffers to the window until its next swap:
    // taken while the window is too large to draw, that size would come to
    // the first swap after it shrinks. Until then no context is current.
    glfwMakeContextCurrent(isDrawable() ? windowHandle : nullptr);
}

void* ofAppGLFWWindow::getWindowContext() {
    return windowHandle;
}

void* ofAppGLFWWindow::getNSGLContext() {
    return nullptr;
}

void* ofAppGLFWWindow::getCocoaWindow() {
    return nullptr;
}

void ofAppGLFWWindow::pollEvents() {
    of::priv::takeKeyboardChangesLinux();
    glfwPollEvents();
}
