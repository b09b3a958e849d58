/*
 * Turns mouse input into a camera pose kept as three values: a target point, a distance and an
 * orientation. Event handlers translate presses, drags, scrolls and updates into orbit, pan and
 * zoom steps; those change the three values, and place() then derives the node's global transform
 * from them. A second set of the same values is what a double click restores. Handlers are
 * attached to one events object at a time, chosen explicitly or fetched at the first begin().
 */
#include "ofOrbitCamera.h"

#include <cmath>

#include "ofLog.h"
#include "ofUtils.h"

namespace {

const char* const moduleName = "ofOrbitCamera";

ofCoreEvents& (*coreEventsProvider)() = nullptr;

// Two presses closer than this, in seconds and pixels, are a double click.
constexpr float doubleClickTime = 0.35f;
constexpr float doubleClickDistance = 5.f;

} // namespace

namespace of {
namespace priv {

// Only stores the function; it is called from begin(), so the events need not exist yet.
void setCoreEventsProvider(ofCoreEvents& (*provider)()) {
    coreEventsProvider = provider;
}

} // namespace priv
} // namespace of

ofOrbitCamera::ofOrbitCamera() {
    place();
    reset();
}

// The events object must still exist here if the camera is listening, as the handlers are removed
// through it.
ofOrbitCamera::~ofOrbitCamera() {
    listen(false);
}

// Adds or removes all five handlers together. Repeated calls do nothing, so no handler is
// registered twice.
void ofOrbitCamera::listen(bool on) {
    if (on == listening || !events) return;
    if (on) {
        ofAddListener(events->mousePressed, this, &ofOrbitCamera::onMousePressed);
        ofAddListener(events->mouseDragged, this, &ofOrbitCamera::onMouseDragged);
        ofAddListener(events->mouseReleased, this, &ofOrbitCamera::onMouseReleased);
        ofAddListener(events->mouseScrolled, this, &ofOrbitCamera::onMouseScrolled);
        ofAddListener(events->update, this, &ofOrbitCamera::onUpdate);
    } else {
        ofRemoveListener(events->mousePressed, this, &ofOrbitCamera::onMousePressed);
        ofRemoveListener(events->mouseDragged, this, &ofOrbitCamera::onMouseDragged);
        ofRemoveListener(events->mouseReleased, this, &ofOrbitCamera::onMouseReleased);
        ofRemoveListener(events->mouseScrolled, this, &ofOrbitCamera::onMouseScrolled);
        ofRemoveListener(events->update, this, &ofOrbitCamera::onUpdate);
    }
    listening = on;
}

void ofOrbitCamera::setEvents(ofCoreEvents* e) {
    // Must run before the pointer changes, because removal goes through the old events.
    listen(false);
    events = e;
    // Set even for a null argument, so that begin() doesn't replace a deliberate choice of no
    // events.
    eventsChosen = true;
    if (mouseInput) listen(true);
}

void ofOrbitCamera::enableMouseInput() {
    mouseInput = true;
    listen(true);
}

void ofOrbitCamera::disableMouseInput() {
    mouseInput = false;
    // With the handlers gone no release would arrive, and a drag left set would resume once input
    // is enabled again.
    drag = Drag::None;
    coasting = Drag::None;
    listen(false);
}

void ofOrbitCamera::begin(ofBaseRenderer* renderer) {
    if (!eventsChosen && coreEventsProvider) setEvents(&coreEventsProvider());
    ofCamera::begin(renderer);
}

void ofOrbitCamera::begin(const ofRectangle& viewport, ofBaseRenderer* renderer) {
    if (!eventsChosen && coreEventsProvider) setEvents(&coreEventsProvider());
    ofCamera::begin(viewport, renderer);
}

void ofOrbitCamera::setTarget(const ofVec3f& t) {
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z)) {
        ofLogError(moduleName) << "setTarget(): (" << t.x << ", " << t.y << ", " << t.z
                               << ") is not finite, target unchanged";
        return;
    }
    target = t;
    place();
    reset();
}

void ofOrbitCamera::setDistance(float d) {
    if (!std::isfinite(d) || d <= 0.f) {
        ofLogError(moduleName) << "setDistance(): " << d << " is not a positive number, distance unchanged";
        return;
    }
    distance = d;
    place();
    reset();
}

// Doesn't move the camera; it only records the current pose.
void ofOrbitCamera::reset() {
    resetTarget = target;
    resetDistance = distance;
    resetTurn = turn;
}

void ofOrbitCamera::setInertia(float kept) {
    // At 1 the velocity would never fade and coasting would not end.
    if (!std::isfinite(kept) || kept < 0.f || kept >= 1.f) {
        ofLogError(moduleName) << "setInertia(): " << kept << " is not in [0, 1), inertia unchanged";
        return;
    }
    inertia = kept;
}

void ofOrbitCamera::place() {
    // Renormalised: thousands of small turns must not let it drift from unit length.
    turn = turn.normalized();
    setGlobalOrientation(turn);
    // A node looks along its -z axis, so sitting `distance` along its own +z puts the target in
    // the centre of the view.
    setGlobalPosition(target + turn * ofVec3f(0.f, 0.f, distance));
}

