#pragma once

#include "ofBaseApp.h"

// Two free vertices in window pixels (origin top left) and their velocities in
// pixels per frame; the third vertex is the mouse.
struct MovingTriangle {
    float x1, y1, x2, y2;
    float vx1, vy1, vx2, vy2;
};

class ofApp : public ofBaseApp {
public:
    void setup() override;
    void update() override;
    void draw() override;
    // Input reaches the sketch only through the mouse fields the base class keeps;
    // its input callbacks stay the base class's empty ones.

    static constexpr int numTriangles = 100;
    // Held inside the object: the per-frame work allocates nothing.
    MovingTriangle triangles[numTriangles];
};
