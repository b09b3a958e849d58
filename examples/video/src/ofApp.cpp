/*
 * Plays a looping clip beside a mosaic of its block averages, records the sketch to a movie, and
 * lets a drag scrub the clip. Pressing pauses the movie, pressing and dragging set its frame from
 * the pointer, and releasing lets it run on from there.
 */
#include "ofApp.h"

#include <algorithm>
#include <cmath>

ofColor ofApp::blockAverage(const ofPixels& pixels, int bx, int by, int size) {
    // Blocks at the right and bottom edges are cut to the pixels that exist. bx and by must lie
    // inside the picture, so that n is at least 1 for the division.
    const int w = std::min(size, pixels.getWidth() - bx);
    const int h = std::min(size, pixels.getHeight() - by);
    int sum[3] = {0, 0, 0};
    for (int y = by; y < by + h; ++y) {
        const unsigned char* row = pixels.getRow(y) + bx * 3;
        for (int i = 0; i < w * 3; ++i) {
            sum[i % 3] += row[i];
        }
    }
    const int n = w * h;
    // Adding n / 2 rounds to the nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2, not 1.
    return ofColor((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n);
}

int ofApp::frameAt(float x, float width, int frames) {
    // Dividing by width - 1 lets the last pixel reach the last frame: at width 680 with 90 frames,
    // x = 679 gives 89.
    const float position = std::clamp(x / std::max(width - 1.f, 1.f), 0.f, 1.f);
    return static_cast<int>(std::lround(position * static_cast<float>(std::max(frames - 1, 0))));
}

void ofApp::setup() {
    ofBackground(24);
    if (!movie.load("clip.mp4")) {
        return; // the error is logged; the window stays dark
    }
    movie.setLoopState(OF_LOOP_NORMAL);
    movie.play();
    ofBeginSaveMovie("recording.mp4", 30);
    recording = true;
}

void ofApp::update() {
    movie.update();
    if (recording && ofGetFrameNum() >= static_cast<std::uint64_t>(recordedFrames)) {
        ofEndSaveMovie();
        recording = false;
    }
}

void ofApp::draw() {
    if (!movie.isLoaded()) {
        return;
    }
    ofSetColor(255);
    movie.draw(movieX, picturesY);
    const ofPixels& pixels = movie.getPixels();
    if (pixels.isAllocated()) {
        for (int by = 0; by < pixels.getHeight(); by += block) {
            for (int bx = 0; bx < pixels.getWidth(); bx += block) {
                ofSetColor(blockAverage(pixels, bx, by, block));
                ofDrawRectangle(mosaicX + bx, picturesY + by, std::min(block, pixels.getWidth() - bx),
                                std::min(block, pixels.getHeight() - by));
            }
        }
    }
    // Where the movie is: the bar's filled part.
    ofSetColor(60);
    ofDrawRectangle(0, barY, ofGetWidth(), 12);
    ofSetColor(recording ? ofColor(220, 60, 60) : ofColor(230));
    ofDrawRectangle(0, barY, ofGetWidth() * movie.getPosition(), 12);
}

void ofApp::scrub(int x) {
    movie.setFrame(
        frameAt(static_cast<float>(x), static_cast<float>(ofGetWidth()), movie.getTotalNumFrames()));
}

void ofApp::mousePressed(int x, int, int) {
    // Without the pause, playback would move on from the scrubbed frame while the button is held.
    movie.setPaused(true);
    scrub(x);
}

void ofApp::mouseDragged(int x, int, int) {
    scrub(x);
}

void ofApp::mouseReleased(int, int, int) {
    movie.setPaused(false);
}

void ofApp::keyPressed(int key) {
    if (key != 'r') {
        return;
    }
    if (recording) {
        ofEndSaveMovie();
        recording = false;
    } else {
        ofBeginSaveMovie("recording.mp4", 30);
        // Takes the runtime's answer, so a save that did not start leaves recording false.
        recording = ofIsSavingMovie();
    }
}
