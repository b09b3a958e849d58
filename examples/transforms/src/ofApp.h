#pragma once

#include "ofRuntime.h"

// The matrix stack. On the left, squares nested by one rotation and one scale each, built up
// without a pop in between; on the right, a sun with a planet and its moon, each turning about
// its parent by elapsed time.
class ofApp : public ofBaseApp {
public:
    static constexpr int numSquares = 6;
    static constexpr float squareSize = 220;
    static constexpr float stepDegrees = 15;
    static constexpr float stepScale = 0.8f;
    static constexpr float nestCentreX = 160;
    static constexpr float nestCentreY = 240;

    // The labels keep to the strip above this.
    static constexpr float labelBaseline = 20;
    static constexpr float labelStrip = 26;

    static constexpr float sunX = 480;
    static constexpr float sunY = 240;
    static constexpr float sunRadius = 40;
    static constexpr float planetOrbit = 110;
    static constexpr float planetRadius = 20;
    static constexpr float moonOrbit = 38;
    static constexpr float moonRadius = 8;

    // Colour of square i, darkest outside.
    static ofColor squareColor(int i);

    void setup() override;
    void draw() override;
};
