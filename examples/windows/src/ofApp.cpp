/*
 * Draws one window's picture from state that the pointer callbacks leave behind: entering and
 * leaving flip a flag, and drawing reads it to decide whether the square is shown.
 */
#include "ofApp.h"

#include <utility>

ofApp::ofApp(std::string title, ofColor background, ofColor accent)
    : title(std::move(title)), background(background), accent(accent) {}

void ofApp::setup() {
    // Runs with this app's window current, as every callback does.
    ofSetWindowTitle(title);
    ofBackground(background);
    ofSetCircleResolution(64);
}

void ofApp::mouseEntered(int /*x*/, int /*y*/) {
    pointerInside = true;
}

void ofApp::mouseExited(int /*x*/, int /*y*/) {
    pointerInside = false;
}

void ofApp::draw() {
    ofSetColor(255, 255, 255);
    ofDrawBitmapString(title + ": its own app, size and pointer", 10, 20);
    ofSetColor(accent);
    ofDrawCircle(static_cast<float>(ofGetWidth()) / 2, static_cast<float>(ofGetHeight()) / 2, discRadius);
    if (pointerInside) {
        ofSetColor(255, 255, 255);
        // Centre mode puts the 24 pixel square 12 pixels either side of the pointer; corner mode
        // is restored afterwards because the rectangle mode outlives this call.
        ofSetRectMode(OF_RECTMODE_CENTER);
        ofDrawRectangle(static_cast<float>(mouseX), static_cast<float>(mouseY), squareSize, squareSize);
        ofSetRectMode(OF_RECTMODE_CORNER);
    }
}
