#pragma once

// Starting and stopping the runtime, and reaching the current window.
//
// Call order in a program:
//     int main() {
//         ofSetupOpenGL(1024, 768, OF_WINDOW); // initialises once, opens the window
//         ofRunApp(new ofApp());               // returns when the run has ended
//         return ofGetMainExitCode();
//     }
// The accessors below act on the current window; called before any window
// exists they log an error and answer an empty, zero or false value (setters
// do nothing). Elapsed time (ofGetElapsedTimef, ofGetElapsedTimeMillis) is in
// ofUtils.h.

#include <cstdint>
#include <memory>
#include <string>

#include "ofAppBaseWindow.h"
#include "ofWindowSettings.h"

class ofBaseApp;
class ofBaseRenderer;
class ofAppBaseWindow;
class ofCoreEvents;
class ofMainLoop;

// One-time initialisation: exit hook, signal handler, random seed, clock
// start and default working directory.
void ofInit();
void ofSetupOpenGL(int w, int h, ofWindowMode screenMode);
// Initialises once and opens a window as the settings ask; OpenGL 3.2 or later
// (ofGLWindowSettings::setGLVersion(3, 3)) gets the programmable back end, 2.x
// the fixed one. Empty, after an error entry, when no window could be opened.
std::shared_ptr<ofAppBaseWindow> ofCreateWindow(const ofWindowSettings& settings);
// Takes "--gl MAJOR.MINOR" from a program's arguments into the settings (so
// "--gl 3.3" runs a sketch on the programmable back end); a malformed value is
// an error entry and leaves the settings as they were.
void ofGLVersionFromArguments(int argc, const char* const* argv, ofGLWindowSettings& settings);

// Takes ownership of the application.
int ofRunApp(ofBaseApp* app);
// Binds the application to the first window, runs the loop to its end, shuts
// the runtime down and returns the loop's status.
int ofRunApp(std::shared_ptr<ofBaseApp> app);

// What main returns once ofRunApp has returned: 0 after every normal end
// (Escape, the window closed, one of the five signals), non-zero when
// ofSetupOpenGL or ofCreateWindow could not create any window.
int ofGetMainExitCode();

// Shuts the runtime down once; registered with atexit by ofInit.
void ofExitCallback();

// The process-wide main loop, created on first use and never destroyed.
std::shared_ptr<ofMainLoop> ofGetMainLoop();

ofCoreEvents& ofEvents();
// Frames drawn so far by the current window.
std::uint64_t ofGetFrameNum();
std::shared_ptr<ofBaseRenderer>& ofGetCurrentRenderer();
// Inline: sketches ask per shape. A window that keeps its size known is
// read directly; any other, or none (an error entry), is asked out of line.
int ofGetWidth();
int ofGetHeight();
float ofRandomWidth();
float ofRandomHeight();

// Frame timing of the current window.

// Frames per second, measured over the frames of the last two seconds.
float ofGetFrameRate();
// The rate ofSetFrameRate asked for; 0 while pacing is off.
float ofGetTargetFrameRate();
// Paces frames to the given rate by sleeping after each draw; 0 turns pacing
// off (frames then follow the buffer swap). Rates below 1 are raised to 1,
// since a longer sleep leaves the window deaf to input and closing for it;
// rates above 1000 are lowered to 1000. A negative or NaN rate is refused.
void ofSetFrameRate(float targetRate);
// Duration of the last frame, in seconds; 0 before the second frame.
double ofGetLastFrameTime();
void ofSetVerticalSync(bool sync);

// Input state of the current window, in window pixels.

int ofGetMouseX();
int ofGetMouseY();
// Where the pointer was before its last move.
int ofGetPreviousMouseX();
int ofGetPreviousMouseY();
// With -1: whether any key (button) is held.
bool ofGetKeyPressed(int key = -1);
bool ofGetMousePressed(int button = -1);

// The current window itself, in pixels.

int ofGetWindowWidth();
int ofGetWindowHeight();
int ofGetWindowPositionX();
int ofGetWindowPositionY();
// The monitor the window is on.
int ofGetScreenWidth();
int ofGetScreenHeight();
ofWindowMode ofGetWindowMode();
// Bytes that are not well-formed UTF-8 are shown as U+FFFD, with a warning.
void ofSetWindowTitle(const std::string& title);
void ofSetWindowShape(int width, int height);
// The system's clipboard, through the current window: text in UTF-8 (bytes that are not are
// put as U+FFFD, with a warning); "" when it holds no text.
void ofSetClipboardString(const std::string& text);
std::string ofGetClipboardString();
void ofSetWindowPosition(int x, int y);
void ofSetFullscreen(bool fullscreen);
void ofToggleFullscreen();
void ofHideCursor();
void ofShowCursor();

// Ends the run after the current pass, as Escape does, with status as the
// loop's status: every window is told to close (the application's exit runs)
// and ofRunApp returns status. ofGetMainExitCode stays 0, as after a signal;
// a main that wants the status as the process's returns what ofRunApp returned.
void ofExit(int status = 0);

// Whether Escape ends the run, as ofExit(0) does (true by default); the application's
// keyPressed sees the key either way. For a sketch that uses Escape itself.
void ofSetEscapeQuitsApp(bool quits);

// Shutdown hooks of facilities the runtime does not carry; empty here.
void ofURLFileLoaderShutdown();
void ofSoundShutdown();
void ofCloseFreeImage();
void ofTrueTypeShutdown();

namespace of {
namespace priv {
// The current window, or null; ofMainLoop.h declares it too, beside what keeps it.
extern ofAppBaseWindow* currentWindowValue;
int askWidth();
int askHeight();
} // namespace priv
} // namespace of

inline int ofGetWidth() {
    const ofAppBaseWindow* window = of::priv::currentWindowValue;
    if (__builtin_expect(window != nullptr && window->getKnownSize().known, 1)) {
        return window->getKnownSize().width;
    }
    return of::priv::askWidth();
}

inline int ofGetHeight() {
    const ofAppBaseWindow* window = of::priv::currentWindowValue;
    if (__builtin_expect(window != nullptr && window->getKnownSize().known, 1)) {
        return window->getKnownSize().height;
    }
    return of::priv::askHeight();
}
