/*
 * Draws rings of circles from parameters that a panel edits. The group is filled before the preset
 * is loaded into it, and draw reads the current values anew each frame, so a change shows at once.
 */
#include "ofApp.h"

#include <algorithm>
#include <cmath>

// Petal 2 of 8 is a quarter turn; on ring 0 of 2 with radius 150 and amplitude 0 it lies 75 from
// the centre, at (530, 375).
ofVec2f ofApp::circleAt(int ring, int rings, int petal, int count, float radius, float amplitude,
                        int frequency) {
    const float turn = 2.f * 3.14159265f * float(petal) / float(count);
    const float r = radius * float(ring + 1) / float(rings) + amplitude * std::sin(float(frequency) * turn);
    return ofVec2f(centreX + r * std::cos(turn), centreY + r * std::sin(turn));
}

void ofApp::setup() {
    parameters.add(radius, count, size, rings, fill, colour, background, addRing, save, wave);
    gui.setup();
    gui.loadPreset(presetFile, parameters);
    // Stops at the parameter's own maximum, 8.
    addRingListener = addRing.newListener([this] { rings = std::min(rings.get() + 1, rings.getMax()); });
    saveListener = save.newListener([this] { gui.savePreset(savedFile, parameters); });
}

void ofApp::draw() {
    ofBackground(background.get());
    ofSetColor(colour.get());
    if (fill) {
        ofFill();
    } else {
        ofNoFill();
        ofSetLineWidth(2);
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int petal = 0; petal < count; ++petal) {
            const ofVec2f p = circleAt(ring, rings, petal, count, radius, amplitude, frequency);
            ofDrawCircle(p.x, p.y, size * float(ring + 1) / float(rings));
        }
    }
    gui.drawParameters(parameters);
}
