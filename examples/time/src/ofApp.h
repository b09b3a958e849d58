#pragma once

#include "ofRuntime.h"

// The runtime's clocks. A hand that turns a quarter turn per second of elapsed time, a second
// hand that steps once a second, a bar as long as the measured frame rate with a mark at the
// rate asked for, and a bar as long as the last frame took. Keys 1, 3 and 6 ask for 10, 30 and
// 60 frames a second, 0 turns pacing off.
class ofApp : public ofBaseApp {
public:
    static constexpr float dialX = 170;
    static constexpr float dialY = 180;
    static constexpr float dialRadius = 120;
    static constexpr float handLength = 110;
    static constexpr float degreesPerSecond = 90;

    static constexpr float stepDialX = 470;
    static constexpr float stepDialY = 180;

    static constexpr float barsX = 20;
    static constexpr float fpsBarY = 350;
    static constexpr float frameTimeBarY = 410;
    static constexpr float barHeight = 30;
    // Bar pixels per frame a second, and per millisecond.
    static constexpr float pixelsPerFps = 8;
    static constexpr float pixelsPerMillisecond = 8;
    static constexpr float barMax = 600;

    void setup() override;
    void draw() override;
    void keyPressed(int key) override;

private:
    static void drawHand(float cx, float cy, float degrees, const ofColor& color);

    int targetRate = 30;
};
