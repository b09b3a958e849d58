#pragma once

// Live sketches (scripts/live-sketch): the sketch's own code is built as a library that the
// live host swaps for each new build between two frames, while the window, the GL context and
// everything the runtime owns stay. Each swap makes a new application and runs its setup();
// what the old one wants to keep it hands over through the hooks below. Outside live mode the
// hooks are kept and never called, so a sketch needs no change to run either way.

#include <functional>
#include <memory>
#include <string>

class ofBaseApp;
class ofParameterGroup;

// Whether this run is a live sketch's.
bool ofIsLive();

// What the application keeps over a reload: save() is called on the old application before its
// exit(), restore() of the new one after its setup() with what save() returned. The hooks belong
// to the code that set them: they are cleared when that code is unloaded. Empty functions clear.
void ofSetLiveStateHooks(std::function<std::string()> save, std::function<void(const std::string&)> restore);

// The group whose values a reload keeps: the old application's values are restored by name into
// the new application's group (the one it names in its setup()) after its setup(). A parameter
// the new code no longer has is dropped, a new one keeps its default, and one whose type changed
// is reported and keeps its default. Outside live mode nothing happens.
void ofSetLiveParameters(ofParameterGroup& group);

namespace of {
namespace priv {

struct LiveState {
    bool live = false;
    // While the host runs the sketch's main(): ofRunApp hands the application over and returns,
    // and opening a window when one is open already gives back the open one.
    bool capturing = false;
    std::shared_ptr<ofBaseApp> captured;
    std::function<std::string()> save;
    std::function<void(const std::string&)> restore;
    // What ofSetLiveParameters keeps, as JSON text.
    std::function<std::string()> saveParameters;
    std::function<void(const std::string&)> restoreParameters;
};

LiveState& liveState();

} // namespace priv
} // namespace of
