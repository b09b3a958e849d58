#include "ofApp.h"

ofApp::Dot ofApp::randomDot() {
    Dot d;
    d.x = ofRandom(20, 620);
    d.y = ofRandom(350, 460);
    d.radius = ofRandom(6, 16);
    // One draw at a time: the order of a call's arguments is the compiler's, so the same seed
    // would give other colours with another compiler (the browser's).
    const int red = static_cast<int>(ofRandom(64, 255));
    const int green = static_cast<int>(ofRandom(64, 255));
    const int blue = static_cast<int>(ofRandom(64, 255));
    d.color = ofColor(red, green, blue);
    return d;
}

void ofApp::setup() {
    ofSetCircleResolution(64);
    ofBackground(30, 30, 40);
    // Seeding has to come before the first randomDot call.
    ofSeedRandom(seed);
    for (Dot& d : dots) {
        d = randomDot();
    }
}

// One of each shape in a row 100 pixels high, from the left: rectangle, circle, ellipse,
// triangle and line.
void ofApp::drawPrimitives(float top) {
    // Fill mode and line width are left to the caller, which is how one method serves both rows.
    ofSetColor(230, 60, 60);
    ofDrawRectangle(30, top, 100, 100);
    ofSetColor(60, 200, 90);
    ofDrawCircle(220, top + 50, 50);
    ofSetColor(70, 120, 230);
    ofDrawEllipse(350, top + 50, 120, 70);
    ofSetColor(240, 200, 40);
    ofDrawTriangle(430, top + 100, 530, top + 100, 480, top);
    ofSetColor(255, 255, 255);
    ofDrawLine(560, top, 620, top + 100);
}

void ofApp::draw() {
    // Labels first: the dots may lie over theirs.
    ofSetColor(170, 170, 190);
    ofDrawBitmapString("ofFill()", 30, 30);
    ofDrawBitmapString("ofNoFill(), ofSetLineWidth(3)", 30, 180);
    ofDrawBitmapString("ofSeedRandom(2026), then ofRandom for place, size and colour", 30, 332);

    ofFill();
    drawPrimitives(40);

    ofNoFill();
    ofSetLineWidth(3);
    drawPrimitives(190);
    // The width would otherwise carry over into later drawing.
    ofSetLineWidth(1);

    ofFill();
    for (const Dot& d : dots) {
        ofSetColor(d.color);
        ofDrawCircle(d.x, d.y, d.radius);
    }
}
