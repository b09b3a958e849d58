#include "ofApp.h"

ofColor ofApp::discColor(int i) {
    return ofColor(i == 0 ? 255.f : 0.f, i == 1 ? 255.f : 0.f, i == 2 ? 255.f : 0.f);
}

void ofApp::setup() {
    ofSetCircleResolution(64);
    ofBackground(0);
}

void ofApp::drawDiscs(float cx, int alpha) {
    for (int i = 0; i < 3; ++i) {
        ofSetColor(discColor(i), alpha);
        ofDrawCircle(cx + discOffsets[i][0], discsY + discOffsets[i][1], discRadius);
    }
}

void ofApp::draw() {
    ofSetColor(200, 200, 200);
    ofDrawBitmapString("OF_BLENDMODE_ADD", 96, 30);
    ofDrawBitmapString("OF_BLENDMODE_ALPHA, alpha 128", 364, 30);
    ofDrawBitmapString("inside ofPushStyle()", 80, 468);
    ofDrawBitmapString("after ofPopStyle()", 408, 468);

    ofFill();
    // Light adds up: where all three meet, white.
    ofPushStyle();
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    drawDiscs(additiveX, 255);
    ofPopStyle();

    // Paint covers: each disc lies over the ones before it.
    ofEnableAlphaBlending();
    drawDiscs(alphaX, halfAlpha);

    // Everything set inside the pushed style is gone after the pop: the bar is filled, white and
    // drawn from its corner again.
    ofSetColor(255);
    ofPushStyle();
    ofNoFill();
    ofSetLineWidth(6);
    ofSetColor(255, 0, 255);
    ofSetRectMode(OF_RECTMODE_CENTER);
    ofDrawRectangle(160, 400, 200, 80);
    ofPopStyle();
    ofDrawRectangle(380, 360, 200, 80);
}
