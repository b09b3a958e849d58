#pragma once

#include "ofRuntime.h"

// A lit scene to orbit with the mouse: six primitives on a floor around a
// knot model, under a warm point light and a cool directional one. The knot
// is made by the example itself the first time it runs: a tube around a
// (2, 3) torus knot, written as a PLY file beside the executable and loaded
// back like any model.
class ofApp : public ofBaseApp {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    static const ofColor background;

    void setup() override;
    void draw() override;

    // Where the camera starts (and a double click brings it back).
    static void placeCamera(ofOrbitCamera& camera);
    // Centres of the primitives in the scene, in the order drawn: box, sphere,
    // icosphere, cylinder, cone, and the knot.
    static ofVec3f position(int i);
    // The knot's mesh, in model units (about 2.4 across).
    static ofMesh makeKnot();

private:
    ofOrbitCamera camera;
    ofLight warm, cool;
    ofModel knot;
    ofMaterial knotMaterial;
};
