/*
 * Turns the callbacks an application receives into lines of text, kept in arrival order, so a test
 * can compare the whole sequence with a list of strings. Callbacks without arguments add their
 * bare name; the others add the name followed by their values, separated by spaces.
 */
#pragma once

// An application that records each plain callback it receives.

#include <string>
#include <vector>

#include "ofBaseApp.h"

class ofRecordingApp : public ofBaseApp {
public:
    // Keep the event-argument adapters visible next to the overrides.
    using ofBaseApp::draw;
    using ofBaseApp::exit;
    using ofBaseApp::keyPressed;
    using ofBaseApp::keyReleased;
    using ofBaseApp::mouseDragged;
    using ofBaseApp::mouseEntered;
    using ofBaseApp::mouseExited;
    using ofBaseApp::mouseMoved;
    using ofBaseApp::mousePressed;
    using ofBaseApp::mouseReleased;
    using ofBaseApp::mouseScrolled;
    using ofBaseApp::setup;
    using ofBaseApp::touchCancelled;
    using ofBaseApp::touchDoubleTap;
    using ofBaseApp::touchDown;
    using ofBaseApp::touchMoved;
    using ofBaseApp::touchUp;
    using ofBaseApp::update;
    using ofBaseApp::windowResized;

    void setup() override { calls.push_back("setup"); }
    void update() override { calls.push_back("update"); }
    void draw() override { calls.push_back("draw"); }
    void exit() override { calls.push_back("exit"); }
    void windowResized(int w, int h) override { record("windowResized", w, h); }
    // Keys are logged as decimal codes: 'a' gives "keyPressed 97".
    void keyPressed(int key) override { record("keyPressed", key); }
    void keyReleased(int key) override { record("keyReleased", key); }
    void mouseMoved(int x, int y) override { record("mouseMoved", x, y); }
    void mouseDragged(int x, int y, int b) override { record("mouseDragged", x, y, b); }
    void mousePressed(int x, int y, int b) override { record("mousePressed", x, y, b); }
    void mouseReleased(int x, int y, int b) override { record("mouseReleased", x, y, b); }
    // std::to_string prints floats with six decimals, so a scroll of (0, 1.5) at (5, 6) is logged
    // as "mouseScrolled 5 6 0.000000 1.500000".
    void mouseScrolled(int x, int y, float sx, float sy) override {
        calls.push_back("mouseScrolled " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(sx) + " " + std::to_string(sy));
    }
    void mouseEntered(int x, int y) override { record("mouseEntered", x, y); }
    void mouseExited(int x, int y) override { record("mouseExited", x, y); }
    // Logs the first path only, and at() throws when the drag carries no files.
    void dragEvent(ofDragInfo info) override { calls.push_back("dragEvent " + info.files.at(0)); }
    void gotMessage(ofMessage msg) override { calls.push_back("gotMessage " + msg.message); }
    void touchDown(int x, int y, int id) override { record("touchDown", x, y, id); }
    void touchMoved(int x, int y, int id) override { record("touchMoved", x, y, id); }
    void touchUp(int x, int y, int id) override { record("touchUp", x, y, id); }
    void touchDoubleTap(int x, int y, int id) override { record("touchDoubleTap", x, y, id); }
    void touchCancelled(int x, int y, int id) override { record("touchCancelled", x, y, id); }

    // Grows for the life of the object; a test interested only in later events can clear it first.
    std::vector<std::string> calls;

private:
    // The fold appends one space and one number per argument, left to right:
    // record("mouseDragged", 10, 20, 0) stores "mouseDragged 10 20 0".
    template <typename... Ints> void record(const std::string& name, Ints... values) {
        std::string line = name;
        ((line += " " + std::to_string(values)), ...);
        calls.push_back(line);
    }
};
