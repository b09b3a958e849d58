/*
 * Passes each primitive's arguments unchanged to one renderer, which does the drawing and decides
 * the result. The object keeps no state but the pointer to that renderer, so copies of it draw
 * through the same one.
 */
#pragma once

// A renderer's 3D primitives (get3dGraphics()): draws them through the
// renderer it was built with, at the resolutions ofSetSphereResolution and
// its kin set (of3dGraphicsFunctions.h draws through the current renderer instead).

#include "ofBaseTypes.h"

class of3dGraphics {
public:
    // The pointer is stored unchecked and the draw methods dereference it as it is, so it must not
    // be null when they are called.
    explicit of3dGraphics(ofBaseRenderer* renderer) : renderer(renderer) {}
    ofBaseRenderer* getRenderer() const { return renderer; }

    void drawBox(const ofVec3f& position, float width, float height, float depth) const {
        renderer->drawBox(position, width, height, depth);
    }
    void drawSphere(const ofVec3f& position, float radius) const { renderer->drawSphere(position, radius); }
    void drawIcoSphere(const ofVec3f& position, float radius) const {
        renderer->drawIcoSphere(position, radius);
    }
    void drawCylinder(const ofVec3f& position, float radius, float height) const {
        renderer->drawCylinder(position, radius, height);
    }
    void drawCone(const ofVec3f& position, float radius, float height) const {
        renderer->drawCone(position, radius, height);
    }
    void drawPlane(ofVec3f position, float width, float height) const {
        renderer->drawPlane(position, width, height);
    }
    void drawAxis(float size) const { renderer->drawAxis(size); }
    void drawGrid(float stepSize, unsigned long numberOfSteps, bool labels, bool x, bool y, bool z) const {
        renderer->drawGrid(stepSize, numberOfSteps, labels, x, y, z);
    }
    void drawArrow(const ofVec3f& start, const ofVec3f& end, float headSize) const {
        renderer->drawArrow(start, end, headSize);
    }

private:
    // Not owned: nothing here deletes it, so the renderer has to outlive this object and its
    // copies.
    ofBaseRenderer* renderer;
};
