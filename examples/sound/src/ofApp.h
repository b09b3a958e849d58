#pragma once

#include <atomic>

#include "ofRuntime.h"

// A synthesiser played by the pointer and a sample's spectrum. Holding the left button plays a
// tone whose pitch follows the pointer across (three octaves from 110 Hz) and whose loudness
// follows it up; it is made in the sketch's own audioOut. A sample the sketch writes at start
// (plucked notes, looping) plays through an ofSoundPlayer, and its spectrum is drawn as bars.
class ofApp : public ofBaseApp {
public:
    // The spectrum in 256 bands of 86 Hz; the lowest 64 (up to 5.5 kHz) are drawn.
    static constexpr int numBands = 256;
    static constexpr int drawnBands = 64;
    static constexpr float barsX = 20;
    static constexpr float barsY = 40;
    static constexpr float barsWidth = 600;
    static constexpr float barsHeight = 300;
    static constexpr float pointerRadius = 14;
    static constexpr int sampleRate = 44100;
    static constexpr float lowestPitch = 110;

    // The tone's pitch and peak amplitude at a pointer position in a window of that size.
    static float pitchAt(float x, float width);
    static float amplitudeAt(float y, float height);
    // The looping sample: plucked notes at these pitches, one every quarter second.
    static constexpr float notes[4] = {220, 277.18f, 329.63f, 440};
    static bool writeSample(const std::string& path);

    void setup() override;
    void update() override;
    void draw() override;
    void exit() override;
    void audioOut(ofSoundBuffer& buffer) override;

private:
    ofSoundStream stream;
    ofSoundPlayer sample;
    std::atomic<float> pitch{lowestPitch};
    std::atomic<float> amplitude{0};
    // The audio thread's own.
    double phase = 0;
    float level = 0;
};
