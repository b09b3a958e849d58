/*
 * Draws shaped text and an animated word outline. setup loads the fonts and extracts the outline's
 * contours once; draw places the text lines, then displaces a copy of each contour with noise and
 * hands it straight to the renderer.
 */
#include "ofApp.h"

const char* const ofApp::title = "Shaped Type";
const char* const ofApp::arabic =
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7"
    "\xD9\x84\xD9\x85";
const char* const ofApp::devanagari =
    "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
    "\xE0\xA4\xA6\xE0\xA5\x81\xE0\xA4\xA8\xE0\xA4\xBF\xE0\xA4\xAF\xE0\xA4\xBE";
const char* const ofApp::outlineWord = "drift";

void ofApp::setup() {
    ofBackground(0);
    titleFont.load("DejaVu Serif", titleSize);
    lineFont.load("DejaVu Sans", lineSize);
    outlineFont.load("DejaVu Sans", outlineSize);
    titleFont.setAlignment(OF_TEXT_ALIGN_CENTER);
    lineFont.setAlignment(OF_TEXT_ALIGN_CENTER);
    // Set before the outlines are taken, as draw only adds centreX to their points.
    outlineFont.setAlignment(OF_TEXT_ALIGN_CENTER);
    outlines = outlineFont.getStringOutlines(outlineWord);
    for (const ofTextOutline& outline : outlines) {
        contours.push_back(outline.getContours(6));
    }
}

void ofApp::update() {}

void ofApp::draw() {
    ofSetColor(255);
    titleFont.drawString(title, centreX, titleY);
    // The rule spans the title's ink exactly, whatever the font makes of it.
    const ofRectangle ink = titleFont.getStringBoundingBox(title, centreX, titleY);
    ofSetColor(255, 160, 0);
    ofDrawRectangle(ink.x, ink.y + ink.height + ruleGap, ink.width, 3);

    ofSetColor(120, 200, 255);
    lineFont.drawString(arabic, centreX, arabicY);
    ofSetColor(255, 120, 200);
    lineFont.drawString(devanagari, centreX, devanagariY);

    // Each point moves through a noise field of its position and of time: smooth in both.
    const float t = ofGetElapsedTimef() * 0.5f;
    ofSetColor(255);
    ofBaseRenderer* renderer = ofGetCurrentRenderer().get();
    for (const std::vector<ofPolyline>& glyph : contours) {
        for (const ofPolyline& contour : glyph) {
            // Working on a copy leaves contours as loaded, so the drift does not build up over the
            // frames; the shared buffer saves an allocation per contour.
            points.assign(contour.getVertices().begin(), contour.getVertices().end());
            for (ofVec3f& p : points) {
                // Both coordinates are read before p.x moves, so the y shift also depends on the
                // resting place. 50 pixels make one unit of noise.
                const float u = p.x * 0.02f, v = p.y * 0.02f;
                p.x += drift * ofSignedNoise(u, v, t);
                // The offset of 40 samples another part of the field, so that x and y do not move
                // in step.
                p.y += drift * ofSignedNoise(u + 40.f, v + 40.f, t);
                p.x += centreX;
                p.y += outlineY;
            }
            ofVertexRun run;
            // A loop joins the last point to the first, so the contour closes without a repeated
            // point.
            run.mode = OF_PRIMITIVE_LINE_LOOP;
            // The run only points into the buffer, so it has to be drawn before the next contour
            // is assigned.
            run.positions = points.data();
            run.vertexCount = points.size();
            if (renderer != nullptr) {
                renderer->draw(run);
            }
        }
    }
}
