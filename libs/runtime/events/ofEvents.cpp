/*
 * Delivers a window's lifecycle, input and drop events to their listeners and keeps the key,
 * button and pointer state that can be polled between events. An input notification that changes
 * this state does so first, then passes an argument record through notifyAttendable(), so a
 * listener that polls sees the state after the change. Drawing also drives the frame counter and,
 * when frameRateSet is on, the wait between frames.
 */
#include "ofEvents.h"

namespace {

// Shared by every setup, update, draw and exit notification.
ofEventArgs voidEventArgs;

// An attended event ends only its own notification.
template <typename TEvent, typename TArgs> void notifyAttendable(TEvent& event, TArgs& args) {
    // Only the attended exception stops here. Anything else a listener throws reaches the caller
    // of the notification, which is why notifyKey() has a handler of its own.
    try {
        event.notify(nullptr, args);
    } catch (const ofEventAttendedException&) {
    }
}

// The generic code of a left or right modifier key, or 0.
int genericModifier(int key) {
    // Left Shift, 0x901, gives 0x900. A code that is already generic falls to the default, so
    // notifyKey() reports it once; 0 works as "none" because no generic code is 0.
    switch (key) {
    case OF_KEY_LEFT_CONTROL:
    case OF_KEY_RIGHT_CONTROL:
        return OF_KEY_CONTROL;
    case OF_KEY_LEFT_ALT:
    case OF_KEY_RIGHT_ALT:
        return OF_KEY_ALT;
    case OF_KEY_LEFT_SHIFT:
    case OF_KEY_RIGHT_SHIFT:
        return OF_KEY_SHIFT;
    case OF_KEY_LEFT_SUPER:
    case OF_KEY_RIGHT_SUPER:
        return OF_KEY_SUPER;
    default:
        return 0;
    }
}

// The record carries the int position as floats.
void notifyMouse(ofEvent<ofMouseEventArgs>& event, ofMouseEventArgs::Type type, int x, int y, int button = 0,
                 float scrollX = 0.f, float scrollY = 0.f) {
    // Moved, scrolled, entered and exited reports carry button 0, which is also
    // OF_MOUSE_BUTTON_LEFT, so a listener must look at the type before the button.
    ofMouseEventArgs args(type, static_cast<float>(x), static_cast<float>(y), button, scrollX, scrollY);
    notifyAttendable(event, args);
}

} // namespace

ofCoreEvents::ofCoreEvents() : fps(60.0) {}

void ofCoreEvents::disable() {
    setEnabled(false);
}

void ofCoreEvents::enable() {
    setEnabled(true);
}

// Every event but windowResized: a closed window still reports its size.
void ofCoreEvents::setEnabled(bool on) {
    forEachEvent([&](auto& event) {
        // The events have different template types, so their addresses are compared as plain void
        // pointers; a typed comparison would not compile for every event the lambda visits.
        if (static_cast<const void*>(&event) == &windowResized) {
            return;
        }
        if (on) {
            event.enable();
        } else {
            event.disable();
        }
    });
}

// Reads the set that notifyKey() keeps, where -1 is reserved for "any key". While only left Shift
// is held, both 0x900 and 0x901 are found.
bool ofCoreEvents::getKeyPressed(int key) const {
    if (key == -1) {
        return !pressedKeys.empty();
    }
    return pressedKeys.count(key) != 0;
}

bool ofCoreEvents::getMousePressed(int button) const {
    if (button == -1) {
        return !pressedMouseButtons.empty();
    }
    return pressedMouseButtons.count(button) != 0;
}

int ofCoreEvents::getMouseX() const {
    return currentMouseX;
}
int ofCoreEvents::getMouseY() const {
    return currentMouseY;
}

std::uint64_t ofCoreEvents::getFrameNum() const {
    return fps.getNumFrames();
}

void ofCoreEvents::notifySetup() {
    notifyAttendable(setup, voidEventArgs);
}

void ofCoreEvents::notifyUpdate() {
    notifyAttendable(update, voidEventArgs);
}

// Listeners run first, then the optional wait, then newFrame(), so the wait falls inside the
// interval between two newFrame() calls. A listener exception other than the attended one skips
// both the wait and the count.
void ofCoreEvents::notifyDraw() {
    notifyAttendable(draw, voidEventArgs);
    if (frameRateSet) {
        timer.waitNext();
        // Replaces the counter built with 60 by one built with targetRate, only while its count is
        // 0, so that no counted frames are lost.
        if (fps.getNumFrames() == 0) {
            fps = ofFpsCounter(static_cast<double>(targetRate));
        }
    }
    fps.newFrame();
}

