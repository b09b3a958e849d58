#include "ofApp.h"

#include "ofAppRunner.h"
#include "ofGraphics.h"

void ofApp::setup() {
    ofBackground(40);
}

void ofApp::update() {}

void ofApp::draw() {
    // A triangle in the middle of the window, whatever its size.
    const float w = static_cast<float>(ofGetWidth());
    const float h = static_cast<float>(ofGetHeight());
    ofSetColor(255, 127, 0);
    ofDrawTriangle(w * 0.5f, h * 0.25f, w * 0.25f, h * 0.75f, w * 0.75f, h * 0.75f);
}

void ofApp::exit() {}

void ofApp::keyPressed(int /*key*/) {}

void ofApp::keyReleased(int /*key*/) {}

void ofApp::mouseMoved(int /*x*/, int /*y*/) {}

void ofApp::mouseDragged(int /*x*/, int /*y*/, int /*button*/) {}

void ofApp::mousePressed(int /*x*/, int /*y*/, int /*button*/) {}

void ofApp::mouseReleased(int /*x*/, int /*y*/, int /*button*/) {}

void ofApp::mouseScrolled(int /*x*/, int /*y*/, float /*scrollX*/, float /*scrollY*/) {}

void ofApp::mouseEntered(int /*x*/, int /*y*/) {}

void ofApp::mouseExited(int /*x*/, int /*y*/) {}

void ofApp::windowResized(int /*w*/, int /*h*/) {}

void ofApp::dragEvent(ofDragInfo /*dragInfo*/) {}

void ofApp::gotMessage(ofMessage /*msg*/) {}
