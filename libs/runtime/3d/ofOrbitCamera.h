#pragma once

// A camera the mouse turns about a target: a left drag orbits, a middle drag
// or a left drag with Shift or Alt held pans, the wheel or a right drag
// zooms, a double click goes back to where reset() was last asked for (the
// start, or setTarget/setDistance). Orbiting turns the camera about its own
// axes, so it passes over the poles without flipping; the distance to the
// target only changes by zooming.
//
// It listens to the mouse and update events of a window's core events (the
// current window's, found at the first begin() when none was given).
// disableMouseInput() lets a GUI have the mouse; presses outside the
// viewport of the last begin() are ignored.

#include "ofCamera.h"
#include "ofEvents.h"
#include "ofQuaternion.h"
#include "ofVec3f.h"

class ofOrbitCamera : public ofCamera {
public:
    ofOrbitCamera();
    ofOrbitCamera(const ofOrbitCamera&) = delete;
    ofOrbitCamera& operator=(const ofOrbitCamera&) = delete;
    ~ofOrbitCamera() override;

    void begin(ofBaseRenderer* renderer = nullptr) override;
    void begin(const ofRectangle& viewport, ofBaseRenderer* renderer = nullptr) override;
    using ofCamera::end;

    // Listen to these events from now on (none: stop listening).
    void setEvents(ofCoreEvents* events);
    ofCoreEvents* getEvents() const { return events; }
    void enableMouseInput();
    void disableMouseInput();
    bool getMouseInputEnabled() const { return mouseInput; }

    void setTarget(const ofVec3f& target);
    const ofVec3f& getTarget() const { return target; }
    void setDistance(float distance);
    float getDistance() const { return distance; }
    // Where a double click goes: the current target, distance and orientation.
    void reset();

    // Degrees of orbit per pixel of drag.
    void setOrbitSensitivity(float degreesPerPixel) { orbitSensitivity = degreesPerPixel; }
    // Share of the motion kept each frame after a release: 0 stops at once (the default).
    void setInertia(float keptPerFrame);
    float getInertia() const { return inertia; }

    // The mouse steps, for tests and for driving the camera by other input.
    // orbitBy turns as a left drag of that many pixels does, so the scene follows the
    // pointer: dx > 0 (rightwards) swings the camera to its left about the target, dy > 0
    // (downwards, y down) swings it up over the target; each by the orbit sensitivity in
    // degrees per pixel, about the camera's own up and side axes.
    void orbitBy(float dxPixels, float dyPixels);
    void panBy(float dxPixels, float dyPixels);
    void zoomBy(float factor);

    void onMousePressed(ofMouseEventArgs& e);
    void onMouseDragged(ofMouseEventArgs& e);
    void onMouseReleased(ofMouseEventArgs& e);
    void onMouseScrolled(ofMouseEventArgs& e);
    void onUpdate(ofEventArgs& e);

private:
    enum class Drag { None, Orbit, Pan, Zoom };
    void place();
    void listen(bool on);

    ofCoreEvents* events = nullptr;
    bool listening = false;
    bool mouseInput = true;
    bool eventsChosen = false;

    ofVec3f target{0.f, 0.f, 0.f};
    float distance = 400.f;
    ofQuaternion turn;
    ofVec3f resetTarget{0.f, 0.f, 0.f};
    float resetDistance = 400.f;
    ofQuaternion resetTurn;

    float orbitSensitivity = 0.4f;
    float inertia = 0.f;
    Drag drag = Drag::None;
    float lastX = 0.f, lastY = 0.f;
    // Pixels per frame of the last drag, carried on by inertia.
    float velocityX = 0.f, velocityY = 0.f;
    Drag coasting = Drag::None;
    float lastPressTime = -10.f;
    float lastPressX = 0.f, lastPressY = 0.f;
};

namespace of {
namespace priv {

// The app layer names where the current window's core events are.
void setCoreEventsProvider(ofCoreEvents& (*provider)());

} // namespace priv
} // namespace of
