/*
 * Sends the pointer's position as an OSC message to its own receiver and draws whatever arrives
 * there. Each update sends one message, empties the receiver's queue into two deques and trims
 * them to their limits; draw only reads them. Messages from other programs take the same path.
 */
#include "ofApp.h"

void ofApp::setup() {
    ofBackground(20, 20, 28);
    ofSetCircleResolution(48);
    if (receiver.setup(port)) {
        // Port 0 asks for a free port, so the real number is known only after the receiver is set
        // up.
        sender.setup("127.0.0.1", receiver.getPort());
        ofLogNotice("osc") << "listening on port " << receiver.getPort();
    }
}

void ofApp::update() {
    if (sender.isReady()) {
        ofOscMessage pointer("/pointer");
        pointer.addFloatArg(static_cast<float>(ofGetMouseX())).addFloatArg(static_cast<float>(ofGetMouseY()));
        sender.sendMessage(pointer);
    }
    ofOscMessage message;
    while (receiver.getNextMessage(message)) {
        // Arguments are counted before they are read. A message that fits neither form adds no
        // disc but still becomes the last message shown.
        if (message.getAddress() == "/pointer" && message.getNumArgs() >= 2) {
            trail.push_back({message.getArgAsFloat(0), message.getArgAsFloat(1), trailColor});
        } else if (message.getAddress() == "/disc" && message.getNumArgs() >= 5) {
            const auto channel = [&](std::size_t i) {
                // Clamped before the cast, which is undefined for a float out of range: 300 gives
                // 255.
                return static_cast<unsigned char>(ofClamp(message.getArgAsFloat(i), 0, 255));
            };
            discs.push_back({message.getArgAsFloat(0), message.getArgAsFloat(1),
                             ofColor(channel(2), channel(3), channel(4))});
        }
        lastMessage =
            message.getAddress() + " " + message.getTypeString() + " from " + message.getRemoteHost();
    }
    while (trail.size() > trailLength) {
        trail.pop_front();
    }
    while (discs.size() > keptDiscs) {
        discs.pop_front();
    }
}

void ofApp::draw() {
    ofFill();
    // Oldest first, so the newest disc lies on top at full colour.
    for (std::size_t i = 0; i < trail.size(); ++i) {
        // 0 for the newest disc. In a full trail of 48 the oldest gets 47/48, which leaves an
        // alpha of 5 and a radius of about 7.4 instead of 18.
        const float age = static_cast<float>(trail.size() - 1 - i) / trailLength;
        const Disc& disc = trail[i];
        ofSetColor(disc.color, static_cast<int>(255 * (1 - age)));
        ofDrawCircle(disc.x, disc.y, discRadius * (1 - 0.6f * age));
    }
    for (const Disc& disc : discs) {
        ofSetColor(disc.color);
        ofDrawCircle(disc.x, disc.y, discRadius);
    }
    ofSetColor(200, 200, 210);
    const std::string where = receiver.isListening() ? "listening on port " + ofToString(receiver.getPort())
                                                     : "could not listen on port " + ofToString(port);
    ofDrawBitmapString(where, 12, static_cast<float>(ofGetHeight() - 30));
    ofDrawBitmapString(lastMessage, 12, static_cast<float>(ofGetHeight() - 12));
}
