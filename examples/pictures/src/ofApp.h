#pragma once

#include "ofRuntime.h"

// A photo from the data folder, drawn tinted on the left and as a mosaic on the right: the
// mosaic's pixels are the photo's, averaged over square blocks, and are saved as mosaic.jpg.
class ofApp : public ofBaseApp {
public:
    static constexpr float photoX = 0;
    static constexpr float mosaicX = 320;
    static constexpr float picturesY = 120;
    static constexpr int block = 16;
    static ofColor tint() { return ofColor(255, 170, 110); }

    // Each block x block square of `pixels` filled with its average colour.
    static ofPixels mosaic(const ofPixels& pixels, int block);

    void setup() override;
    void draw() override;

private:
    ofImage photo;
    ofImage tiles;
};
