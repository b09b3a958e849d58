#include "ofAppGLFWWindow.h"

#include <GL/glew.h>

#include "ofAppRunner.h"
#include "ofGLRenderer.h"
#include "ofLog.h"
#include "ofMainLoop.h"
#include "ofMath.h"
#include "ofRectangle.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <limits>

// GLFW's native X11 access. Declared here rather than through glfw3native.h,
// which needs the XRandR headers and brings in Xlib's macros.
extern "C" struct _XDisplay* glfwGetX11Display(void);

namespace {

const char* const moduleName = "ofAppGLFWWindow";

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

int systemKeyCode(int key, unsigned int codepoint) {
    switch (key) {
    case GLFW_KEY_ESCAPE:
        return OF_KEY_ESCAPE;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
        return OF_KEY_RETURN;
    case GLFW_KEY_TAB:
        return OF_KEY_TAB;
    // Backspace is 127 and forward delete 8, not the other way round.
    case GLFW_KEY_BACKSPACE:
        return OF_KEY_BACKSPACE;
    case GLFW_KEY_INSERT:
        return OF_KEY_INSERT;
    case GLFW_KEY_DELETE:
        return OF_KEY_DELETE;
    case GLFW_KEY_RIGHT:
        return OF_KEY_RIGHT;
    case GLFW_KEY_LEFT:
        return OF_KEY_LEFT;
    case GLFW_KEY_DOWN:
        return OF_KEY_DOWN;
    case GLFW_KEY_UP:
        return OF_KEY_UP;
    case GLFW_KEY_PAGE_UP:
        return OF_KEY_PAGE_UP;
    case GLFW_KEY_PAGE_DOWN:
        return OF_KEY_PAGE_DOWN;
    case GLFW_KEY_HOME:
        return OF_KEY_HOME;
    case GLFW_KEY_END:
        return OF_KEY_END;
    case GLFW_KEY_LEFT_SHIFT:
        return OF_KEY_LEFT_SHIFT;
    case GLFW_KEY_LEFT_CONTROL:
        return OF_KEY_LEFT_CONTROL;
    case GLFW_KEY_LEFT_ALT:
        return OF_KEY_LEFT_ALT;
    case GLFW_KEY_LEFT_SUPER:
        return OF_KEY_LEFT_SUPER;
    case GLFW_KEY_RIGHT_SHIFT:
        return OF_KEY_RIGHT_SHIFT;
    case GLFW_KEY_RIGHT_CONTROL:
        return OF_KEY_RIGHT_CONTROL;
    case GLFW_KEY_RIGHT_ALT:
        return OF_KEY_RIGHT_ALT;
    case GLFW_KEY_RIGHT_SUPER:
        return OF_KEY_RIGHT_SUPER;
    default:
        break;
    }
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) {
        return OF_KEY_F1 + (key - GLFW_KEY_F1);
    }
    return static_cast<int>(codepoint);
}

} // namespace

void of::priv::rotateMouseXY(ofOrientation orientation, int w, int h, double& x, double& y) {
    int savedY;
    switch (orientation) {
    case OF_ORIENTATION_180:
        x = w - x;
        y = h - y;
        break;
    case OF_ORIENTATION_90_LEFT:
        savedY = static_cast<int>(y);
        y = h - x;
        x = savedY;
        break;
    case OF_ORIENTATION_90_RIGHT:
        savedY = static_cast<int>(y);
        y = x;
        x = w - savedY;
        break;
    default:
        break;
    }
}

void of::priv::pointerToPixels(ofOrientation orientation, int w, int h, int pixelScale, double x, double y,
                               int& px, int& py) {
    x *= pixelScale;
    y *= pixelScale;
    rotateMouseXY(orientation, w, h, x, y);
    px = static_cast<int>(x);
    py = static_cast<int>(y);
}

