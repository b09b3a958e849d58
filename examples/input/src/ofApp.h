#pragma once

#include "ofRuntime.h"

// What the window knows about input, drawn every frame: a disc at the pointer with a dot where
// it was the frame before, a square per mouse button that lights while the button is held, a cell
// per letter and a cross of arrow keys that light while the key is held, and a bar that lights
// while any key is held.
class ofApp : public ofBaseApp {
public:
    static constexpr int numButtons = 3;
    static constexpr float buttonSize = 40;
    static constexpr float buttonsX = 20;
    static constexpr float buttonsY = 20;
    static constexpr float buttonStep = 50;

    static constexpr int numLetters = 26;
    static constexpr float letterSize = 20;
    static constexpr float lettersX = 34;
    static constexpr float lettersY = 430;
    static constexpr float letterStep = 22;

    static constexpr float anyKeyX = 34;
    static constexpr float anyKeyY = 400;
    static constexpr float anyKeyWidth = 570;
    static constexpr float anyKeyHeight = 16;

    static constexpr float arrowsX = 560;
    static constexpr float arrowsY = 60;
    static constexpr float arrowSize = 30;

    static constexpr float pointerRadius = 16;

    void setup() override;
    void draw() override;

private:
    // A cell filled in `lit` while on, outlined in grey while off.
    static void drawCell(float x, float y, float w, float h, bool on, const ofColor& lit);
};
