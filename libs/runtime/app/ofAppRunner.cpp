#include "ofAppRunner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ofBaseApp.h"
#include "ofCurrentRenderer.h"
#include "ofFileUtils.h"
#include "ofHeapLinux.h"
#include "ofLive.h"
#include "ofLog.h"
#include "ofMainLoop.h"
#include "ofMath.h"
#include "ofAppPlatform.h"
#include "ofOrbitCamera.h"
#include "ofScreenCapture.h"
#include "ofVectorCapture.h"
#include "ofSignalHandler.h"
#include "ofTrueTypeFont.h"
#include "ofURLFileLoader.h"
#include "ofUtf8.h"
#include "ofUtils.h"

namespace {

const char* const moduleName = "ofAppRunner";

// Never freed, so it stays valid while atexit handlers run.
bool& initialized() {
    static bool* flag = new bool(false);
    return *flag;
}

ofMainLoop& mainLoop() {
    return *of::priv::processMainLoop();
}

// Whether ofSetupOpenGL was asked for a window, and whether one opened.
bool windowRequested = false;
// Both flags are set in ofCreateWindow and never cleared, so a later window that fails does not
// take back an earlier success.
bool windowOpened = false;

// Kept out of line and marked cold so that building the log entry stays out of the inlined size
// queries, which come here only without a window.
[[gnu::cold, gnu::noinline]] void logNoWindow(const char* caller, const char* outcome) {
    ofLogError(moduleName) << caller << "(): no window exists yet, " << outcome;
}

// The current window, or null with an error entry naming the caller and
// what it does instead ("returning 0", "ignored").
std::shared_ptr<ofAppBaseWindow> currentWindowFor(const char* caller, const char* outcome) {
    // The counted handle keeps the window alive while the caller uses it, even if the main loop
    // lets go of it meanwhile.
    std::shared_ptr<ofAppBaseWindow> window = mainLoop().getCurrentWindow();
    if (!window) {
        logNoWindow(caller, outcome);
    }
    return window;
}

// The current window for a query, without copying its handle: the sketch
// asks for the size per shape.
inline ofAppBaseWindow* queriedWindow(const char* caller, const char* outcome) {
    // A plain pointer does not keep the window alive: use it at once and do not store it.
    ofAppBaseWindow* window = of::priv::currentWindowValue;
    if (__builtin_expect(window == nullptr, 0)) {
        logNoWindow(caller, outcome);
    }
    return window;
}

// Slower pacing sleeps so long that the window cannot answer input or a
// close; faster is no pacing at all.
constexpr float minFrameRate = 1.f;
// Between the two limits the frame period runs from one second down to one millisecond.
constexpr float maxFrameRate = 1000.f;

// One frame for a platform that drives them; the last one ends the run as loop() does.
bool runPlatformPass() {
    if (mainLoop().isRunning()) {
        mainLoop().loopOnce();
        if (mainLoop().isRunning()) {
            return true;
        }
    }
    ofExitCallback();
    return false;
}

} // namespace

// Does its work once until ofExitCallback clears the flag, so ofCreateWindow can call it for every
// window. The flag goes up before the steps, which makes a nested call return at once.
void ofInit() {
    if (initialized()) {
        return;
    }
    initialized() = true;
    // Covers a process that ends through std::exit, or by returning from main, without ofRunApp
    // having finished. After a finished ofRunApp the handler finds the flag cleared and does
    // nothing.
    std::atexit(ofExitCallback);
    of::priv::installSignalHandlers();
    of::priv::keepHeapForFramesLinux();
    ofSeedRandom();
    ofResetElapsedTimeCounter();
    of::priv::setWorkingDirectoryToDefault();
    // Orbit cameras find the current window's mouse here.
    of::priv::setCoreEventsProvider(&ofEvents);
}

// Asks for OpenGL 2.1 and marks the position as not chosen. The window handle is dropped here, so
// a program using this function learns of a failure through ofGetMainExitCode.
void ofSetupOpenGL(int w, int h, ofWindowMode screenMode) {
    ofGLWindowSettings settings;
    settings.width = w;
    settings.height = h;
    settings.windowMode = screenMode;
    settings.glVersionMajor = 2;
    settings.glVersionMinor = 1;
    settings.position = ofVec2f(0.f, 0.f);
    settings.hasPosition = false;
    ofCreateWindow(settings);
}

