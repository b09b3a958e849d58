#pragma once

#include "ofRuntime.h"

// A movie from the data folder, playing in a loop on the left and as a mosaic of its frame's
// block averages on the right; a bar below shows where it is. Dragging with the pointer
// scrubs: the pointer's x across the window picks the frame, exactly. The sketch records
// itself: its first three seconds go into recording.mp4 in the data folder, and `r` starts
// or ends another recording.
class ofApp : public ofBaseApp {
public:
    static constexpr float movieX = 10;
    static constexpr float mosaicX = 350;
    static constexpr float picturesY = 20;
    static constexpr float barY = 274;
    static constexpr int block = 16;
    static constexpr int recordedFrames = 90;

    // The average colour of the block x block square at (bx, by) of `pixels` (cut at the edges).
    static ofColor blockAverage(const ofPixels& pixels, int bx, int by, int block);
    // The frame the pointer's x picks in a window `width` wide, of a movie of `frames`.
    static int frameAt(float x, float width, int frames);

    void setup() override;
    void update() override;
    void draw() override;
    void keyPressed(int key) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;

private:
    void scrub(int x);

    ofVideoPlayer movie;
    bool recording = false;
};
