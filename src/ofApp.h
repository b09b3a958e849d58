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

    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void mouseEntered(int x, int y) override;
    void mouseExited(int x, int y) override;
    void windowResized(int w, int h) override;
    void gotMessage(ofMessage msg) override;
    void dragEvent(ofDragInfo dragInfo) override;

    static constexpr int numTriangles = 100;
    // Held inside the object: the per-frame work allocates nothing.
    MovingTriangle triangles[numTriangles];
};
