#pragma once

#include "ofRuntime.h"

// Feedback trails through an off-screen canvas and a shader: every frame the canvas is darkened a
// little and a disc is drawn at the pointer, so the pointer leaves a fading trail; the canvas
// then reaches the screen through a shader that maps its brightness v to the colour
// (v, v², v³): white where the disc is now, orange to red where it was.
class ofApp : public ofBaseApp {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    static constexpr float discRadius = 24;
    // Alpha of the black laid over the canvas each frame: how fast the trail fades.
    static constexpr int fade = 12;

    void setup() override;
    void draw() override;

    // The shader's mapping, for the test to compare with.
    static ofColor heat(float v);

private:
    ofFbo canvas;
    ofShader heatShader;
};
