#include "ofApp.h"

ofColor ofApp::squareColor(int i) {
    return ofColor(40.f + 40.f * static_cast<float>(i), 90.f + 25.f * static_cast<float>(i), 200.f);
}

void ofApp::setup() {
    ofSetCircleResolution(64);
    ofBackground(20, 20, 20);
    ofSetRectMode(OF_RECTMODE_CENTER);
}

void ofApp::draw() {
    ofSetColor(200, 200, 200);
    ofDrawBitmapString("ofRotate(15), ofScale(0.8) per square", 10, labelBaseline);
    ofDrawBitmapString("ofPushMatrix() per level", 384, labelBaseline);

    // Each square lives in the space of the one before it: turned a further step and shrunk.
    ofPushMatrix();
    ofTranslate(nestCentreX, nestCentreY);
    for (int i = 0; i < numSquares; ++i) {
        ofRotate(stepDegrees);
        ofScale(stepScale, stepScale);
        ofSetColor(squareColor(i));
        ofDrawRectangle(0, 0, squareSize, squareSize);
    }
    ofPopMatrix();

    const float t = ofGetElapsedTimef();
    ofPushMatrix();
    ofTranslate(sunX, sunY);
    ofSetColor(255, 200, 40);
    ofDrawCircle(0, 0, sunRadius);

    ofRotate(t * 30);
    ofTranslate(planetOrbit, 0);
    ofSetColor(60, 140, 255);
    ofDrawCircle(0, 0, planetRadius);

    // The moon turns about the planet, so it also follows the planet's turn about the sun.
    ofPushMatrix();
    ofRotate(t * 120);
    ofTranslate(moonOrbit, 0);
    ofSetColor(220, 220, 220);
    ofDrawCircle(0, 0, moonRadius);
    ofPopMatrix();
    ofPopMatrix();
}
