#include "ofGraphics.h"

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofLog.h"

namespace {

// The current renderer, or null with an error entry naming the caller.
ofBaseRenderer* currentRenderer(const char* caller) {
    ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (!renderer) {
        ofLogError("ofGraphics") << caller << ": no current renderer, nothing drawn";
    }
    return renderer;
}

} // namespace

void ofBackground(int brightness, int alpha) {
    if (ofBaseRenderer* renderer = currentRenderer("ofBackground()")) {
        renderer->background(brightness, brightness, brightness, alpha);
    }
}

void ofSetColor(int r, int g, int b, int a) {
    if (ofBaseRenderer* renderer = currentRenderer("ofSetColor()")) {
        renderer->setColor(r, g, b, a);
    }
}

void ofDrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    if (ofBaseRenderer* renderer = currentRenderer("ofDrawTriangle()")) {
        renderer->drawTriangle(x1, y1, 0.0f, x2, y2, 0.0f, x3, y3, 0.0f);
    }
}

void ofDrawBitmapString(const std::string& text, float x, float y) {
    if (ofBaseRenderer* renderer = currentRenderer("ofDrawBitmapString()")) {
        renderer->drawString(text, x, y, 0.0f);
    }
}
