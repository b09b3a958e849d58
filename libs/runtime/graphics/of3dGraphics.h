#pragma once

// Least form of the 3D-primitive drawing object: it only knows the renderer
// it was built with. The 3D primitives lie outside this runtime.

class ofBaseRenderer;

class of3dGraphics {
public:
    explicit of3dGraphics(ofBaseRenderer* renderer) : renderer(renderer) {}
    ofBaseRenderer* getRenderer() const { return renderer; }

private:
    ofBaseRenderer* renderer;
};
