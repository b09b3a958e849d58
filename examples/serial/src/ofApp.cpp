/*
 * Reads a serial port each frame, cuts the bytes into lines and keeps the latest lines and numbers
 * for drawing. Bytes collect in partial until a newline completes them, so a line split between
 * two reads or two frames comes out whole. update trims both queues, so draw can lay out all they
 * hold.
 */
#include "ofApp.h"

#include <cstdlib>

void ofApp::setup() {
    ofBackground(18, 22, 26);
    if (device.empty()) {
        status = "give a serial device on the command line; found:";
        for (const ofSerialDeviceInfo& info : serial.getDeviceList()) {
            lines.push_back(info.getDevicePath());
        }
        if (lines.empty()) {
            lines.push_back("(none)");
        }
    } else if (serial.setup(device, baud)) {
        status = device + " at " + ofToString(baud) + " baud";
    } else {
        status = "cannot open " + device + " (see the log)";
    }
}

void ofApp::update() {
    char buffer[256];
    long count;
    while (serial.isInitialized() && (count = serial.readBytes(buffer, sizeof(buffer))) > 0) {
        partial.append(buffer, static_cast<std::size_t>(count));
    }
    // Whole lines only; a line ends with "\n" or "\r\n".
    std::size_t end;
    while ((end = partial.find('\n')) != std::string::npos) {
        std::string line = partial.substr(0, end);
        partial.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        char* rest = nullptr;
        const float value = std::strtof(line.c_str(), &rest);
        // strtof leaves rest at the start when it finds no number, so such a line is shown as text
        // but adds no bar.
        if (rest != line.c_str()) {
            values.push_back(ofClamp(value, 0, maxValue));
        }
        lines.push_back(std::move(line));
    }
    while (lines.size() > maxLines) {
        lines.pop_front();
    }
    while (values.size() > static_cast<std::size_t>(plotWidth / barWidth)) {
        values.pop_front();
    }
    // The rfind at 0 tests for a prefix: a port that never opened keeps its "cannot open" message.
    if (!device.empty() && !serial.isInitialized() && status.rfind("cannot", 0) != 0) {
        status = device + " closed";
    }
}

void ofApp::draw() {
    ofSetColor(200, 205, 210);
    ofDrawBitmapString(status, 12, 20);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ofDrawBitmapString(lines[i], 12, 44 + 16 * static_cast<float>(i));
    }
    ofNoFill();
    ofSetColor(90, 95, 100);
    ofDrawRectangle(plotX, plotY, plotWidth, plotHeight);
    ofFill();
    ofSetColor(barColor);
    // Newest at the right edge.
    const float right = plotX + plotWidth;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float height = plotHeight * values[i] / maxValue;
        // With the full 30 values (360 / 12) the oldest starts at 620 - 360 = 260, the plot's left
        // edge.
        const float x = right - barWidth * static_cast<float>(values.size() - i);
        ofDrawRectangle(x + 1, plotY + plotHeight - height, barWidth - 2, height);
    }
}
