#pragma once

#include <string>
#include <vector>

#include "ofRuntime.h"

// A drawing for a pen plotter: streamlines of a noise field inside a frame, ink on paper. The
// first frame is saved as plotter.svg and the second as plotter.pdf in the data folder (made
// if missing); 's' saves both again. The lines are public so the test can draw them again.
class ofApp : public ofBaseApp {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    static constexpr float margin = 30;
    static constexpr float penWidth = 2;
    static const ofColor paper;
    static const ofColor ink;

    // The streamlines, each a polyline of `steps` segments of `stepLength` pixels from a
    // point of a grid, turning with ofNoise.
    static constexpr int columns = 9, rows = 7, steps = 40;
    static constexpr float stepLength = 5;
    static std::vector<ofPolyline> lines();

    void setup() override;
    void draw() override;
    void keyPressed(int key) override;

private:
    std::vector<ofPolyline> drawing;
    // Frames into the next saves: the SVG at 0, the PDF at 1.
    int saveFrame = 0;
};