std::shared_ptr<ofAppBaseWindow> ofCreateWindow(const ofWindowSettings& settings) {
    ofInit();
    // A live sketch's main() runs again for each new build: the window it opened stays.
    if (of::priv::liveState().capturing) {
        if (std::shared_ptr<ofAppBaseWindow> open = mainLoop().getCurrentWindow()) {
            return open;
        }
    }
    const std::shared_ptr<ofAppBaseWindow> window = mainLoop().createWindow(settings);
    windowRequested = true;
    // A window whose setup failed has no native window behind it.
    const bool opened = window && window->getWindowContext();
    windowOpened = windowOpened || opened;
    return opened ? window : nullptr;
}

// Starts at 1 to pass over the program name. The first --gl decides: its version is applied or
// logged as malformed, and the search ends there. Without the option the settings stay as they
// are.
void ofGLVersionFromArguments(int argc, const char* const* argv, ofGLWindowSettings& settings) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr || std::string(argv[i]) != "--gl") {
            continue;
        }
        // An option with nothing after it gets an empty value, which fails the parse below instead
        // of being read past the end of argv.
        const std::string value = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
        int major = 0;
        int minor = 0;
        char dot = 0;
        char rest = 0;
        // Three conversions mean a number, one character, a number and nothing more: "3.3" gives
        // 3, "3" gives 1, and "3.3x" gives 4 through the last %c. The separator needs its own test
        // because "3,3" converts three as well.
        if (std::sscanf(value.c_str(), "%d%c%d%c", &major, &dot, &minor, &rest) != 3 || dot != '.' ||
            major < 1 || minor < 0) {
            ofLogError(moduleName) << "ofGLVersionFromArguments(): \"--gl " << value
                                   << "\" is not a version such as 3.3, ignored";
            return;
        }
        settings.setGLVersion(major, minor);
        return;
    }
}

// Reports failure only when a window was asked for and none ever opened; a program that never asks
// for one succeeds.
int ofGetMainExitCode() {
    return windowRequested && !windowOpened ? EXIT_FAILURE : EXIT_SUCCESS;
}

// Takes ownership: the application is deleted with its last shared handle, so it must come from
// new and be passed only once.
int ofRunApp(ofBaseApp* app) {
    return ofRunApp(std::shared_ptr<ofBaseApp>(app));
}

int ofRunApp(std::shared_ptr<ofBaseApp> app) {
    // The live host runs the loop itself and swaps the application between frames.
    if (of::priv::liveState().capturing) {
        of::priv::liveState().captured = std::move(app);
        return 0;
    }
    if (!app) {
        ofLogWarning(moduleName) << "ofRunApp(): empty application, the window runs without one";
    }
    mainLoop().run(app);
    // The page's frames run the sketch from here; the main loop holds the application.
    if (of::priv::runFramesFromPlatform(&runPlatformPass)) {
        return 0;
    }
    const int status = mainLoop().loop();
    // The main loop has let go of it already, so the application ends here,
    // before the shutdown hooks.
    app.reset();
    ofExitCallback();
    return status;
}

void ofURLFileLoaderShutdown() {
    ofStopURLLoader();
}
void ofSoundShutdown() {}
void ofCloseFreeImage() {}
void ofTrueTypeShutdown() {
    of::priv::shutdownTrueType();
}

void ofExitCallback() {
    if (!initialized()) {
        return;
    }
    // A vector file still recording is written while its window is there to be given back its renderer.
    of::priv::finishVectorRecordingAtExit();
    mainLoop().exit();
    // Every frame asked for reaches the disk before the process ends.
    of::priv::finishSavingFrames();
    ofURLFileLoaderShutdown();
    ofSoundShutdown();
    ofCloseFreeImage();
    ofTrueTypeShutdown();
    initialized() = false;
}

std::shared_ptr<ofMainLoop> ofGetMainLoop() {
    return of::priv::processMainLoop();
}

ofCoreEvents& ofEvents() {
    return mainLoop().events();
}

std::uint64_t ofGetFrameNum() {
    return ofEvents().getFrameNum();
}

// Answers a reference to the handle, not a copy, so a caller that assigns to it replaces the
// renderer held there.
std::shared_ptr<ofBaseRenderer>& ofGetCurrentRenderer() {
    // The main loop keeps this handle on its current window's renderer.
    if (std::shared_ptr<ofBaseRenderer>* handle = of::priv::currentRendererHandle()) {
        return *handle;
    }
    ofLogError(moduleName) << "ofGetCurrentRenderer(): no window exists yet, returning an empty renderer";
    static std::shared_ptr<ofBaseRenderer> noRenderer;
    // Whatever a caller stored through an earlier answer is dropped.
    noRenderer.reset();
    return noRenderer;
}

