/*
 * Traces lines through a noise field once in setup, then draws them with a frame each time. The
 * same drawing code serves the screen, the SVG and the PDF, as an export only wraps one ordinary
 * frame.
 */
#include "ofApp.h"

#include <cmath>
#include <filesystem>

const ofColor ofApp::paper(250, 248, 240);
const ofColor ofApp::ink(20, 30, 70);

std::vector<ofPolyline> ofApp::lines() {
    std::vector<ofPolyline> out;
    // Dividing by one more than the number of columns keeps the first and last starts a whole step
    // off the margin.
    const float spanX = (width - 2 * margin) / (columns + 1);
    const float spanY = (height - 2 * margin) / (rows + 1);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            ofPolyline line;
            float x = margin + c * spanX, y = margin + r * spanY;
            line.addVertex(ofVec3f(x, y, 0));
            for (int s = 0; s < steps; ++s) {
                // Noise from 0 to 1 becomes an angle of up to two full turns. Nearby points get
                // similar angles, so the lines bend smoothly.
                const float angle = ofNoise(x * 0.006f, y * 0.006f) * 4.f * 3.14159265f;
                const float nx = x + std::cos(angle) * stepLength, ny = y + std::sin(angle) * stepLength;
                // The pen stays inside the frame.
                if (nx < margin + 4 || nx > width - margin - 4 || ny < margin + 4 ||
                    ny > height - margin - 4) {
                    break;
                }
                x = nx;
                y = ny;
                line.addVertex(ofVec3f(x, y, 0));
            }
            // A start already at the frame makes no line.
            if (line.size() > 1) out.push_back(line);
        }
    }
    return out;
}

void ofApp::setup() {
    ofBackground(paper);
    drawing = lines();
    // The error_code overload does not throw when the folder cannot be made.
    std::error_code ignored;
    std::filesystem::create_directories(ofToDataPath("", true), ignored);
}

void ofApp::draw() {
    // 0 writes this frame as SVG, 1 the next as PDF, and 2 means nothing is left to save. Pressing
    // 's' starts again at 0.
    const bool svg = saveFrame == 0, pdf = saveFrame == 1;
    if (svg) ofBeginSaveScreenAsSVG("plotter.svg");
    if (pdf) ofBeginSaveScreenAsPDF("plotter.pdf");

    ofSetColor(ink);
    ofSetLineWidth(penWidth);
    ofSetLineJoin(OF_LINE_JOIN_ROUND);
    ofSetLineCap(OF_LINE_CAP_ROUND);
    ofNoFill();
    ofDrawRectangle(margin, margin, width - 2 * margin, height - 2 * margin);
    ofFill();
    for (const ofPolyline& line : drawing) {
        line.draw();
    }

    if (svg) ofEndSaveScreenAsSVG();
    if (pdf) ofEndSaveScreenAsPDF();
    if (saveFrame < 2) ++saveFrame;
}

void ofApp::keyPressed(int key) {
    if (key == 's') saveFrame = 0;
}
