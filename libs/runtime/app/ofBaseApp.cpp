#include "ofBaseApp.h"

#include <cmath>
#include <limits>

namespace {

// Positions arrive as floats and truncate toward zero. A value an int cannot
// hold (NaN, or beyond the int range) would be undefined to convert: NaN
// becomes 0 and the rest saturate.
int truncate(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483648.f) {
        return std::numeric_limits<int>::max();
    }
    if (v <= -2147483904.f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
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
    mouseX = truncate(mouse.x);
    mouseY = truncate(mouse.y);
    mouseMoved(truncate(mouse.x), truncate(mouse.y));
}

void ofBaseApp::mouseDragged(ofMouseEventArgs& mouse) {
    mouseX = truncate(mouse.x);
    mouseY = truncate(mouse.y);
    mouseDragged(truncate(mouse.x), truncate(mouse.y), mouse.button);
}

void ofBaseApp::mousePressed(ofMouseEventArgs& mouse) {
    mouseX = truncate(mouse.x);
    mouseY = truncate(mouse.y);
    mousePressed(truncate(mouse.x), truncate(mouse.y), mouse.button);
}

void ofBaseApp::mouseReleased(ofMouseEventArgs& mouse) {
    mouseX = truncate(mouse.x);
    mouseY = truncate(mouse.y);
    mouseReleased(truncate(mouse.x), truncate(mouse.y), mouse.button);
}

void ofBaseApp::mouseScrolled(ofMouseEventArgs& mouse) {
    mouseScrolled(truncate(mouse.x), truncate(mouse.y), mouse.scrollX, mouse.scrollY);
}

void ofBaseApp::mouseEntered(ofMouseEventArgs& mouse) {
    mouseEntered(truncate(mouse.x), truncate(mouse.y));
}

void ofBaseApp::mouseExited(ofMouseEventArgs& mouse) {
    mouseExited(truncate(mouse.x), truncate(mouse.y));
}

void ofBaseApp::dragged(ofDragInfo& drag) {
    dragEvent(drag);
}
void ofBaseApp::messageReceived(ofMessage& message) {
    gotMessage(message);
}

void ofBaseApp::touchDown(ofTouchEventArgs& touch) {
    touchDown(truncate(touch.x), truncate(touch.y), touch.id);
}
void ofBaseApp::touchMoved(ofTouchEventArgs& touch) {
    touchMoved(truncate(touch.x), truncate(touch.y), touch.id);
}
void ofBaseApp::touchUp(ofTouchEventArgs& touch) {
    touchUp(truncate(touch.x), truncate(touch.y), touch.id);
}
void ofBaseApp::touchDoubleTap(ofTouchEventArgs& touch) {
    touchDoubleTap(truncate(touch.x), truncate(touch.y), touch.id);
}
void ofBaseApp::touchCancelled(ofTouchEventArgs& touch) {
    touchCancelled(truncate(touch.x), truncate(touch.y), touch.id);
}
