#pragma once

#include <string>
#include <vector>

#include "ofRuntime.h"

// Type: a title measured and centred over a rule as wide as its ink, a line of Arabic and one
// of Devanagari, shaped and centred, and the outlines of a word whose points drift smoothly.
class ofApp : public ofBaseApp {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    static constexpr float centreX = 320;

    static constexpr int titleSize = 44;
    static constexpr float titleY = 70;
    static constexpr float ruleGap = 10; // below the title's ink
    static constexpr int lineSize = 30;
    static constexpr float arabicY = 165;
    static constexpr float devanagariY = 240;
    static constexpr int outlineSize = 120;
    static constexpr float outlineY = 410;
    // How far an outline point wanders, in pixels.
    static constexpr float drift = 8;

    static const char* const title;
    static const char* const arabic;
    static const char* const devanagari;
    static const char* const outlineWord;

    void setup() override;
    void update() override;
    void draw() override;

private:
    ofTrueTypeFont titleFont;
    ofTrueTypeFont lineFont;
    ofTrueTypeFont outlineFont;
    std::vector<ofTextOutline> outlines;
    std::vector<ofVec3f> points;
    std::vector<std::vector<ofPolyline>> contours;
};
