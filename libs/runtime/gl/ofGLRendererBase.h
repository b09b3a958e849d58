#pragma once

// What the two GL back ends share on top of the drawing core: the matrix
// stack that follows the render surface, viewports, the orthographic screen,
// the bitmap font, the canvases begun, and the state calls that GL makes the
// same way in both profiles.

#include <vector>

#include "ofBitmapFont.h"
#include "ofMatrixStack.h"
#include "ofRectangle.h"
#include "ofRendererCore.h"

class ofAppBaseWindow;
class ofFbo;

class ofGLRendererBase : public ofRendererCore {
public:
    explicit ofGLRendererBase(const ofAppBaseWindow* window);

    void viewport(ofRectangle viewport) override;
    void viewport(float x = 0, float y = 0, float width = -1, float height = -1, bool vflip = true) override;
    void setupScreen() override;
    void setupScreenOrtho(float width = -1, float height = -1, float nearDist = -1,
                          float farDist = 1) override;
    ofRectangle getCurrentViewport() const override;
    ofRectangle getNativeViewport() const override;
    int getViewportWidth() const override;
    int getViewportHeight() const override;
    bool isVFlipped() const override;
    void setCoordHandedness(ofHandednessType handedness) override;
    ofHandednessType getCoordHandedness() const override;
    ofMatrix4x4 getCurrentOrientationMatrix() const override;
    ofMatrix4x4 getCurrentViewMatrix() const override;

    // Textures and images as vertex runs: (x, y, z) and w x h on screen, the
    // part (sx, sy, sw, sh) of the picture in texels from its top left.
    void draw(const ofTexture& texture, float x, float y, float z, float w, float h, float sx, float sy,
              float sw, float sh) const override;
    void draw(const ofImage_<unsigned char>& image, float x, float y, float z, float w, float h, float sx,
              float sy, float sw, float sh) const override;
    void draw(const ofImage_<unsigned short>& image, float x, float y, float z, float w, float h, float sx,
              float sy, float sw, float sh) const override;
    void draw(const ofImage_<float>& image, float x, float y, float z, float w, float h, float sx, float sy,
              float sw, float sh) const override;
    // Refuses a run that samples the canvas being drawn into.
    void draw(const ofVertexRun& run) const override;
    using ofRendererCore::draw;
    // Lighting (ofLight, ofMaterial): fixed-function lights on the fixed back end,
    // per-pixel lighting on the programmable one.
    void enableLighting() override;
    void disableLighting() override;
    bool getLightingEnabled() override;
    void setGlobalAmbientColor(const ofColor& color) override;
    void setSmoothLighting(bool smooth) override;
    void enableSeparateSpecularLight() override;
    void disableSeparateSpecularLight() override;
    // Texture unit `unit` samples the texture until unbound (after what is batched went out).
    void bind(const ofTexture& texture, int unit) override;
    void unbind(const ofTexture& texture, int unit) override;
    using ofRendererCore::bind;
    using ofRendererCore::unbind;
    // GL's scissor test, after what is batched went out.
    void setScissor(int x, int y, int width, int height) override;
    void disableScissor() override;

protected:
    void applyClearColor(float r, float g, float b, float a) override;
    void clearBuffers(bool depth) override;
    void clearAlphaChannel() override;
    void applyFillMode(bool filled) override;
    void applyDepthTest(bool on) override;
    void applyBlendMode(ofBlendMode mode) override;
    void applyAntiAliasing(bool on) override;

    // GL's viewport into the matrix stack, so the stack follows a viewport set by other GL code.
    void readNativeViewport() const;
    // A negative size asks for the viewport's; a zero one counts as one pixel.
    void screenSize(float& width, float& height) const;
    // At the end of a frame: canvases still begun are ended, with a warning.
    void endCanvasesLeftOpen(const char* module);
    // After a canvas is begun or ended: the blending of what is drawn to now.
    void canvasChanged();

    // Mutable: viewport queries resynchronise it with GL.
    mutable ofMatrixStack matrixStack;
    // Mutable: drawing text reuses its vertex arrays and makes its atlas on first use.
    mutable ofBitmapFont bitmapFont;
    // Off-screen canvases begun and not yet ended, innermost last.
    std::vector<const ofFbo*> fboStack;
};
