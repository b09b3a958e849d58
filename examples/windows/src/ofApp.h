#pragma once

#include <string>

#include "ofRuntime.h"

// One window's app: its own background, a disc in the middle of its own window, and a square
// that follows the pointer while the pointer is over this window.
class ofApp : public ofBaseApp {
public:
    static constexpr float discRadius = 60;
    static constexpr float squareSize = 24;

    ofApp(std::string title, ofColor background, ofColor accent);

    void setup() override;
    void draw() override;
    void mouseEntered(int x, int y) override;
    void mouseExited(int x, int y) override;

private:
    std::string title;
    ofColor background;
    ofColor accent;
    bool pointerInside = false;
};
