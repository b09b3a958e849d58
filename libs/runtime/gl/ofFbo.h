#pragma once

// Off-screen render target. The frame-buffer facility lives outside this runtime; the matrix stack
// only needs to know the target's size, so that is all this carries.
class ofFbo {
public:
    ofFbo() = default;
    ofFbo(float width, float height) { allocate(width, height); }
    virtual ~ofFbo() = default;

    // Records the size; negative sizes are treated as empty.
    void allocate(float width, float height) {
        width_ = width > 0 ? width : 0.f;
        height_ = height > 0 ? height : 0.f;
    }

    float getWidth() const { return width_; }
    float getHeight() const { return height_; }

private:
    float width_ = 0.f;
    float height_ = 0.f;
};