void of::priv::rotateScrollXY(ofOrientation orientation, double& dx, double& dy) {
    const double x = dx;
    const double y = dy;
    switch (orientation) {
    case OF_ORIENTATION_180:
        dx = -x;
        dy = -y;
        break;
    case OF_ORIENTATION_90_LEFT:
        dx = y;
        dy = -x;
        break;
    case OF_ORIENTATION_90_RIGHT:
        dx = -y;
        dy = x;
        break;
    default:
        break;
    }
}

ofAppGLFWWindow::ofAppGLFWWindow() {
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

    if (!glfwInit()) {
        ofLogError(moduleName) << "couldn't init GLFW";
        return;
    }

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
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, settings.glVersionMajor);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, settings.glVersionMinor);
    if ((settings.glVersionMajor == 3 && settings.glVersionMinor >= 2) || settings.glVersionMajor >= 4) {
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    }
    if (settings.glVersionMajor >= 3) {
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, 1);
    }

    currentRenderer.reset();
    if (settings.glVersionMajor >= 3) {
        // Only the fixed-function renderer exists here; a core-profile context
        // would leave it without the calls it draws with.
        ofLogError(moduleName) << "OpenGL " << settings.glVersionMajor << "." << settings.glVersionMinor
                               << " requested, but only OpenGL 2.x with the fixed-function pipeline is"
                                  " supported: no window created";
        return;
    }
    currentRenderer = std::make_shared<ofGLRenderer>(this);

    GLFWwindow* sharedContext = nullptr;
    if (settings.shareContextWith) {
        sharedContext = static_cast<GLFWwindow*>(settings.shareContextWith->getWindowContext());
    }

    if (!isWindowSizeValid(settings.width, settings.height)) {
        ofLogError(moduleName) << "window size " << settings.width << " x " << settings.height
                               << " is outside 1 to " << maxWindowSize;
        ofLogError(moduleName) << "couldn't create GLFW window";
        return;
    }

    if (settings.windowMode == OF_GAME_MODE) {
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        if (settings.monitor < 0 || settings.monitor >= count) {
            ofLogError(moduleName) << "couldn't find any monitors";
            return;
        }
        windowHandle =
            glfwCreateWindow(settings.width, settings.height, "", monitors[settings.monitor], sharedContext);
        if (!windowHandle) {
            ofLogError(moduleName) << "couldn't create GLFW window";
            return;
        }
    } else {
        windowHandle = glfwCreateWindow(settings.width, settings.height, "", nullptr, sharedContext);
        if (!windowHandle) {
            ofLogError(moduleName) << "couldn't create GLFW window";
            return;
        }
        if (settings.windowMode == OF_FULLSCREEN) {
            if (!settings.hasPosition) {
                int count = 0;
                GLFWmonitor** monitors = glfwGetMonitors(&count);
                if (count > 0) {
                    settings.monitor = static_cast<int>(
                        ofClamp(static_cast<float>(settings.monitor), 0.f, static_cast<float>(count - 1)));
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
            } else {
                setWindowPosition(of::priv::truncateToInt(settings.position.x),
                                  of::priv::truncateToInt(settings.position.y));
                const ofVec3f screen = getScreenSize();
                settings.width = static_cast<int>(screen.x);
                settings.height = static_cast<int>(screen.y);
                setWindowShape(settings.width, settings.height);
            }
            // currentWindowMode is still OF_WINDOW, so the switch runs.
            setFullscreen(true);
        } else if (settings.hasPosition) {
            setWindowPosition(of::priv::truncateToInt(settings.position.x),
                              of::priv::truncateToInt(settings.position.y));
        }
        if (settings.iconified) {
            glfwIconifyWindow(windowHandle);
        }
    }

    needsShowing = settings.visible;
    glfwSetWindowUserPointer(windowHandle, this);
    currentWindowMode = settings.windowMode;

    glfwGetWindowSize(windowHandle, &settings.width, &settings.height);
    glfwMakeContextCurrent(windowHandle);
    glfwGetWindowSize(windowHandle, &windowWidth, &windowHeight);

    int framebufferWidth = 0;
    int framebufferHeight = 0;
    glfwGetFramebufferSize(windowHandle, &framebufferWidth, &framebufferHeight);
    if (framebufferWidth != windowWidth && windowWidth > 0) {
        pixelScale = framebufferWidth / windowWidth;
        if (pixelScale < 1) {
            pixelScale = 1;
        }
        if (currentWindowMode == OF_WINDOW) {
            // Shrinks the window on screen so the framebuffer has the requested size.
            setWindowShape(windowWidth, windowHeight);
        }
    }

    static bool inited = false;
    if (!inited) {
        glewExperimental = GL_TRUE;
        const GLenum err = glewInit();
        if (err != GLEW_OK) {
            ofLogError("ofAppRunner") << "couldn't init GLEW: " << glewGetErrorString(err);
            return;
        }
        inited = true;
    }

    const GLubyte* version = glGetString(GL_VERSION);
    ofLogVerbose() << "GL Version:" << (version ? reinterpret_cast<const char*>(version) : "");

    // Requests for OpenGL 3 and later were refused above: this is the
    // fixed-function renderer.
    static_cast<ofGLRenderer*>(currentRenderer.get())->setup();

    setVerticalSync(true);

    glfwSetMouseButtonCallback(windowHandle, mouse_cb);
    glfwSetCursorPosCallback(windowHandle, motion_cb);
    glfwSetCursorEnterCallback(windowHandle, entry_cb);
    glfwSetKeyCallback(windowHandle, key_cb);
    glfwSetWindowSizeCallback(windowHandle, resize_cb);
    glfwSetWindowCloseCallback(windowHandle, exit_cb);
    glfwSetScrollCallback(windowHandle, scroll_cb);
    glfwSetDropCallback(windowHandle, drop_cb);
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
    if (!currentRenderer || !windowHandle) {
        return;
    }
    currentRenderer->startRender();
    if (setupScreenEnabled) {
        currentRenderer->setupScreen();
    }
    coreEvents.notifyDraw();
    if (!currentRenderer->getBackgroundAuto() && framesSinceResize < 3) {
        currentRenderer->clear();
    }
    if (settings.doubleBuffering) {
        glfwSwapBuffers(windowHandle);
    } else {
        glFlush();
    }
    currentRenderer->finishRender();
    ++framesSinceResize;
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
    glfwDestroyWindow(windowHandle);
    windowHandle = nullptr;
    coreEvents.disable();
    needsShowing = true;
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

void ofAppGLFWWindow::showCursor() {
    if (windowHandle) {
        glfwSetInputMode(windowHandle, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    }
}

void ofAppGLFWWindow::setWindowPosition(int x, int y) {
    if (windowHandle) {
        glfwSetWindowPos(windowHandle, x / pixelScale, y / pixelScale);
    }
}

void ofAppGLFWWindow::setWindowShape(int w, int h) {
    if (!windowHandle) {
        return;
    }
    // A pixel size below the scale still needs one screen coordinate.
    const int sw = std::max(1, w / pixelScale);
    const int sh = std::max(1, h / pixelScale);
    if (w <= 0 || h <= 0 || !isWindowSizeValid(sw, sh)) {
        ofLogError(moduleName) << "setWindowShape(): size " << w << " x " << h << " is outside 1 to "
                               << maxWindowSize << ", ignored";
        return;
    }
    glfwSetWindowSize(windowHandle, sw, sh);
}

ofVec3f ofAppGLFWWindow::getWindowPosition() {
    int x = 0;
    int y = 0;
    if (windowHandle) {
        glfwGetWindowPos(windowHandle, &x, &y);
    }
    return ofVec3f(static_cast<float>(x * pixelScale), static_cast<float>(y * pixelScale), 0.f);
}

ofVec3f ofAppGLFWWindow::getWindowSize() {
    if (currentWindowMode == OF_GAME_MODE && windowHandle) {
        GLFWmonitor* monitor = glfwGetWindowMonitor(windowHandle);
        if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
            return ofVec3f(static_cast<float>(mode->width * pixelScale),
                           static_cast<float>(mode->height * pixelScale), 0.f);
        }
    } else if (windowHandle) {
        glfwGetWindowSize(windowHandle, &windowWidth, &windowHeight);
    }
    return ofVec3f(static_cast<float>(windowWidth * pixelScale),
                   static_cast<float>(windowHeight * pixelScale), 0.f);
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
    const float w = static_cast<float>(mode->width * pixelScale);
    const float h = static_cast<float>(mode->height * pixelScale);
    if (orientation == OF_ORIENTATION_DEFAULT || orientation == OF_ORIENTATION_180) {
        return ofVec3f(w, h, 0.f);
    }
    return ofVec3f(h, w, 0.f);
}

void ofAppGLFWWindow::setOrientation(ofOrientation o) {
    orientation = o;
}

ofOrientation ofAppGLFWWindow::getOrientation() {
    return orientation;
}

int ofAppGLFWWindow::getWidth() {
    if (currentWindowMode == OF_GAME_MODE) {
        return static_cast<int>(getScreenSize().x);
    }
    if (orientation == OF_ORIENTATION_DEFAULT || orientation == OF_ORIENTATION_180) {
        return windowWidth * pixelScale;
    }
    return windowHeight * pixelScale;
}

int ofAppGLFWWindow::getHeight() {
    if (currentWindowMode == OF_GAME_MODE) {
        return static_cast<int>(getScreenSize().y);
    }
    if (orientation == OF_ORIENTATION_DEFAULT || orientation == OF_ORIENTATION_180) {
        return windowHeight * pixelScale;
    }
    return windowWidth * pixelScale;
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
            mx *= pixelScale;
            my *= pixelScale;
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
        if (ofGetFrameNum() != 0) {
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
    if (windowHandle) {
        glfwMakeContextCurrent(windowHandle);
    }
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
    glfwPollEvents();
}

ofAppGLFWWindow* ofAppGLFWWindow::setCurrent(GLFWwindow* windowP) {
    auto* window = static_cast<ofAppGLFWWindow*>(glfwGetWindowUserPointer(windowP));
    if (auto mainLoop = ofGetMainLoop()) {
        mainLoop->setCurrentWindow(window);
    }
    window->makeCurrent();
    return window;
}

void ofAppGLFWWindow::error_cb(int errorCode, const char* errorDescription) {
    ofLogError(moduleName) << errorCode << ": " << (errorDescription ? errorDescription : "");
}

void ofAppGLFWWindow::mouse_cb(GLFWwindow* windowP, int button, int action, int) {
    ofAppGLFWWindow* window = setCurrent(windowP);

    // One-button mice: Control makes a right click, Alt a middle click.
    if (button == GLFW_MOUSE_BUTTON_LEFT && window->coreEvents.getKeyPressed(OF_KEY_CONTROL)) {
        button = GLFW_MOUSE_BUTTON_RIGHT;
    }
    if (button == GLFW_MOUSE_BUTTON_LEFT && window->coreEvents.getKeyPressed(OF_KEY_ALT)) {
        button = GLFW_MOUSE_BUTTON_MIDDLE;
    }

    switch (button) {
    case GLFW_MOUSE_BUTTON_LEFT:
        button = OF_MOUSE_BUTTON_LEFT;
        break;
    case GLFW_MOUSE_BUTTON_RIGHT:
        button = OF_MOUSE_BUTTON_RIGHT;
        break;
    case GLFW_MOUSE_BUTTON_MIDDLE:
        button = OF_MOUSE_BUTTON_MIDDLE;
        break;
    default:
        break;
    }

    const int x = window->coreEvents.getMouseX();
    const int y = window->coreEvents.getMouseY();
    if (action == GLFW_RELEASE) {
        window->coreEvents.notifyMouseReleased(x, y, button);
        window->buttonHeld = false;
    } else if (action == GLFW_PRESS) {
        window->coreEvents.notifyMousePressed(x, y, button);
        window->buttonHeld = true;
    }
    window->lastButton = button;
}

void ofAppGLFWWindow::motion_cb(GLFWwindow* windowP, double x, double y) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    int px = 0;
    int py = 0;
    of::priv::pointerToPixels(window->orientation, window->getWidth(), window->getHeight(),
                              window->pixelScale, x, y, px, py);
    if (window->buttonHeld) {
        window->coreEvents.notifyMouseDragged(px, py, window->lastButton);
    } else {
        window->coreEvents.notifyMouseMoved(px, py);
    }
}

void ofAppGLFWWindow::entry_cb(GLFWwindow* windowP, int entered) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    const int x = window->coreEvents.getMouseX();
    const int y = window->coreEvents.getMouseY();
    if (entered) {
        window->coreEvents.notifyMouseEntered(x, y);
    } else {
        window->coreEvents.notifyMouseExited(x, y);
    }
}

