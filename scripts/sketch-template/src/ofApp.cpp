#include "ofApp.h"

void ofApp::setup() {
    ofBackground(40);
}

void ofApp::update() {}

void ofApp::draw() {
    // A disc in the middle of the window, whatever its size.
    ofSetColor(255, 127, 0);
    ofDrawCircle(static_cast<float>(ofGetWidth()) / 2, static_cast<float>(ofGetHeight()) / 2, 100);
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
