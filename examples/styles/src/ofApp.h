#pragma once

#include "ofRuntime.h"

// Blend modes and the style stack. Top: three discs in red, green and blue added together on
// the left, laid over each other at half opacity with alpha blending on the right. Bottom: an
// outlined frame drawn inside a pushed style, then a filled bar that shows the style popped back.
class ofApp : public ofBaseApp {
public:
    static constexpr float discRadius = 70;
    static constexpr int halfAlpha = 128;
    // Disc centres around the middle of each half.
    static constexpr float discOffsets[3][2] = {{0, -35}, {-35, 30}, {35, 30}};
    static constexpr float additiveX = 160;
    static constexpr float alphaX = 480;
    static constexpr float discsY = 170;

    static ofColor discColor(int i);

    void setup() override;
    void draw() override;

private:
    void drawDiscs(float cx, int alpha);
};