int of::priv::askWidth() {
    ofAppBaseWindow* window = queriedWindow("ofGetWidth", "returning 0");
    return window ? window->getWidth() : 0;
}

int of::priv::askHeight() {
    ofAppBaseWindow* window = queriedWindow("ofGetHeight", "returning 0");
    return window ? window->getHeight() : 0;
}

float ofRandomWidth() {
    return ofRandom(0.f, static_cast<float>(ofGetWidth()));
}

float ofRandomHeight() {
    return ofRandom(0.f, static_cast<float>(ofGetHeight()));
}

// Frame timing

float ofGetFrameRate() {
    const auto window = currentWindowFor("ofGetFrameRate", "returning 0");
    return window ? static_cast<float>(window->events().fps.getFps()) : 0.f;
}

float ofGetTargetFrameRate() {
    const auto window = currentWindowFor("ofGetTargetFrameRate", "returning 0");
    // 0 stands for no pacing, the same value that turns it off in ofSetFrameRate.
    if (!window || !window->events().frameRateSet) {
        return 0.f;
    }
    return window->events().targetRate;
}

void ofSetFrameRate(float targetRate) {
    // Negating the comparison refuses NaN along with negative rates, because every ordered
    // comparison with NaN is false.
    if (!(targetRate >= 0)) {
        ofLogError(moduleName) << "ofSetFrameRate(): frame rate " << targetRate
                               << " is neither positive nor 0, pacing left unchanged";
        return;
    }
    const auto window = currentWindowFor("ofSetFrameRate", "ignored");
    if (!window) {
        return;
    }
    ofCoreEvents& events = window->events();
    // Handled before the limits, which would otherwise raise 0 to minFrameRate. With the flag
    // cleared, the next positive rate restarts the timer even if it equals the earlier one.
    if (targetRate == 0) {
        events.frameRateSet = false;
        events.targetRate = 0.f;
        return;
    }
    float rate = targetRate;
    // 0.5 becomes 1, and 5000 or infinity becomes 1000, so the division below gets neither a tiny
    // nor an infinite rate.
    if (rate < minFrameRate) {
        ofLogWarning(moduleName) << "ofSetFrameRate(): frame rate " << targetRate
                                 << " is below the minimum of " << minFrameRate << ", using " << minFrameRate;
        rate = minFrameRate;
    } else if (rate > maxFrameRate) {
        ofLogWarning(moduleName) << "ofSetFrameRate(): frame rate " << targetRate
                                 << " is above the maximum of " << maxFrameRate << ", using " << maxFrameRate;
        rate = maxFrameRate;
    }
    // Asked again for the same rate (a sketch may ask every frame), the
    // cadence goes on instead of starting over.
    if (events.frameRateSet && events.targetRate == rate) {
        return;
    }
    // The limited rate is what gets stored, so a second request for 5000 compares 1000 with 1000
    // above and leaves the timer alone.
    events.targetRate = rate;
    events.frameRateSet = true;
    // The period is in whole nanoseconds: at 60 frames a second, 1e9 / 60 rounds to 16666667.
    events.timer.setPeriodicEvent(static_cast<std::uint64_t>(std::llround(1e9 / rate)));
}

double ofGetLastFrameTime() {
    const auto window = currentWindowFor("ofGetLastFrameTime", "returning 0");
    return window ? window->events().fps.getLastFrameSecs() : 0.0;
}

void ofSetVerticalSync(bool sync) {
    if (const auto window = currentWindowFor("ofSetVerticalSync", "ignored")) {
        window->setVerticalSync(sync);
    }
}

// Input state

int ofGetMouseX() {
    // The position comes from what the window's core events last recorded; the window system is
    // not asked.
    const auto window = currentWindowFor("ofGetMouseX", "returning 0");
    return window ? window->events().getMouseX() : 0;
}

int ofGetMouseY() {
    const auto window = currentWindowFor("ofGetMouseY", "returning 0");
    return window ? window->events().getMouseY() : 0;
}

int ofGetPreviousMouseX() {
    const auto window = currentWindowFor("ofGetPreviousMouseX", "returning 0");
    return window ? window->events().previousMouseX : 0;
}

int ofGetPreviousMouseY() {
    const auto window = currentWindowFor("ofGetPreviousMouseY", "returning 0");
    return window ? window->events().previousMouseY : 0;
}

bool ofGetKeyPressed(int key) {
    const auto window = currentWindowFor("ofGetKeyPressed", "returning false");
    // The && keeps the events from being asked without a window, so false can mean no window as
    // well as a key that is up.
    return window && window->events().getKeyPressed(key);
}