void ofOrbitCamera::orbitBy(float dx, float dy) {
    // About the camera's own up and side axes: a drag right swings the camera left around the target.
    const ofQuaternion yaw(-dx * orbitSensitivity, ofVec3f(0, 1, 0));
    const ofQuaternion pitch(-dy * orbitSensitivity, ofVec3f(1, 0, 0));
    turn = yaw * pitch * turn;
    place();
}

void ofOrbitCamera::panBy(float dx, float dy) {
    // The target moves with the pointer, one pixel of the view at the target's distance per pixel.
    const ofRectangle v = getViewport();
    const float height = v.height > 0 ? v.height : 1.f;
    // Visible height at the target is 2 * distance * tan(fov / 2); pi / 360 halves the angle and
    // converts it to radians. Distance 400, 60 degrees and 800 pixels give about 0.58 units per
    // pixel.
    const float unitsPerPixel =
        getOrtho() ? 1.f : 2.f * distance * std::tan(getFov() * 3.14159265f / 360.f) / height;
    target += turn * ofVec3f(-dx * unitsPerPixel, dy * unitsPerPixel, 0.f);
    place();
}

void ofOrbitCamera::zoomBy(float factor) {
    if (!std::isfinite(factor) || factor <= 0.f) return;
    // The limits keep repeated zooming from reaching zero, where the camera would sit on the
    // target, or infinity.
    distance = std::max(1e-3f, std::min(1e7f, distance * factor));
    place();
}

void ofOrbitCamera::onMousePressed(ofMouseEventArgs& e) {
    const ofRectangle v = getViewport();
    // Checked only for presses and scrolls: a drag begun inside goes on outside the viewport.
    if (e.x < v.x || e.y < v.y || e.x > v.x + v.width || e.y > v.y + v.height) return;
    const float now = ofGetElapsedTimef();
    if (e.button == OF_MOUSE_BUTTON_LEFT && now - lastPressTime < doubleClickTime &&
        std::hypot(e.x - lastPressX, e.y - lastPressY) < doubleClickDistance) {
        target = resetTarget;
        distance = resetDistance;
        turn = resetTurn;
        place();
        drag = Drag::None;
        coasting = Drag::None;
        // Makes a quick third press start a new drag instead of counting as another double click.
        lastPressTime = -10.f;
        return;
    }
    lastPressTime = now;
    lastPressX = e.x, lastPressY = e.y;
    const bool modifier =
        events && (events->getKeyPressed(OF_KEY_SHIFT) || events->getKeyPressed(OF_KEY_LEFT_SHIFT) ||
                   events->getKeyPressed(OF_KEY_RIGHT_SHIFT) || events->getKeyPressed(OF_KEY_ALT) ||
                   events->getKeyPressed(OF_KEY_LEFT_ALT) || events->getKeyPressed(OF_KEY_RIGHT_ALT));
    if (e.button == OF_MOUSE_BUTTON_LEFT) {
        drag = modifier ? Drag::Pan : Drag::Orbit;
    } else if (e.button == OF_MOUSE_BUTTON_MIDDLE) {
        drag = Drag::Pan;
    } else if (e.button == OF_MOUSE_BUTTON_RIGHT) {
        drag = Drag::Zoom;
    } else {
        return;
    }
    // A new press stops the motion left from the last drag.
    coasting = Drag::None;
    velocityX = velocityY = 0.f;
    lastX = e.x, lastY = e.y;
}

void ofOrbitCamera::onMouseDragged(ofMouseEventArgs& e) {
    if (drag == Drag::None) return;
    const float dx = e.x - lastX, dy = e.y - lastY;
    lastX = e.x, lastY = e.y;
    velocityX = dx, velocityY = dy;
    switch (drag) {
    case Drag::Orbit:
        orbitBy(dx, dy);
        break;
    case Drag::Pan:
        panBy(dx, dy);
        break;
    case Drag::Zoom:
        // Exponential, so dragging back by the same amount restores the distance; 100 pixels scale
        // it by about 2.72.
        zoomBy(std::exp(dy * 0.01f));
        break;
    case Drag::None:
        break;
    }
}

void ofOrbitCamera::onMouseReleased(ofMouseEventArgs&) {
    // Zoom never coasts. After a double click `drag` is None, so its release starts nothing.
    if (inertia > 0.f && drag != Drag::Zoom) coasting = drag;
    drag = Drag::None;
}

void ofOrbitCamera::onMouseScrolled(ofMouseEventArgs& e) {
    const ofRectangle v = getViewport();
    if (e.x < v.x || e.y < v.y || e.x > v.x + v.width || e.y > v.y + v.height) return;
    // One step up takes 400 to 360, one step down to about 444; opposite steps cancel.
    zoomBy(std::pow(0.9f, e.scrollY));
}

void ofOrbitCamera::onUpdate(ofEventArgs&) {
    if (coasting == Drag::None) return;
    // With inertia 0.9, a last drag step of 10 pixels continues as 9, 8.1 and so on, about 90
    // pixels in total, until the sum falls below 0.01.
    velocityX *= inertia, velocityY *= inertia;
    if (std::fabs(velocityX) + std::fabs(velocityY) < 0.01f) {
        coasting = Drag::None;
        return;
    }
    if (coasting == Drag::Orbit) orbitBy(velocityX, velocityY);
    if (coasting == Drag::Pan) panBy(velocityX, velocityY);
}
