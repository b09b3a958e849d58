/*
 * Implements the state calls both GL back ends share. Viewport, screen and scissor requests are
 * worked out through the matrix stack, while lighting, blending, textures and images are handed to
 * helpers. The calls that change the viewport, scissor, lighting or a texture binding flush the
 * batch first, so that shapes issued earlier are drawn under the state they were issued in. Size
 * queries read GL's viewport back into the stack before answering, so they need the window's
 * context current. The stack of begun canvases decides the blending variant, the feedback check in
 * draw() and the cleanup at the end of a frame.
 */
#include "ofGLRendererBase.h"

#include <GL/glew.h>

#include <algorithm>

#include "ofAppBaseWindow.h"
#include "ofFbo.h"
#include "ofGLLighting.h"
#include "ofGLState.h"
#include "ofImage.h"
#include "ofTexture.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofScreenSetup.h"

namespace {
const char* const moduleName = "ofGLRenderer";
} // namespace

ofGLRendererBase::ofGLRendererBase(const ofAppBaseWindow* window)
    : ofRendererCore(window), matrixStack(window) {}

void ofGLRendererBase::readNativeViewport() const {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    matrixStack.nativeViewport(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                               static_cast<float>(v[3]));
}

// One negative size replaces both: (-1, 300) with a current viewport of 800 x 600 gives 800 x 600,
// not 800 x 300. The results are written back into the caller's variables.
void ofGLRendererBase::screenSize(float& width, float& height) const {
    if (width < 0 || height < 0) {
        readNativeViewport();
        const ofMatrixStack::ViewportSize current = matrixStack.getCurrentViewportSize();
        width = current.width;
        height = current.height;
    }
    width = of::priv::drawableSize(width);
    height = of::priv::drawableSize(height);
}

void ofGLRendererBase::setupScreen() {
    setupScreenPerspective(-1, -1, 60, 0, 0);
}

void ofGLRendererBase::setupScreenOrtho(float width, float height, float nearDist, float farDist) {
    screenSize(width, height);
    ofMatrix4x4 ortho;
    // The matrix is built before any state is touched, so a refused one returns with projection
    // and view as they were.
    if (!of::priv::makeScreenOrtho(width, height, nearDist, farDist, ortho)) {
        ofLogError(moduleName) << "setupScreenOrtho(): no finite projection for width " << width
                               << ", height " << height << ", near " << nearDist << ", far " << farDist
                               << "; screen left unchanged";
        return;
    }
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(ortho);
    // Back to modelview before the view is loaded; left on projection, the transforms a sketch
    // applies next would go into the wrong matrix.
    matrixMode(OF_MATRIX_MODELVIEW);
    loadViewMatrix(ofMatrix4x4());
}

// Keeps the flip now in force, where the overload below would default to a flipped viewport.
void ofGLRendererBase::viewport(ofRectangle r) {
    viewport(r.x, r.y, r.width, r.height, isVFlipped());
}

// The stack turns the request into a native rectangle, and GL gets that rectangle cut to whole
// pixels, not the arguments.
void ofGLRendererBase::viewport(float x, float y, float width, float height, bool vflip) {
    flushBatch();
    matrixStack.viewport(x, y, width, height, vflip);
    const ofRectangle& native = matrixStack.getNativeViewport();
    glViewport(of::priv::truncateToInt(native.x), of::priv::truncateToInt(native.y),
               of::priv::truncateToInt(native.width), of::priv::truncateToInt(native.height));
}

ofRectangle ofGLRendererBase::getNativeViewport() const {
    readNativeViewport();
    return matrixStack.getNativeViewport();
}

ofRectangle ofGLRendererBase::getCurrentViewport() const {
    readNativeViewport();
    return matrixStack.getCurrentViewport();
}

// The size is cut, not rounded: 799.6 is reported as 799.
int ofGLRendererBase::getViewportWidth() const {
    readNativeViewport();
    return static_cast<int>(matrixStack.getCurrentViewportSize().width);
}

int ofGLRendererBase::getViewportHeight() const {
    readNativeViewport();
    return static_cast<int>(matrixStack.getCurrentViewportSize().height);
}

bool ofGLRendererBase::isVFlipped() const {
    return matrixStack.isVFlipped();
}

void ofGLRendererBase::setCoordHandedness(ofHandednessType) {}

ofHandednessType ofGLRendererBase::getCoordHandedness() const {
    return matrixStack.getHandedness();
}

ofMatrix4x4 ofGLRendererBase::getCurrentOrientationMatrix() const {
    return matrixStack.getOrientationMatrix();
}

ofMatrix4x4 ofGLRendererBase::getCurrentViewMatrix() const {
    return matrixStack.getViewMatrix();
}

void ofGLRendererBase::applyClearColor(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
}

