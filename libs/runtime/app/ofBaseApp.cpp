#include "ofBaseApp.h"

#include "ofMath.h"

// Positions arrive as floats and truncate toward zero, defined for NaN and
// values beyond the int range too.
using of::priv::truncateToInt;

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
    mouseX = truncateToInt(mouse.x);
    mouseY = truncateToInt(mouse.y);
    mouseMoved(truncateToInt(mouse.x), truncateToInt(mouse.y));
}

void ofBaseApp::mouseDragged(ofMouseEventArgs& mouse) {
    mouseX = truncateToInt(mouse.x);
    mouseY = truncateToInt(mouse.y);
    mouseDragged(truncateToInt(mouse.x), truncateToInt(mouse.y), mouse.button);
}

void ofBaseApp::mousePressed(ofMouseEventArgs& mouse) {
    mouseX = truncateToInt(mouse.x);
    mouseY = truncateToInt(mouse.y);
    mousePressed(truncateToInt(mouse.x), truncateToInt(mouse.y), mouse.button);
}

void ofBaseApp::mouseReleased(ofMouseEventArgs& mouse) {
    mouseX = truncateToInt(mouse.x);
    mouseY = truncateToInt(mouse.y);
    mouseReleased(truncateToInt(mouse.x), truncateToInt(mouse.y), mouse.button);
}

void ofBaseApp::mouseScrolled(ofMouseEventArgs& mouse) {
    mouseScrolled(truncateToInt(mouse.x), truncateToInt(mouse.y), mouse.scrollX, mouse.scrollY);
}

void ofBaseApp::mouseEntered(ofMouseEventArgs& mouse) {
    mouseEntered(truncateToInt(mouse.x), truncateToInt(mouse.y));
}

void ofBaseApp::mouseExited(ofMouseEventArgs& mouse) {
    mouseExited(truncateToInt(mouse.x), truncateToInt(mouse.y));
}

void ofBaseApp::dragged(ofDragInfo& drag) {
    dragEvent(drag);
}
void ofBaseApp::messageReceived(ofMessage& message) {
    gotMessage(message);
}

void ofBaseApp::touchDown(ofTouchEventArgs& touch) {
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
