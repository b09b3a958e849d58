/*
 * Shows the input state by asking the runtime anew each frame which buttons and keys are down, so
 * the sketch keeps no state and handles no events. draw works through the cells first, then their
 * labels, then the two pointer discs, which therefore lie on top. Cells of every kind go through
 * drawCell.
 */
#include "ofApp.h"

#include <string>

void ofApp::setup() {
    ofSetCircleResolution(64);
    ofBackground(25, 25, 35);
}

// Fill mode and colour stay as the last cell left them, so code that draws after a call has to set
// its own.
void ofApp::drawCell(float x, float y, float w, float h, bool on, const ofColor& lit) {
    if (on) {
        ofFill();
        ofSetColor(lit);
    } else {
        ofNoFill();
        ofSetColor(110, 110, 120);
    }
    ofDrawRectangle(x, y, w, h);
}

void ofApp::draw() {
    for (int b = 0; b < numButtons; ++b) {
        drawCell(buttonsX + buttonStep * static_cast<float>(b), buttonsY, buttonSize, buttonSize,
                 ofGetMousePressed(b), ofColor(255, 90, 90));
    }

    for (int i = 0; i < numLetters; ++i) {
        // Adding i to 'a' needs the letters to have consecutive codes: i = 25 asks for 'z'.
        drawCell(lettersX + letterStep * static_cast<float>(i), lettersY, letterSize, letterSize,
                 ofGetKeyPressed('a' + i), ofColor(90, 220, 120));
    }
    drawCell(anyKeyX, anyKeyY, anyKeyWidth, anyKeyHeight, ofGetKeyPressed(), ofColor(240, 200, 60));

    // The arrow keys as a cross around an empty middle.
    const struct {
        int key;
        float dx, dy;
    } arrows[] = {{OF_KEY_UP, 0, -1}, {OF_KEY_DOWN, 0, 1}, {OF_KEY_LEFT, -1, 0}, {OF_KEY_RIGHT, 1, 0}};
    for (const auto& a : arrows) {
        // Each arm is one cell plus a 4 pixel gap from the middle, and half a cell is taken off to
        // get from centre to corner: the up arrow starts at (560 - 15, 60 - 34 - 15) = (545, 11).
        drawCell(arrowsX + a.dx * (arrowSize + 4) - arrowSize / 2,
                 arrowsY + a.dy * (arrowSize + 4) - arrowSize / 2, arrowSize, arrowSize,
                 ofGetKeyPressed(a.key), ofColor(90, 160, 255));
    }

    // Labels under the cells.
    ofSetColor(150, 150, 160);
    const char* buttonNames[numButtons] = {"L", "M", "R"};
    for (int b = 0; b < numButtons; ++b) {
        ofDrawBitmapString(buttonNames[b], buttonsX + buttonStep * static_cast<float>(b) + buttonSize / 2 - 4,
                           buttonsY + buttonSize + 16);
    }
    for (int i = 0; i < numLetters; ++i) {
        ofDrawBitmapString(std::string(1, static_cast<char>('a' + i)),
                           lettersX + letterStep * static_cast<float>(i) + letterSize / 2 - 4,
                           lettersY + letterSize + 14);
    }
    ofDrawBitmapString("any key", anyKeyX, anyKeyY - 6);

    // The right arrow's cell, drawn last, leaves outline mode on unless that key is held.
    ofFill();
    ofSetColor(160, 160, 160);
    // Drawn before the larger disc, which hides the dot while the pointer rests.
    ofDrawCircle(static_cast<float>(ofGetPreviousMouseX()), static_cast<float>(ofGetPreviousMouseY()), 4);
    ofSetColor(255, 255, 255);
    ofDrawCircle(static_cast<float>(ofGetMouseX()), static_cast<float>(ofGetMouseY()), pointerRadius);
}
