#pragma once

#include <deque>

#include "ofRuntime.h"

// OSC to itself: every frame the sketch sends the pointer as "/pointer x y" to its own port, and
// draws what comes back as a trail of discs, newest brightest. Any other program may send
// "/pointer x y", or "/disc x y r g b" for a disc that stays (the last few do), to the port
// shown at the bottom and logged at start; the last message that arrived is printed there too.
class ofApp : public ofBaseApp {
public:
    static constexpr int trailLength = 48;
    static constexpr int keptDiscs = 16;
    static constexpr float discRadius = 18;
    static inline const ofColor trailColor{0, 200, 255};

    // 0 listens on a free port.
    int port = 0;

    void setup() override;
    void update() override;
    void draw() override;

private:
    struct Disc {
        float x, y;
        ofColor color;
    };

    ofOscSender sender;
    ofOscReceiver receiver;
    std::deque<Disc> trail;
    std::deque<Disc> discs;
    std::string lastMessage = "nothing received yet";
};
