#pragma once

#include "ofRuntime.h"

// Every primitive, filled in the top row and outlined below it, and a strip of dots at random
// places in random colours: the same ones on every run, from a fixed seed.
class ofApp : public ofBaseApp {
public:
    static constexpr unsigned int seed = 2026;
    static constexpr int numDots = 24;

    struct Dot {
        float x, y, radius;
        ofColor color;
    };
    // The dots in the order of their random draws; the tests make the same draws.
    static Dot randomDot();

    void setup() override;
    void draw() override;

private:
    void drawPrimitives(float top);

    Dot dots[numDots];
};