bool ofGetMousePressed(int button) {
    const auto window = currentWindowFor("ofGetMousePressed", "returning false");
    return window && window->events().getMousePressed(button);
}

// The window

int ofGetWindowWidth() {
    const auto window = currentWindowFor("ofGetWindowWidth", "returning 0");
    // The window answers with a float vector, so its value is cut to a whole number, as in the
    // position and screen queries below.
    return window ? of::priv::truncateToInt(window->getWindowSize().x) : 0;
}

int ofGetWindowHeight() {
    const auto window = currentWindowFor("ofGetWindowHeight", "returning 0");
    return window ? of::priv::truncateToInt(window->getWindowSize().y) : 0;
}

int ofGetWindowPositionX() {
    const auto window = currentWindowFor("ofGetWindowPositionX", "returning 0");
    return window ? of::priv::truncateToInt(window->getWindowPosition().x) : 0;
}

int ofGetWindowPositionY() {
    const auto window = currentWindowFor("ofGetWindowPositionY", "returning 0");
    return window ? of::priv::truncateToInt(window->getWindowPosition().y) : 0;
}

int ofGetScreenWidth() {
    const auto window = currentWindowFor("ofGetScreenWidth", "returning 0");
    return window ? of::priv::truncateToInt(window->getScreenSize().x) : 0;
}

int ofGetScreenHeight() {
    const auto window = currentWindowFor("ofGetScreenHeight", "returning 0");
    return window ? of::priv::truncateToInt(window->getScreenSize().y) : 0;
}

ofWindowMode ofGetWindowMode() {
    const auto window = currentWindowFor("ofGetWindowMode", "returning OF_WINDOW");
    // OF_WINDOW is the answer without a window too, so it does not prove that one exists.
    return window ? window->getWindowMode() : OF_WINDOW;
}

void ofSetWindowTitle(const std::string& title) {
    const auto window = currentWindowFor("ofSetWindowTitle", "ignored");
    if (!window) {
        return;
    }
    std::size_t replaced = 0;
    // Invalid bytes are replaced and not refused, so the title is still set. sanitizeUtf8 leaves
    // their count in replaced, and a title with none logs nothing.
    std::string shown = of::priv::sanitizeUtf8(title, replaced);
    if (replaced > 0) {
        ofLogWarning(moduleName) << "ofSetWindowTitle(): " << replaced
                                 << " byte(s) of the title are not valid UTF-8, shown as U+FFFD";
    }
    window->setWindowTitle(std::move(shown));
}

void ofSetClipboardString(const std::string& text) {
    const auto window = currentWindowFor("ofSetClipboardString", "ignored");
    if (!window) {
        return;
    }
    std::size_t replaced = 0;
    std::string mended = of::priv::sanitizeUtf8(text, replaced);
    if (replaced > 0) {
        ofLogWarning(moduleName) << "ofSetClipboardString(): " << replaced
                                 << " byte(s) of the text are not valid UTF-8, put as U+FFFD";
    }
    window->setClipboardString(mended);
}

std::string ofGetClipboardString() {
    const auto window = currentWindowFor("ofGetClipboardString", "returning \"\"");
    return window ? window->getClipboardString() : std::string();
}

void ofSetWindowShape(int width, int height) {
    // The GLFW window takes these as framebuffer pixels, the unit its size queries answer in, and
    // not as screen coordinates.
    if (const auto window = currentWindowFor("ofSetWindowShape", "ignored")) {
        window->setWindowShape(width, height);
    }
}

void ofSetWindowPosition(int x, int y) {
    if (const auto window = currentWindowFor("ofSetWindowPosition", "ignored")) {
        window->setWindowPosition(x, y);
    }
}

void ofSetFullscreen(bool fullscreen) {
    if (const auto window = currentWindowFor("ofSetFullscreen", "ignored")) {
        window->setFullscreen(fullscreen);
    }
}

void ofToggleFullscreen() {
    if (const auto window = currentWindowFor("ofToggleFullscreen", "ignored")) {
        window->toggleFullscreen();
    }
}

void ofHideCursor() {
    if (const auto window = currentWindowFor("ofHideCursor", "ignored")) {
        window->hideCursor();
    }
}

void ofShowCursor() {
    if (const auto window = currentWindowFor("ofShowCursor", "ignored")) {
        window->showCursor();
    }
}

void ofExit(int status) {
    // The handle serves only to test that a window exists: the request goes to the main loop and
    // not to that window, and without one the status is dropped.
    if (currentWindowFor("ofExit", "ignored")) {
        mainLoop().shouldClose(status);
    }
}
