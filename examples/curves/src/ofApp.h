#pragma once

#include "ofRuntime.h"

// Shapes of one's own: a noise field of grey cells, an orange star with a hexagonal hole, thick
// strokes with each join and cap, and a curve through the pointer. The places are public so the
// test can draw them again on the CPU.
class ofApp : public ofBaseApp {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;

    // The noise field: cells of `cell` pixels from (fieldX, fieldY), grey = ofNoise at the cell / scale.
    static constexpr int fieldX = 20, fieldY = 20, cell = 10, columns = 20, rows = 16;
    static constexpr float noiseScale = 60;
    static ofColor fieldColor(int column, int row);

    static constexpr float starX = 470, starY = 110, starOuter = 90, starInner = 40, holeRadius = 22;
    static std::vector<ofVec2f> starPoints();
    static std::vector<ofVec2f> holePoints();

    // Three V shapes with the three joins, and three lines with the three caps, 16 pixels wide.
    static constexpr float strokeWidth = 16;
    static constexpr float vTop = 240, vBottom = 320, vHalf = 40;
    static constexpr float vX[3] = {70, 190, 310};
    static constexpr float capLeft = 420, capRight = 580;
    static constexpr float capY[3] = {250, 290, 330};

    static std::vector<ofVec2f> curveThrough(float pointerX, float pointerY);

    void setup() override;
    void draw() override;
};
