/*
 * Turns each event the main loop delivers into a call of the plain callback a sketch overrides. An
 * adapter unpacks its event, cuts positions down to whole pixels and calls the overload of the
 * same name, picked by argument types; the call is virtual, so it lands in the subclass or in the
 * empty default at the end. Four of the mouse adapters also store the position in mouseX and
 * mouseY, the state they share.
 */
#include "ofBaseApp.h"

#include "ofMath.h"

// Positions arrive as floats and truncate toward zero, defined for NaN and
// values beyond the int range too.
using of::priv::truncateToInt;

namespace {
// The moved, dragged, pressed and released adapters keep the last pointer position.
void trackPointer(int& x, int& y, const ofMouseEventArgs& mouse) {
    // Truncation drops the fraction on both sides of zero: 12.9 becomes 12 and -0.5 becomes 0.
    x = truncateToInt(mouse.x);
    y = truncateToInt(mouse.y);
}
} // namespace

void ofBaseApp::setup(ofEventArgs&) {
    setup();
}
void ofBaseApp::update(ofEventArgs&) {
    update();
}
void ofBaseApp::draw(ofEventArgs&) {
    draw();
}
void ofBaseApp::exit(ofEventArgs&) {
    exit();
}

void ofBaseApp::windowResized(ofResizeEventArgs& resize) {
    windowResized(resize.width, resize.height);
}

void ofBaseApp::keyPressed(ofKeyEventArgs& key) {
    keyPressed(key.key);
}
void ofBaseApp::keyReleased(ofKeyEventArgs& key) {
    keyReleased(key.key);
}

void ofBaseApp::mouseMoved(ofMouseEventArgs& mouse) {
    // Stored before the callback runs, so an override that reads mouseX and mouseY sees this
    // event's position, not the one before.
    trackPointer(mouseX, mouseY, mouse);
    mouseMoved(mouseX, mouseY);
}

void ofBaseApp::mouseDragged(ofMouseEventArgs& mouse) {
    trackPointer(mouseX, mouseY, mouse);
    mouseDragged(mouseX, mouseY, mouse.button);
}

void ofBaseApp::mousePressed(ofMouseEventArgs& mouse) {
    trackPointer(mouseX, mouseY, mouse);
    mousePressed(mouseX, mouseY, mouse.button);
}

void ofBaseApp::mouseReleased(ofMouseEventArgs& mouse) {
    trackPointer(mouseX, mouseY, mouse);
    mouseReleased(mouseX, mouseY, mouse.button);
}

void ofBaseApp::mouseScrolled(ofMouseEventArgs& mouse) {
    // The position is passed on but not stored, so mouseX and mouseY keep their values through a
    // scroll; the scroll amounts stay floats.
    mouseScrolled(truncateToInt(mouse.x), truncateToInt(mouse.y), mouse.scrollX, mouse.scrollY);
}

void ofBaseApp::mouseEntered(ofMouseEventArgs& mouse) {
    mouseEntered(truncateToInt(mouse.x), truncateToInt(mouse.y));
}

void ofBaseApp::mouseExited(ofMouseEventArgs& mouse) {
    mouseExited(truncateToInt(mouse.x), truncateToInt(mouse.y));
}

void ofBaseApp::dragged(ofDragInfo& drag) {
    // The plain callback takes its argument by value, so an override works on a copy and its
    // changes do not reach the event that later listeners see.
    dragEvent(drag);
}
void ofBaseApp::messageReceived(ofMessage& message) {
    gotMessage(message);
}

void ofBaseApp::touchDown(ofTouchEventArgs& touch) {
    // Touches leave mouseX and mouseY alone; the id is passed through unchanged.
    touchDown(truncateToInt(touch.x), truncateToInt(touch.y), touch.id);
}
void ofBaseApp::touchMoved(ofTouchEventArgs& touch) {
    touchMoved(truncateToInt(touch.x), truncateToInt(touch.y), touch.id);
}
void ofBaseApp::touchUp(ofTouchEventArgs& touch) {
    touchUp(truncateToInt(touch.x), truncateToInt(touch.y), touch.id);
}
void ofBaseApp::touchDoubleTap(ofTouchEventArgs& touch) {
    touchDoubleTap(truncateToInt(touch.x), truncateToInt(touch.y), touch.id);
}
void ofBaseApp::touchCancelled(ofTouchEventArgs& touch) {
    touchCancelled(truncateToInt(touch.x), truncateToInt(touch.y), touch.id);
}

// Empty defaults: a subclass overrides what it needs.
void ofBaseApp::windowResized(int, int) {}
void ofBaseApp::keyPressed(int) {}
void ofBaseApp::keyReleased(int) {}
void ofBaseApp::mouseMoved(int, int) {}
void ofBaseApp::mouseDragged(int, int, int) {}
void ofBaseApp::mousePressed(int, int, int) {}
void ofBaseApp::mouseReleased(int, int, int) {}
void ofBaseApp::mouseScrolled(int, int, float, float) {}
void ofBaseApp::mouseEntered(int, int) {}
void ofBaseApp::mouseExited(int, int) {}
void ofBaseApp::dragEvent(ofDragInfo) {}
void ofBaseApp::gotMessage(ofMessage) {}
void ofBaseApp::touchDown(int, int, int) {}
void ofBaseApp::touchMoved(int, int, int) {}
void ofBaseApp::touchUp(int, int, int) {}
void ofBaseApp::touchDoubleTap(int, int, int) {}
void ofBaseApp::touchCancelled(int, int, int) {}
