/*
 * Draws a grid of noise-shaded grey cells, a star with a hexagonal hole, three line joins, three
 * line caps and a curve that follows the mouse. The background is set once in setup; draw then
 * asks the other methods for colours and points in every frame and passes them straight on. Stroke
 * settings sit between a style push and pop, so they don't leak into the next frame.
 */
#include "ofApp.h"

#include <cmath>

// Noise is sampled at the cell's pixel offset divided by noiseScale, so a larger noiseScale makes
// neighbouring greys more alike.
ofColor ofApp::fieldColor(int column, int row) {
    const float v = ofNoise(float(column) * cell / noiseScale, float(row) * cell / noiseScale);
    return ofColor(v * 255.f);
}

// Ten points 36 degrees apart, beginning at -90 degrees, straight above the centre since y grows
// downward. Even i takes the outer radius and odd i the inner, so five tips alternate with five
// notches.
std::vector<ofVec2f> ofApp::starPoints() {
    std::vector<ofVec2f> points;
    for (int i = 0; i < 10; ++i) {
        const float a = float(i) * 3.14159265f / 5 - 3.14159265f / 2;
        const float r = i % 2 ? starInner : starOuter;
        points.emplace_back(starX + r * std::cos(a), starY + r * std::sin(a));
    }
    return points;
}

std::vector<ofVec2f> ofApp::holePoints() {
    std::vector<ofVec2f> points;
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 3.14159265f / 3;
        points.emplace_back(starX + holeRadius * std::cos(a), starY + holeRadius * std::sin(a));
    }
    return points;
}

std::vector<ofVec2f> ofApp::curveThrough(float pointerX, float pointerY) {
    // The ends repeat: a curve runs between its second and second-last points.
    return {{20, 440}, {20, 440}, {170, 390}, {pointerX, pointerY}, {470, 390}, {620, 440}, {620, 440}};
}

void ofApp::setup() {
    ofBackground(30, 30, 40);
}

void ofApp::draw() {
    ofFill();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            ofSetColor(fieldColor(c, r));
            ofDrawRectangle(fieldX + c * cell, fieldY + r * cell, cell, cell);
        }
    }

    // Under the odd rule the hole's contour cuts it out of the star.
    ofSetColor(255, 140, 0);
    ofSetPolyMode(OF_POLY_WINDING_ODD);
    ofBeginShape();
    for (const ofVec2f& p : starPoints())
        ofVertex(p);
    // Closes the star and starts the hole inside the same shape; drawn as two shapes, they would
    // give the odd rule nothing to cut.
    ofNextContour(true);
    for (const ofVec2f& p : holePoints())
        ofVertex(p);
    ofEndShape(true);

    ofPushStyle();
    ofNoFill();
    ofSetLineWidth(strokeWidth);
    ofSetColor(120, 200, 255);
    const ofLineJoin joins[3] = {OF_LINE_JOIN_MITER, OF_LINE_JOIN_ROUND, OF_LINE_JOIN_BEVEL};
    for (int i = 0; i < 3; ++i) {
        ofSetLineJoin(joins[i]);
        ofPolyline v({{vX[i] - vHalf, vBottom}, {vX[i], vTop}, {vX[i] + vHalf, vBottom}});
        v.draw();
    }
    const ofLineCap caps[3] = {OF_LINE_CAP_BUTT, OF_LINE_CAP_ROUND, OF_LINE_CAP_SQUARE};
    for (int i = 0; i < 3; ++i) {
        ofSetLineCap(caps[i]);
        ofPolyline({{capLeft, capY[i]}, {capRight, capY[i]}}).draw();
    }

    ofSetLineWidth(4);
    ofSetLineCap(OF_LINE_CAP_ROUND);
    ofSetLineJoin(OF_LINE_JOIN_ROUND);
    ofSetColor(0, 255, 200);
    ofBeginShape();
    for (const ofVec2f& p : curveThrough(float(ofGetMouseX()), float(ofGetMouseY())))
        ofCurveVertex(p);
    ofEndShape();
    ofPopStyle();
}
