/*
 * Plays a sine tone under the pointer and draws the spectrum of a looping sample. setup writes the
 * sample, loads it and opens the output stream; from then on update turns the mouse into a pitch
 * and an amplitude, which reach audioOut on the audio thread through atomics. phase and level are
 * touched by audioOut alone, so they carry over from one buffer to the next without a lock.
 */
#include "ofApp.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

float ofApp::pitchAt(float x, float width) {
    // Equal distances give equal intervals: the middle of the window is 110 * 2^1.5, about 311 Hz,
    // and the right edge 880 Hz.
    return lowestPitch * std::pow(2.f, 3.f * ofClamp(x / width, 0.f, 1.f));
}

float ofApp::amplitudeAt(float y, float height) {
    // y grows downwards, so it is inverted: 0.5 at the top edge, 0.1 at the bottom.
    return 0.1f + 0.4f * (1.f - ofClamp(y / height, 0.f, 1.f));
}

// A 16-bit mono WAV file, written by hand: no sample ships with the sketch.
bool ofApp::writeSample(const std::string& path) {
    // A folder that cannot be made shows up as a failed write, which the return value reports.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int frames = sampleRate;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    const int noteFrames = frames / 4;
    for (int i = 0; i < frames; ++i) {
        // 44100 / 4 = 11025 leaves no remainder, so note stays within 0 to 3; otherwise the last
        // frames would index past notes.
        const int note = i / noteFrames;
        const double t = static_cast<double>(i % noteFrames) / sampleRate;
        const double f = notes[note];
        // A fundamental and two fainter harmonics, rising in 5 ms (a sudden start would click
        // across the spectrum) and dying away.
        const double v = (std::sin(2 * M_PI * f * t) + 0.4 * std::sin(4 * M_PI * f * t) +
                          0.2 * std::sin(6 * M_PI * f * t)) *
                         std::min(1.0, t / 0.005) * std::exp(-6 * t) * 0.45;
        // The partials sum to at most 1.6, and 1.6 * 0.45 = 0.72 keeps the cast within 16 bits.
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v * 32767);
    }
    std::ofstream out(path, std::ios::binary);
    // WAV fields are little-endian, so the low byte goes first whatever the machine's own order.
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int b = 0; b < bytes; ++b) {
            out.put(static_cast<char>((value >> (8 * b)) & 0xff));
        }
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    // The RIFF size counts what follows it: 36 bytes of headers and the samples, 88200 bytes here.
    put(36 + dataBytes, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(sampleRate, 4);
    put(sampleRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out << "data";
    put(dataBytes, 4);
    for (const std::int16_t s : samples) {
        put(static_cast<std::uint16_t>(s), 2);
    }
    return static_cast<bool>(out);
}

void ofApp::setup() {
    ofBackground(20, 22, 30);
    ofSetCircleResolution(48);
    const std::string path = ofToDataPath("plucks.wav");
    if (writeSample(path) && sample.load(path)) {
        sample.setLoop(true);
        sample.setVolume(0.8f);
        sample.play();
    }
    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.sampleRate = sampleRate;
    settings.setOutListener(this);
    stream.setup(settings);
}

void ofApp::update() {
    const float w = static_cast<float>(ofGetWidth()), h = static_cast<float>(ofGetHeight());
    pitch = pitchAt(static_cast<float>(ofGetMouseX()), w);
    amplitude = ofGetMousePressed(0) ? amplitudeAt(static_cast<float>(ofGetMouseY()), h) : 0.f;
}

void ofApp::audioOut(ofSoundBuffer& buffer) {
    const float wanted = amplitude.load();
    const double step = 2 * M_PI * pitch.load() / buffer.getSampleRate();
    const int channels = buffer.getNumChannels();
    for (std::size_t f = 0; f < buffer.getNumFrames(); ++f) {
        // The level glides to the target in about 5 ms, so starting and stopping do not click.
        level += (wanted - level) * 0.005f;
        const float value = level * static_cast<float>(std::sin(phase));
        // Advancing a kept phase avoids a jump in the wave when the pitch changes; the wrap keeps
        // its precision in long runs.
        phase = std::fmod(phase + step, 2 * M_PI);
        for (int c = 0; c < channels; ++c) {
            buffer[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = value;
        }
    }
}

void ofApp::draw() {
    const float* spectrum = ofSoundGetSpectrum(numBands);
    const float barWidth = barsWidth / drawnBands;
    ofFill();
    for (int i = 0; i < drawnBands; ++i) {
        // Magnitudes of a few tenths fill the height.
        const float height = std::min(1.f, spectrum[i] * 4.f) * barsHeight;
        ofSetColor(80 + 2 * i, 180, 255 - 2 * i);
        ofDrawRectangle(barsX + barWidth * static_cast<float>(i) + 1, barsY + barsHeight - height,
                        barWidth - 2, height);
    }
    ofNoFill();
    ofSetColor(90, 90, 110);
    ofDrawRectangle(barsX, barsY, barsWidth, barsHeight);

    ofFill();
    const bool playing = ofGetMousePressed(0);
    if (playing) {
        ofSetColor(255, 170, 60);
    } else {
        ofSetColor(200, 200, 210);
    }
    ofDrawCircle(static_cast<float>(ofGetMouseX()), static_cast<float>(ofGetMouseY()), pointerRadius);
    ofSetColor(200, 200, 210);
    ofDrawBitmapString("hold the left button to play; across: pitch, up: loudness", 20, 380);
    ofDrawBitmapString("tone " + std::to_string(static_cast<int>(pitch.load())) + " Hz" +
                           (playing ? ", playing" : ""),
                       20, 400);
    // With a 44100 Hz mixer this is 22050 * 64 / 256 = 5512; dividing 64 by 256 first would give
    // 0.
    const int top = ofSoundGetMixerSampleRate() / 2 * drawnBands / numBands;
    ofDrawBitmapString("the sample's spectrum, 0 Hz to " + std::to_string(top) + " Hz", 20, 30);
}

void ofApp::exit() {
    stream.close();
    sample.stop();
}