void ofGLRendererBase::clearBuffers(bool depth) {
    glClear(depth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

void ofGLRendererBase::clearAlphaChannel() {
    of::priv::clearAlphaChannelGL();
}

// The core profile accepts no other face value than GL_FRONT_AND_BACK here, so this form serves
// both profiles.
void ofGLRendererBase::applyFillMode(bool filled) {
    glPolygonMode(GL_FRONT_AND_BACK, filled ? GL_FILL : GL_LINE);
}

void ofGLRendererBase::applyDepthTest(bool on) {
    of::priv::setCapabilityGL(GL_DEPTH_TEST, on);
}

// Whether a canvas is open is read at the moment of the call, which is why canvasChanged() has to
// repeat it when canvases begin or end.
void ofGLRendererBase::applyBlendMode(ofBlendMode mode) {
    of::priv::setBlendModeGL(mode, !fboStack.empty());
}

// Compares with the innermost canvas alone: with A begun and B begun inside it, drawing A's
// texture passes, since B is the one receiving pixels.
void ofGLRendererBase::draw(const ofVertexRun& run) const {
    // A canvas sampled while it is drawn into: a feedback loop, undefined in GL.
    if (run.texture != 0 && !fboStack.empty() && fboStack.back()->ownsTexture(run.texture)) {
        ofLogError("ofFbo") << "draw(): canvas " << fboStack.back()->getId()
                            << " (or its texture) drawn inside its own begin()/end(), a feedback loop; "
                               "nothing drawn";
        return;
    }
    ofRendererCore::draw(run);
}

// Call it after fboStack has changed, because applyBlendMode() looks at whether the stack is
// empty. With blending disabled there is no variant to pick again.
void ofGLRendererBase::canvasChanged() {
    // A canvas's alpha blends as compositing does, the window's as it always has.
    if (currentStyle.blendMode != OF_BLENDMODE_DISABLED) {
        applyBlendMode(currentStyle.blendMode);
    }
}

void ofGLRendererBase::applyAntiAliasing(bool on) {
    of::priv::setCapabilityGL(GL_MULTISAMPLE, on);
}

void ofGLRendererBase::endCanvasesLeftOpen(const char* module) {
    if (fboStack.empty()) {
        return;
    }
    // The next frame must not draw into a canvas left begun.
    ofLogWarning(module) << "finishRender(): " << fboStack.size()
                         << " canvas(es) begun and not ended, ended now";
    // Emptied before canvasChanged(), so that blending is chosen for the window and not for a
    // canvas.
    fboStack.clear();
    canvasChanged();
    // Name 0 is GL's default framebuffer. The matrix stack is pointed back at the window too, or
    // the next frame's viewports would be worked out for the canvas.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (window) {
        matrixStack.setRenderSurface(*window);
    }
}

void ofGLRendererBase::draw(const ofTexture& texture, float x, float y, float z, float w, float h, float sx,
                            float sy, float sw, float sh) const {
    of::priv::drawTexture(*this, texture, x, y, z, w, h, sx, sy, sw, sh);
}

void ofGLRendererBase::draw(const ofImage_<unsigned char>& image, float x, float y, float z, float w, float h,
                            float sx, float sy, float sw, float sh) const {
    of::priv::drawImage(*this, image, x, y, z, w, h, sx, sy, sw, sh);
}

void ofGLRendererBase::draw(const ofImage_<unsigned short>& image, float x, float y, float z, float w,
                            float h, float sx, float sy, float sw, float sh) const {
    of::priv::drawImage(*this, image, x, y, z, w, h, sx, sy, sw, sh);
}

void ofGLRendererBase::draw(const ofImage_<float>& image, float x, float y, float z, float w, float h,
                            float sx, float sy, float sw, float sh) const {
    of::priv::drawImage(*this, image, x, y, z, w, h, sx, sy, sw, sh);
}

void ofGLRendererBase::bind(const ofTexture& texture, int unit) {
    flushBatch();
    texture.bind(unit);
}

void ofGLRendererBase::unbind(const ofTexture& texture, int unit) {
    flushBatch();
    texture.unbind(unit);
}

void ofGLRendererBase::enableLighting() {
    flushBatch();
    of::priv::enableLighting(*this);
    // Set before styleStateChanged(), where the back end decides anew whether its drawing
    // shortcuts may be used; they need lighting to be off.
    lightingEnabled = true;
    styleStateChanged();
}

void ofGLRendererBase::disableLighting() {
    flushBatch();
    of::priv::disableLighting(*this);
    lightingEnabled = false;
    styleStateChanged();
}

bool ofGLRendererBase::getLightingEnabled() {
    return of::priv::lightingState().enabled;
}

// Channels from 0 to 255 become 0 to 1, so 51 turns into 0.2.
void ofGLRendererBase::setGlobalAmbientColor(const ofColor& color) {
    flushBatch();
    of::priv::setGlobalAmbient(
        this, ofFloatColor(color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f));
}

void ofGLRendererBase::setSmoothLighting(bool smooth) {
    flushBatch();
    of::priv::setSmoothLighting(this, smooth);
}

void ofGLRendererBase::enableSeparateSpecularLight() {
    flushBatch();
    of::priv::setSeparateSpecular(this, true);
}

void ofGLRendererBase::disableSeparateSpecularLight() {
    flushBatch();
    of::priv::setSeparateSpecular(this, false);
}

// Takes x and y relative to the viewport, with y from the top when it is flipped. In a flipped 800
// x 600 viewport at 0, 0, the call (10, 20, 100, 50) gives left 10 and bottom 600 - (20 + 50) =
// 530, because GL measures from the bottom edge.
void ofGLRendererBase::setScissor(int x, int y, int width, int height) {
    flushBatch();
    const ofRectangle native = getNativeViewport();
    // glScissor() rejects negative sizes with an error and would keep the old rectangle; zero
    // instead gives an empty one that lets nothing through.
    width = std::max(0, width);
    height = std::max(0, height);
    const int left = of::priv::truncateToInt(native.x) + x;
    const int bottom = isVFlipped() ? of::priv::truncateToInt(native.y + native.height) - (y + height)
                                    : of::priv::truncateToInt(native.y) + y;
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, width, height);
}

void ofGLRendererBase::disableScissor() {
    flushBatch();
    glDisable(GL_SCISSOR_TEST);
}
