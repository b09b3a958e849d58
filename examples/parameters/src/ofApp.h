#pragma once

#include "ofRuntime.h"

// A rosette of circles whose every number, colour and switch sits in a panel. The preset in
// the data folder is loaded at start; "save" writes what the panel shows to saved.json beside
// it, and "add ring" adds a ring.
class ofApp : public ofBaseApp {
public:
    static constexpr float centreX = 530;
    static constexpr float centreY = 300;
    static constexpr const char* presetFile = "preset.json";
    static constexpr const char* savedFile = "saved.json";

    void setup() override;
    void draw() override;

    // Where each circle of the rosette goes: ring r (0 inside) and petal i.
    static ofVec2f circleAt(int ring, int rings, int petal, int count, float radius, float amplitude,
                            int frequency);

    ofParameter<float> radius{"radius", 150.f, 20.f, 260.f};
    ofParameter<int> count{"count", 8, 3, 48};
    ofParameter<float> size{"size", 16.f, 2.f, 60.f};
    ofParameter<int> rings{"rings", 2, 1, 8};
    ofParameter<bool> fill{"fill", true};
    ofParameter<ofColor> colour{"colour", ofColor(90, 200, 255)};
    ofParameter<ofColor> background{"background", ofColor(30, 30, 30)};
    ofParameter<void> addRing{"add ring"};
    ofParameter<void> save{"save"};
    ofParameter<float> amplitude{"amplitude", 0.f, 0.f, 80.f};
    ofParameter<int> frequency{"frequency", 2, 1, 12};
    ofParameterGroup wave{"wave", amplitude, frequency};
    ofParameterGroup parameters{"parameters"};

private:
    ofGui gui;
    ofEventListener addRingListener;
    ofEventListener saveListener;
};