void ofAppGLFWWindow::key_cb(GLFWwindow* windowP, int key, int scancode, int action, int mods) {
    void* display = glfwGetX11Display();
    of::priv::KeyModifiersLinux held;
    held.shift = (mods & GLFW_MOD_SHIFT) != 0;
    held.control = (mods & GLFW_MOD_CONTROL) != 0;
    held.alt = (mods & GLFW_MOD_ALT) != 0;
    held.super = (mods & GLFW_MOD_SUPER) != 0;
    const uint32_t codepoint =
        of::priv::keyCodePointLinux(display, scancode, of::priv::keyStateLinux(display, held));
    keyboard_cb(windowP, key, scancode, codepoint, action, mods);
}

void ofAppGLFWWindow::keyboard_cb(GLFWwindow* windowP, int key, int scancode, unsigned int codepoint,
                                  int action, int) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    const int keyCode = systemKeyCode(key, codepoint);
    const int cp = static_cast<int>(codepoint);
    if (action == GLFW_PRESS || action == GLFW_REPEAT) {
        window->coreEvents.notifyKeyPressed(keyCode, key, scancode, cp);
    } else if (action == GLFW_RELEASE) {
        window->coreEvents.notifyKeyReleased(keyCode, key, scancode, cp);
    }
}

void ofAppGLFWWindow::resize_cb(GLFWwindow* windowP, int w, int h) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    window->windowWidth = w;
    window->windowHeight = h;
    window->coreEvents.notifyWindowResized(w * window->pixelScale, h * window->pixelScale);
    window->framesSinceResize = 0;
}

void ofAppGLFWWindow::exit_cb(GLFWwindow* windowP) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    window->coreEvents.notifyExit();
}

void ofAppGLFWWindow::scroll_cb(GLFWwindow* windowP, double x, double y) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    of::priv::rotateScrollXY(window->orientation, x, y);
    window->coreEvents.notifyMouseScrolled(window->coreEvents.getMouseX(), window->coreEvents.getMouseY(),
                                           static_cast<float>(x), static_cast<float>(y));
}

void ofAppGLFWWindow::drop_cb(GLFWwindow* windowP, int numFiles, const char** dropString) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    ofDragInfo info;
    for (int i = 0; i < numFiles; ++i) {
        info.files.emplace_back(dropString[i] ? dropString[i] : "");
    }
    info.position = ofVec3f(static_cast<float>(window->coreEvents.getMouseX()),
                            static_cast<float>(window->coreEvents.getMouseY()), 0.f);
    window->coreEvents.notifyDragEvent(info);
}
