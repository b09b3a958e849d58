#include "ofApp.h"

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofMath.h"

void ofApp::setup() {
    ofBackground(0, 255);
    // Eight draws per triangle, in this order, so a seed fixes the whole picture.
    for (MovingTriangle& t : triangles) {
        t.x1 = ofRandomWidth();
        t.y1 = ofRandomHeight();
        t.x2 = ofRandomWidth();
        t.y2 = ofRandomHeight();
        t.vx1 = ofRandom(-2, 2);
        t.vy1 = ofRandom(-2, 2);
        t.vx2 = ofRandom(-2, 2);
        t.vy2 = ofRandom(-2, 2);
    }
}

void ofApp::update() {
    const float w = static_cast<float>(ofGetWidth());
    const float h = static_cast<float>(ofGetHeight());
    for (MovingTriangle& t : triangles) {
        t.x1 += t.vx1;
        t.y1 += t.vy1;
        t.x2 += t.vx2;
        t.y2 += t.vy2;

        // Strict tests, no clamping: only the sign of the velocity flips.
        if (t.x1 < 0 || t.x1 > w) t.vx1 = -t.vx1;
        if (t.y1 < 0 || t.y1 > h) t.vy1 = -t.vy1;
        if (t.x2 < 0 || t.x2 > w) t.vx2 = -t.vx2;
        if (t.y2 < 0 || t.y2 > h) t.vy2 = -t.vy2;
    }
}

void ofApp::draw() {
    const float mx = static_cast<float>(mouseX);
    const float my = static_cast<float>(mouseY);
    for (const MovingTriangle& t : triangles) {
        ofSetColor(255, 127, 0, 20);
        ofDrawTriangle(t.x1, t.y1, t.x2, t.y2, mx, my);
    }
}