void ofCoreEvents::notifyExit() {
    notifyAttendable(exit, voidEventArgs);
}

void ofCoreEvents::notifyWindowResized(int width, int height) {
    ofResizeEventArgs args(width, height);
    notifyAttendable(windowResized, args);
}

void ofCoreEvents::notifyKeyPressed(int key, int keycode, int scancode, int codepoint) {
    notifyKey(ofKeyEventArgs::Pressed, key, keycode, scancode, codepoint);
}

void ofCoreEvents::notifyKeyReleased(int key, int keycode, int scancode, int codepoint) {
    notifyKey(ofKeyEventArgs::Released, key, keycode, scancode, codepoint);
}

// A press inserts and a release erases; a left or right modifier first
// reports its generic code, which goes with either side, also while the
// other is held.
void ofCoreEvents::notifyKey(ofKeyEventArgs::Type type, int key, int keycode, int scancode, int codepoint) {
    const bool pressed = type == ofKeyEventArgs::Pressed;
    ofEvent<ofKeyEventArgs>& event = pressed ? keyPressed : keyReleased;
    const auto record = [&](int code) {
        if (pressed) {
            pressedKeys.insert(code);
        } else {
            pressedKeys.erase(code);
        }
    };
    // Pressing left Shift inserts 0x900 and notifies with it, then inserts 0x901 and notifies
    // again with the real key and scan codes. During the first notification 0x901 is not yet in
    // the set.
    if (const int generic = genericModifier(key)) {
        record(generic);
        ofKeyEventArgs args(type, generic, 0, 0, 0);
        // A throwing listener must not leave the side code out of the set.
        try {
            notifyAttendable(event, args);
        } catch (...) {
            record(key);
            throw;
        }
    }
    record(key);
    ofKeyEventArgs args(type, key, keycode, scancode, static_cast<std::uint32_t>(codepoint));
    notifyAttendable(event, args);
}

// Current must be copied before it is overwritten. From (10, 20), a move to (15, 25) leaves
// previous at (10, 20); a press at that same spot then makes both positions (15, 25), a difference
// of zero.
void ofCoreEvents::movePointer(int x, int y) {
    previousMouseX = currentMouseX;
    previousMouseY = currentMouseY;
    currentMouseX = x;
    currentMouseY = y;
}

void ofCoreEvents::notifyMouseMoved(int x, int y) {
    movePointer(x, y);
    notifyMouse(mouseMoved, ofMouseEventArgs::Moved, x, y);
}

void ofCoreEvents::notifyMouseDragged(int x, int y, int button) {
    movePointer(x, y);
    notifyMouse(mouseDragged, ofMouseEventArgs::Dragged, x, y, button);
}

// The button enters the set before listeners run, so one that polls finds it held. Repeated
// presses keep a single entry, which one release removes.
void ofCoreEvents::notifyMousePressed(int x, int y, int button) {
    movePointer(x, y);
    pressedMouseButtons.insert(button);
    notifyMouse(mousePressed, ofMouseEventArgs::Pressed, x, y, button);
}

// The button is already gone from the set when listeners run; they learn which one was released
// from the record.
void ofCoreEvents::notifyMouseReleased(int x, int y, int button) {
    movePointer(x, y);
    pressedMouseButtons.erase(button);
    notifyMouse(mouseReleased, ofMouseEventArgs::Released, x, y, button);
}

// Scrolled, entered and exited report a position but do not store it.
void ofCoreEvents::notifyMouseScrolled(int x, int y, float scrollX, float scrollY) {
    notifyMouse(mouseScrolled, ofMouseEventArgs::Scrolled, x, y, 0, scrollX, scrollY);
}

void ofCoreEvents::notifyMouseEntered(int x, int y) {
    notifyMouse(mouseEntered, ofMouseEventArgs::Entered, x, y);
}

void ofCoreEvents::notifyMouseExited(int x, int y) {
    notifyMouse(mouseExited, ofMouseEventArgs::Exited, x, y);
}

void ofCoreEvents::notifyDragEvent(ofDragInfo info) {
    notifyAttendable(dragEvent, info);
}
