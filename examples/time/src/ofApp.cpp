/*
 * Shows elapsed time on two dials and frame timing on two bars, reading the clocks anew in each
 * draw. targetRate links the methods: setup applies its initial value, keyPressed changes it and
 * passes it on to the runtime, and draw marks it on the frame rate bar.
 */
#include "ofApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void ofApp::setup() {
    ofSetCircleResolution(64);
    ofBackground(15, 20, 30);
    ofSetFrameRate(targetRate);
}

void ofApp::keyPressed(int key) {
    // Pairs of key code and rate; a key that is not listed changes nothing.
    const int rates[][2] = {{'1', 10}, {'3', 30}, {'6', 60}, {'0', 0}};
    for (const auto& r : rates) {
        if (key == r[0]) {
            targetRate = r[1];
            ofSetFrameRate(targetRate);
        }
    }
}

void ofApp::drawHand(float cx, float cy, float degrees, const ofColor& color) {
    ofPushMatrix();
    // Moving before turning makes the hand pivot on the dial's centre; the other order would swing
    // the centre itself around the window's origin.
    ofTranslate(cx, cy);
    // Zero points up; y points down, so a positive turn is clockwise.
    ofRotate(degrees - 90);
    ofSetColor(color);
    // Starting at y = -4 centres the 8 pixel thickness on the pivot.
    ofDrawRectangle(0, -4, handLength, 8);
    ofPopMatrix();
}

void ofApp::draw() {
    const float t = ofGetElapsedTimef();

    ofNoFill();
    ofSetLineWidth(2);
    ofSetColor(90, 90, 110);
    ofDrawCircle(dialX, dialY, dialRadius);
    ofDrawCircle(stepDialX, stepDialY, dialRadius);
    ofSetLineWidth(1);

    ofFill();
    // The remainder keeps the angle below a full turn: 5 seconds give 450 degrees, drawn as 90.
    drawHand(dialX, dialY, std::fmod(t * degreesPerSecond, 360.f), ofColor(255, 170, 40));
    // Whole seconds only: a sixtieth of a turn each.
    drawHand(stepDialX, stepDialY, std::floor(t) * 6.f, ofColor(120, 200, 255));

    ofSetColor(80, 220, 120);
    // The bar stops growing at 600 pixels, reached at 75 frames a second.
    ofDrawRectangle(barsX, fpsBarY, std::min(ofGetFrameRate() * pixelsPerFps, barMax), barHeight);
    // With pacing off there is no rate to mark. At 30 the mark starts at 20 + 240 - 1 = 259, so
    // its 3 pixels straddle the bar's end for that rate.
    if (targetRate > 0) {
        ofSetColor(255, 255, 255);
        ofDrawRectangle(barsX + static_cast<float>(targetRate) * pixelsPerFps - 1, fpsBarY - 6, 3,
                        barHeight + 12);
    }

    ofSetColor(230, 90, 200);
    const float frameMillis = static_cast<float>(ofGetLastFrameTime()) * 1000.f;
    // This bar is full at 75 milliseconds.
    ofDrawRectangle(barsX, frameTimeBarY, std::min(frameMillis * pixelsPerMillisecond, barMax), barHeight);

    char text[96];
    ofSetColor(200, 200, 210);
    std::snprintf(text, sizeof text, "elapsed %.2f s", static_cast<double>(t));
    ofDrawBitmapString(text, dialX - 56, 30);
    std::snprintf(text, sizeof text, "whole seconds %d", static_cast<int>(t));
    ofDrawBitmapString(text, stepDialX - 64, 30);
    std::snprintf(text, sizeof text, "frame rate %.1f, asked for %d; last frame %.1f ms",
                  static_cast<double>(ofGetFrameRate()), targetRate, static_cast<double>(frameMillis));
    ofDrawBitmapString(text, barsX, 335);
    ofDrawBitmapString("keys 1, 3, 6: 10, 30, 60 frames a second; 0: unpaced", barsX, 468);
}
