#pragma once

// An off-screen canvas: a framebuffer object with a colour texture and,
// optionally, depth, stencil and multisampling (resolved into the texture
// when it is next read or drawn). Between begin() and end() every drawing call
// goes to it, with the viewport and the screen of its size (origin top left,
// y down, as on screen); afterwards it draws like an image, hands its texture
// to a shader, or reads back to memory, rows from the top. Works on both back
// ends (framebuffer objects of GL 3.0, or the framebuffer-object extension of
// 2.1). Needs the drawing context current; owns its GL objects.
//
// Inside a canvas, alpha accumulates as compositing does, whatever the blend
// mode: a shape of alpha a leaves a + (1 - a) * (the canvas's alpha), so a
// canvas cleared opaque stays opaque under translucent shapes and draws as it
// looks. The colour channels blend as on the window, whose GL calls are as
// ever. Drawing a canvas (or its texture) inside its own begin()/end() would
// read what it writes: an error entry, and nothing is drawn.

#include <string>
#include <vector>

#include "ofTexture.h"

enum ofFboFormat : int { OF_FBO_RGBA8 = 0, OF_FBO_RGBA16F = 1, OF_FBO_RGBA32F = 2 };

class ofFbo {
public:
    struct Settings {
        int width = 0;
        int height = 0;
        ofFboFormat format = OF_FBO_RGBA8;
        bool useDepth = false;
        bool useStencil = false;
        // 0 for none; more than the driver has are lowered to its maximum, with a warning.
        int numSamples = 0;
    };

    ofFbo() = default;
    ~ofFbo();
    ofFbo(const ofFbo&) = delete;
    ofFbo& operator=(const ofFbo&) = delete;
    ofFbo(ofFbo&& other) noexcept;
    ofFbo& operator=(ofFbo&& other) noexcept;

    // Sizes are whole pixels (fractions are dropped). A size of 0, a negative
    // or non-finite one or one beyond the driver's limit, or a format the
    // driver lacks, is an error entry and leaves the canvas empty (what it held
    // before is released either way).
    bool allocate(float width, float height, ofFboFormat format = OF_FBO_RGBA8, int numSamples = 0);
    bool allocate(const Settings& settings);
    void clear();
    bool isAllocated() const { return framebuffer != 0; }

    float getWidth() const { return static_cast<float>(settings.width); }
    float getHeight() const { return static_cast<float>(settings.height); }
    const Settings& getSettings() const { return settings; }
    // The framebuffer drawing goes to (the multisampled one, when there is one).
    unsigned int getId() const { return drawFramebuffer(); }
    // The colour texture (GL_TEXTURE_2D), resolved first when multisampled.
    unsigned int getTextureId() const;
    // The colour texture as an ofTexture that shares it (the canvas keeps owning it).
    ofTexture getTexture() const;

    // Drawing goes here until end(); with setupScreen the default screen of
    // this size is set up, otherwise the matrices stay as they were.
    void begin(bool setupScreen = true) const;
    void end() const;

    // The colour texture at (x, y), its own size or w x h, tinted by the
    // current colour like an image.
    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;

    // Rows from the top, 4 channels a pixel: 0 to 255, or floats as stored.
    bool readToPixels(std::vector<unsigned char>& rgba) const;
    bool readToPixels(std::vector<float>& rgba) const;

    // For the renderers: the canvas was drawn into, so a multisampled one needs resolving.
    void drawn() const { needsResolve = settings.numSamples > 0; }
    // For the renderers: whether `textureId` is this canvas's colour texture.
    bool ownsTexture(unsigned int textureId) const { return textureId != 0 && textureId == texture; }

private:
    unsigned int drawFramebuffer() const {
        return multisampleFramebuffer != 0 ? multisampleFramebuffer : framebuffer;
    }
    void resolve() const;
    bool read(unsigned int type, void* data) const;
    void release();

    Settings settings;
    // The texture's framebuffer; with samples, the resolve target.
    unsigned int framebuffer = 0;
    unsigned int texture = 0;
    unsigned int depthStencil = 0;
    unsigned int multisampleFramebuffer = 0;
    unsigned int multisampleColor = 0;
    unsigned int multisampleDepthStencil = 0;
    mutable bool needsResolve = false;
};
