#pragma once

// Starting and stopping the runtime, and reaching the current window.
//
// Call order in a program:
//     int main() {
//         ofSetupOpenGL(1024, 768, OF_WINDOW); // initialises once, opens the window
//         ofRunApp(new ofApp());               // returns when the run has ended
//         return ofGetMainExitCode();
//     }
// ofEvents, ofGetCurrentRenderer, ofGetWidth, ofGetHeight, ofRandomWidth and
// ofRandomHeight act on the current window; called before any window exists
// they log an error and answer an empty or zero value.

#include <cstdint>
#include <memory>
#include <string>

#include "ofWindowSettings.h"

class ofBaseApp;
class ofBaseRenderer;
class ofCoreEvents;
class ofMainLoop;

// One-time initialisation: exit hook, signal handler, random seed, clock
// start and default working directory.
void ofInit();
void ofSetupOpenGL(int w, int h, ofWindowMode screenMode);

// Takes ownership of the application.
int ofRunApp(ofBaseApp* app);
// Binds the application to the first window, runs the loop to its end, shuts
// the runtime down and returns the loop's status.
int ofRunApp(std::shared_ptr<ofBaseApp> app);

// What main returns once ofRunApp has returned: 0 after every normal end
// (Escape, the window closed, one of the five signals), non-zero when
// ofSetupOpenGL could not create any window.
int ofGetMainExitCode();

// Shuts the runtime down once; registered with atexit by ofInit.
void ofExitCallback();

// The process-wide main loop, created on first use and never destroyed.
std::shared_ptr<ofMainLoop> ofGetMainLoop();

ofCoreEvents& ofEvents();
// Frames drawn so far by the current window.
std::uint64_t ofGetFrameNum();
std::shared_ptr<ofBaseRenderer>& ofGetCurrentRenderer();
int ofGetWidth();
int ofGetHeight();
float ofRandomWidth();
float ofRandomHeight();

// Shutdown hooks of facilities the runtime does not carry; empty here.
void ofURLFileLoaderShutdown();
void ofSoundShutdown();
void ofCloseFreeImage();
void ofTrueTypeShutdown();

namespace of {
namespace priv {

// Called by the main loop on the main thread once per pass: if a signal
// arrived since the last call, logs it and asks the main loop to close with
// the signal number as status.
void processPendingSignal();

// The log text for a signal: the system's description, or "Unknown: <n>".
std::string signalDescription(int signal);

} // namespace priv
} // namespace of
