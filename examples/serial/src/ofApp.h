#pragma once

#include <deque>
#include <string>

#include "ofRuntime.h"

// Lines from a serial device, such as a board printing a sensor's value once a line: the last
// lines as text on the left, and each line's first number (0 to 1023) as a bar of the plot on
// the right, newest at the right edge. Without a device on the command line it lists the
// devices it finds.
class ofApp : public ofBaseApp {
public:
    static constexpr int maxLines = 24;
    static constexpr float plotX = 260;
    static constexpr float plotY = 40;
    static constexpr float plotWidth = 360;
    static constexpr float plotHeight = 400;
    static constexpr float barWidth = 12;
    static constexpr float maxValue = 1023;
    static inline const ofColor barColor{250, 180, 40};

    std::string device;
    int baud = 9600;

    void setup() override;
    void update() override;
    void draw() override;

private:
    ofSerial serial;
    std::string partial;
    std::deque<std::string> lines;
    std::deque<float> values;
    std::string status;
};
