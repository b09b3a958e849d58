#include "ofGLRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "ofAppBaseWindow.h"
#include "ofGLPrimitive.h"
#include "ofLog.h"
#include "ofMath.h"

static_assert(sizeof(ofVec3f) == 3 * sizeof(float), "vertex arrays are packed ofVec3f");

const std::string ofGLRenderer::TYPE = "GL";

namespace {

// An int colour value as an 8-bit channel: saturated, as the float
// conversion of ofColor saturates it (no int loses that through a float).
unsigned char saturatedChannel(int v) {
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// c / 255.f for every 8-bit channel c, as glColor4f takes it: a lookup
// instead of a conversion and a division per colour.
struct ChannelFloats {
    float value[256];
    constexpr ChannelFloats() : value() {
        for (int c = 0; c < 256; ++c) {
            value[c] = c / 255.f;
        }
    }
    float operator[](unsigned c) const { return value[c]; }
};
constexpr ChannelFloats channelFloats;

// Main thread only, like every drawing call.
ofVec3f triangleVertices[3];

// A filled triangle whose corners are x, y, z in a row, which GL reads during
// the draw only.
static_assert(sizeof(ofVec3f) == 3 * sizeof(float), "corners are read as x, y, z in a row");
void fillTriangle(const float* corners) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), corners);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 3);
}

// For the per-shape calls: a few plain stores of their arguments cost less
// than the packing GCC would do to merge them.
#if defined(__GNUC__) && !defined(__clang__)
#define PLAIN_STORES __attribute__((optimize("no-store-merging", "no-tree-slp-vectorize")))
#else
#define PLAIN_STORES
#endif

const char* const moduleName = "ofGLRenderer";
const char* const styleModuleName = "ofGraphics";

// An iconified or shrunk window has a zero-sized viewport; a projection for
// it divides by that size, so a zero size counts as one pixel.
float drawableSize(float size) {
    return size == 0 ? 1.f : size;
}

// A field of view of 0, equal near and far planes or a non-finite size
// would put infinities or NaNs into GL's matrices.
bool isFinite(const ofMatrix4x4& m) {
    return std::all_of(m.getPtr(), m.getPtr() + 16, [](float v) { return std::isfinite(v); });
}

void enableBlending(GLenum equation, GLenum source, GLenum destination) {
    glEnable(GL_BLEND);
    // A GLEW entry point: null until GLEW has been initialised, and calling it then would crash.
    if (glBlendEquation) {
        glBlendEquation(equation);
    } else {
        ofLogError(moduleName) << "setBlendMode(): glBlendEquation is not loaded (GLEW is not "
                                  "initialised), blend equation left unchanged";
    }
    glBlendFunc(source, destination);
}

} // namespace

ofGLRenderer::ofGLRenderer(const ofAppBaseWindow* window)
    : backgroundAuto(true), linePoints(2), rectPoints(4), triPoints(3), matrixStack(window),
      normalizeWasEnabled(false), lightingEnabled(false), materialBound(false),
      alphaMaskTextureTarget(GL_TEXTURE_2D), graphics3d(this), window(window), defaultFramebufferId(0),
      currentFramebufferId(0) {
    path.setMode(ofPath::POLYLINES);
    path.setUseShapeColor(false);
    directDraw.styleColor = &currentStyle.color;
    directDraw.applyColor = glColor4f;
    directDraw.fillTriangle = fillTriangle;
}

ofGLRenderer::~ofGLRenderer() = default;

void ofGLRenderer::setup() {
    // Its style's fill mode turns the front end's shortcut on.
    setupGraphicDefaults();
    viewport(0, 0, -1, -1, true);
    setupScreenPerspective(-1, -1, 60, 0, 0);
}

void ofGLRenderer::setupGraphicDefaults() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    setStyle(ofStyle());
    path.setMode(ofPath::POLYLINES);
    path.setUseShapeColor(false);
}

void ofGLRenderer::startRender() {
    flushBatch();
    currentFramebufferId = defaultFramebufferId;
    framebufferIdStack.push_back(defaultFramebufferId);
    if (window) {
        matrixStack.setRenderSurface(*window);
    }
    viewport(0, 0, -1, -1, true);
    if (getBackgroundAuto()) {
        background(currentStyle.backgroundColor);
    }
}

void ofGLRenderer::finishRender() {
    flushBatch();
    matrixStack.clearStacks();
    framebufferIdStack.clear();
}

void ofGLRenderer::screenSize(float& width, float& height) const {
    if (width < 0 || height < 0) {
        // The viewport's size alone: its y, which needs the surface's height, is not used.
        readNativeViewport();
        const ofMatrixStack::ViewportSize current = matrixStack.getCurrentViewportSize();
        width = current.width;
        height = current.height;
    }
    width = drawableSize(width);
    height = drawableSize(height);
}

void ofGLRenderer::setupScreen() {
    setupScreenPerspective(-1, -1, 60, 0, 0);
}

void ofGLRenderer::setupScreenPerspective(float width, float height, float fov, float nearDist,
                                          float farDist) {
    screenSize(width, height);

    // The same screen as last frame: its matrices are known to be finite.
    ScreenPerspective& last = lastScreenPerspective;
    if (last.valid && last.width == width && last.height == height && last.fov == fov &&
        last.nearDist == nearDist && last.farDist == farDist) {
        if (matrixStack.getMatrixChanges() == last.matrixChanges) {
            reloadScreenIntoGL(last.view);
        } else {
            loadScreen(last.projection, last.view);
        }
        return;
    }
    const float requestedNear = nearDist;
    const float requestedFar = farDist;

    const float eyeX = width / 2;
    const float eyeY = height / 2;
    const float halfFov = static_cast<float>(of::priv::pi * fov / 360.0);
    const float dist = eyeY / std::tan(halfFov);
    if (nearDist == 0) {
        nearDist = dist / 10.0f;
    }
    if (farDist == 0) {
        farDist = dist * 10.0f;
    }
    const float aspect = width / height;

    ofMatrix4x4 persp;
    persp.makePerspectiveMatrix(fov, aspect, nearDist, farDist);
    ofMatrix4x4 lookAt;
    lookAt.makeLookAtViewMatrix(ofVec3f(eyeX, eyeY, dist), ofVec3f(eyeX, eyeY, 0), ofVec3f(0, 1, 0));
    if (!isFinite(persp) || !isFinite(lookAt)) {
        ofLogError(moduleName) << "setupScreenPerspective(): no finite projection for width " << width
                               << ", height " << height << ", fov " << fov << ", near " << nearDist
                               << ", far " << farDist << "; screen left unchanged";
        return;
    }
    last = ScreenPerspective{true, width, height, fov, requestedNear, requestedFar, persp, lookAt, 0};
    loadScreen(last.projection, last.view);
}

void ofGLRenderer::loadScreen(const ofMatrix4x4& projection, const ofMatrix4x4& view) {
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(projection);
    matrixMode(OF_MATRIX_MODELVIEW);
    loadViewMatrix(view);
    lastScreenPerspective.matrixChanges = matrixStack.getMatrixChanges();
}

// The stack is as loadScreen left it, so loading the screen again would
// change nothing in it: only the GL calls it makes are made, in its order
// (GL's matrices may have been changed by other code since).
void ofGLRenderer::reloadScreenIntoGL(const ofMatrix4x4& view) {
    glMatrixMode(GL_PROJECTION);
    matrixStack.matrixMode(OF_MATRIX_PROJECTION);
    flushBatch();
    glLoadMatrixf(matrixStack.getProjectionMatrix().getPtr());
    glMatrixMode(GL_MODELVIEW);
    matrixStack.matrixMode(OF_MATRIX_MODELVIEW);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.getPtr());
    glMatrixMode(static_cast<GLenum>(mode));
}

void ofGLRenderer::setupScreenOrtho(float width, float height, float nearDist, float farDist) {
    screenSize(width, height);

    ofMatrix4x4 ortho;
    ortho.makeOrthoMatrix(0, width, 0, height, nearDist, farDist);
    if (!isFinite(ortho)) {
        ofLogError(moduleName) << "setupScreenOrtho(): no finite projection for width " << width
                               << ", height " << height << ", near " << nearDist << ", far " << farDist
                               << "; screen left unchanged";
        return;
    }

    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(ortho);

    matrixMode(OF_MATRIX_MODELVIEW);
    loadViewMatrix(ofMatrix4x4());
}

// Viewport and orientation

void ofGLRenderer::viewport(ofRectangle viewport) {
    this->viewport(viewport.x, viewport.y, viewport.width, viewport.height, isVFlipped());
}

void ofGLRenderer::viewport(float x, float y, float width, float height, bool vflip) {
    flushBatch();
    matrixStack.viewport(x, y, width, height, vflip);
    const ofRectangle& native = matrixStack.getNativeViewport();
    glViewport(of::priv::truncateToInt(native.x), of::priv::truncateToInt(native.y),
               of::priv::truncateToInt(native.width), of::priv::truncateToInt(native.height));
}

void ofGLRenderer::readNativeViewport() const {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    matrixStack.nativeViewport(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                               static_cast<float>(v[3]));
}

ofRectangle ofGLRenderer::getNativeViewport() const {
    readNativeViewport();
    return matrixStack.getNativeViewport();
}

ofRectangle ofGLRenderer::getCurrentViewport() const {
    readNativeViewport();
    return matrixStack.getCurrentViewport();
}

int ofGLRenderer::getViewportWidth() const {
    readNativeViewport();
    return static_cast<int>(matrixStack.getCurrentViewportSize().width);
}

int ofGLRenderer::getViewportHeight() const {
    readNativeViewport();
    return static_cast<int>(matrixStack.getCurrentViewportSize().height);
}

void ofGLRenderer::setOrientation(ofOrientation orientation, bool vFlip) {
    matrixStack.setOrientation(orientation, vFlip);
}

bool ofGLRenderer::isVFlipped() const {
    return matrixStack.isVFlipped();
}

void ofGLRenderer::setCoordHandedness(ofHandednessType) {}

ofHandednessType ofGLRenderer::getCoordHandedness() const {
    return matrixStack.getHandedness();
}

void ofGLRenderer::pushView() {
    getCurrentViewport();

    const ofMatrixMode mode = matrixStack.getCurrentMatrixMode();
    ofMatrix4x4 m;
    glGetFloatv(GL_PROJECTION_MATRIX, m.getPtr());
    matrixStack.matrixMode(OF_MATRIX_PROJECTION);
    matrixStack.loadMatrix(m.getPtr());
    glGetFloatv(GL_MODELVIEW_MATRIX, m.getPtr());
    matrixStack.matrixMode(OF_MATRIX_MODELVIEW);
    matrixStack.loadMatrix(m.getPtr());
    matrixStack.matrixMode(mode);

    matrixStack.pushView();
}

void ofGLRenderer::popView() {
    // The stack would keep its matrices, and loading them would drop GL's
    // current transformation.
    if (matrixStack.getPushedViewCount() == 0) {
        ofLogWarning(styleModuleName) << "ofPopView(): no view pushed, nothing to pop";
        return;
    }
    matrixStack.popView();

    const ofMatrixMode mode = matrixStack.getCurrentMatrixMode();
    // Copies: loading goes through the stack, which owns these matrices.
    const ofMatrix4x4 projection = matrixStack.getProjectionMatrix();
    const ofMatrix4x4 modelView = matrixStack.getModelViewMatrix();
    matrixMode(OF_MATRIX_PROJECTION);
    loadMatrix(projection);
    matrixMode(OF_MATRIX_MODELVIEW);
    loadMatrix(modelView);
    matrixMode(mode);

    viewport(matrixStack.getCurrentViewport());
}

// Matrices

void ofGLRenderer::pushMatrix() {
    // GL would drop the push silently and the matching pop would undo an
    // earlier one.
    GLint maxDepth = 0;
    if (matrixStackDepth(&maxDepth) >= maxDepth) {
        ofLogWarning(styleModuleName) << "ofPushMatrix(): maximum number of matrix pushes " << maxDepth
                                      << " reached, did you forget to pop somewhere?";
        return;
    }
    glPushMatrix();
}

void ofGLRenderer::popMatrix() {
    if (matrixStackDepth(nullptr) <= 1) {
        ofLogWarning(styleModuleName) << "ofPopMatrix(): no matrix pushed, nothing to pop";
        return;
    }
    flushBatch();
    glPopMatrix();
}

int ofGLRenderer::matrixStackDepth(int* maxDepth) const {
    GLenum depthName = GL_MODELVIEW_STACK_DEPTH;
    GLenum maxName = GL_MAX_MODELVIEW_STACK_DEPTH;
    if (matrixStack.getCurrentMatrixMode() == OF_MATRIX_PROJECTION) {
        depthName = GL_PROJECTION_STACK_DEPTH;
        maxName = GL_MAX_PROJECTION_STACK_DEPTH;
    } else if (matrixStack.getCurrentMatrixMode() == OF_MATRIX_TEXTURE) {
        depthName = GL_TEXTURE_STACK_DEPTH;
        maxName = GL_MAX_TEXTURE_STACK_DEPTH;
    }
    GLint depth = 0;
    glGetIntegerv(depthName, &depth);
    if (maxDepth) {
        glGetIntegerv(maxName, maxDepth);
    }
    return depth;
}

void ofGLRenderer::translate(float x, float y, float z) {
    flushBatch();
    glTranslatef(x, y, z);
}

void ofGLRenderer::translate(const ofVec3f& p) {
    flushBatch();
    glTranslatef(p.x, p.y, p.z);
}

void ofGLRenderer::scale(float xAmnt, float yAmnt, float zAmnt) {
    flushBatch();
    glScalef(xAmnt, yAmnt, zAmnt);
}

void ofGLRenderer::rotate(float degrees, float vecX, float vecY, float vecZ) {
    flushBatch();
    glRotatef(degrees, vecX, vecY, vecZ);
}

void ofGLRenderer::rotateX(float degrees) {
    flushBatch();
    glRotatef(degrees, 1, 0, 0);
}

void ofGLRenderer::rotateY(float degrees) {
    flushBatch();
    glRotatef(degrees, 0, 1, 0);
}

void ofGLRenderer::rotateZ(float degrees) {
    flushBatch();
    glRotatef(degrees, 0, 0, 1);
}

void ofGLRenderer::rotate(float degrees) {
    ofGLRenderer::rotateZ(degrees);
}

void ofGLRenderer::matrixMode(ofMatrixMode mode) {
    // GL ignores an unknown mode; the stack must not follow it, or the two
    // disagree about which matrix later loads go to.
    if (mode != OF_MATRIX_MODELVIEW && mode != OF_MATRIX_PROJECTION && mode != OF_MATRIX_TEXTURE) {
        ofLogError(moduleName) << "matrixMode(): unknown matrix mode " << static_cast<int>(mode)
                               << ", ignored";
        return;
    }
    glMatrixMode(GL_MODELVIEW + mode);
    matrixStack.matrixMode(mode);
}

void ofGLRenderer::loadIdentityMatrix() {
    loadMatrix(ofMatrix4x4());
}

void ofGLRenderer::loadMatrix(const ofMatrix4x4& m) {
    loadMatrix(m.getPtr());
}

void ofGLRenderer::loadMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "loadMatrix(): null matrix, ignored";
        return;
    }
    flushBatch();
    if (matrixStack.getCurrentMatrixMode() == OF_MATRIX_PROJECTION) {
        // GL's projection always carries the orientation (the vertical flip).
        matrixStack.loadMatrix(m);
        glLoadMatrixf(matrixStack.getProjectionMatrix().getPtr());
    } else {
        glLoadMatrixf(m);
    }
}

void ofGLRenderer::multMatrix(const ofMatrix4x4& m) {
    multMatrix(m.getPtr());
}

void ofGLRenderer::multMatrix(const float* m) {
    if (!m) {
        ofLogWarning(moduleName) << "multMatrix(): null matrix, ignored";
        return;
    }
    flushBatch();
    if (matrixStack.getCurrentMatrixMode() == OF_MATRIX_PROJECTION) {
        ofMatrix4x4 current;
        glGetFloatv(GL_PROJECTION_MATRIX, current.getPtr());
        if (matrixStack.customMatrixNeedsFlip()) {
            // Take the orientation flip out again before the stack re-applies it.
            float* p = current.getPtr();
            p[1] = -p[1];
            p[5] = -p[5];
            p[9] = -p[9];
            p[13] = -p[13];
        }
        matrixStack.loadMatrix(current.getPtr());
        matrixStack.multMatrix(m);
        glLoadMatrixf(matrixStack.getProjectionMatrix().getPtr());
    } else {
        glMultMatrixf(m);
    }
}

void ofGLRenderer::loadViewMatrix(const ofMatrix4x4& m) {
    flushBatch();
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    matrixStack.loadViewMatrix(m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m.getPtr());
    glMatrixMode(static_cast<GLenum>(mode));
    // Light positions would be specified again here; lights are not part of this runtime.
}

void ofGLRenderer::multViewMatrix(const ofMatrix4x4&) {
    ofLogError() << "mutlViewMatrix not implemented on fixed GL renderer";
}

ofMatrix4x4 ofGLRenderer::getCurrentMatrix(ofMatrixMode mode) const {
    ofMatrix4x4 m; // identity for an unknown mode
    switch (mode) {
    case OF_MATRIX_MODELVIEW:
        glGetFloatv(GL_MODELVIEW_MATRIX, m.getPtr());
        break;
    case OF_MATRIX_PROJECTION:
        glGetFloatv(GL_PROJECTION_MATRIX, m.getPtr());
        break;
    case OF_MATRIX_TEXTURE:
        glGetFloatv(GL_TEXTURE_MATRIX, m.getPtr());
        break;
    default:
        ofLogWarning() << "Invalid getCurrentMatrix query";
        break;
    }
    return m;
}

ofMatrix4x4 ofGLRenderer::getCurrentOrientationMatrix() const {
    return matrixStack.getOrientationMatrix();
}

ofMatrix4x4 ofGLRenderer::getCurrentViewMatrix() const {
    return matrixStack.getViewMatrix();
}

ofMatrix4x4 ofGLRenderer::getCurrentNormalMatrix() const {
    return getCurrentMatrix(OF_MATRIX_MODELVIEW).getInverse().getTransposed();
}

// Colour, background and clearing

void ofGLRenderer::setColorMaterial() {
    if (lightingEnabled && !materialBound) {
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        glColorMaterial(GL_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    }
}

void ofGLRenderer::setColor(int r, int g, int b) {
    ofGLRenderer::setColor(r, g, b, 255);
}

void ofGLRenderer::setColor(int r, int g, int b, int a) {
    if (!directDraw.setColor(r, g, b, a)) {
        setColorOtherwise(r, g, b, a);
    }
}

void ofGLRenderer::setColorOtherwise(int r, int g, int b, int a) {
    // What ofColor::set makes of the ints as floats, without the round trip.
    currentStyle.color.r = saturatedChannel(r);
    currentStyle.color.g = saturatedChannel(g);
    currentStyle.color.b = saturatedChannel(b);
    currentStyle.color.a = saturatedChannel(a);
    setGLColor(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
    setColorMaterial();
}

void ofGLRenderer::setGLColor(float r, float g, float b, float a) {
    directDraw.colorInStyle = false;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
    if (batching) {
        colorStale = true;
    } else {
        glColor4f(r, g, b, a);
    }
}

void ofGLRenderer::setColor(const ofColor& color) {
    setColor(color.r, color.g, color.b, color.a);
}

void ofGLRenderer::setColor(const ofColor& color, int _a) {
    setColor(color.r, color.g, color.b, _a);
}

void ofGLRenderer::setColor(int gray) {
    setColor(gray, gray, gray);
}

void ofGLRenderer::setHexColor(int hexColor) {
    setColor((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff);
}

ofColor ofGLRenderer::getBackgroundColor() {
    return currentStyle.backgroundColor;
}

void ofGLRenderer::setBackgroundColor(const ofColor& c) {
    flushBatch();
    currentStyle.backgroundColor = c;
    glClearColor(static_cast<float>(c.r / 255.), static_cast<float>(c.g / 255.),
                 static_cast<float>(c.b / 255.), static_cast<float>(c.a / 255.));
}

void ofGLRenderer::background(const ofColor& c) {
    setBackgroundColor(c);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A brightness on the 0 to 255 scale, opaque, like the brightness form of clear().
void ofGLRenderer::background(float brightness) {
    background(ofColor(brightness, brightness, brightness, ofColor::limit()));
}

void ofGLRenderer::background(int hexColor, float _a) {
    background((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff, of::priv::truncateToInt(_a));
}

void ofGLRenderer::background(int r, int g, int b, int a) {
    background(
        ofColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)));
}

void ofGLRenderer::setBackgroundAuto(bool bAuto) {
    backgroundAuto = bAuto;
}

bool ofGLRenderer::getBackgroundAuto() {
    return backgroundAuto;
}

void ofGLRenderer::clear() {
    flushBatch();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLRenderer::clear(float r, float g, float b, float a) {
    flushBatch();
    glClearColor(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLRenderer::clear(float brightness, float a) {
    clear(brightness, brightness, brightness, a);
}

void ofGLRenderer::clearAlpha() {
    flushBatch();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Style state

void ofGLRenderer::setRectMode(ofRectMode mode) {
    currentStyle.rectMode = mode;
}

ofRectMode ofGLRenderer::getRectMode() {
    return currentStyle.rectMode;
}

void ofGLRenderer::setFillMode(ofFillFlag fill) {
    flushBatch();
    currentStyle.filled = (fill == OF_FILLED);
    refreshDirectDraw();
    if (currentStyle.filled) {
        path.setFilled(true);
        path.setStrokeWidth(0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    } else {
        path.setFilled(false);
        path.setStrokeWidth(currentStyle.lineWidth);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
}

ofFillFlag ofGLRenderer::getFillMode() {
    return currentStyle.filled ? OF_FILLED : OF_OUTLINE;
}

void ofGLRenderer::setLineWidth(float lineWidth) {
    flushBatch();
    currentStyle.lineWidth = lineWidth;
    if (!currentStyle.filled) {
        path.setStrokeWidth(lineWidth);
    }
    glLineWidth(lineWidth);
}

void ofGLRenderer::setDepthTest(bool depthTest) {
    flushBatch();
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void ofGLRenderer::setBlendMode(ofBlendMode blendMode) {
    flushBatch();
    switch (blendMode) {
    case OF_BLENDMODE_DISABLED:
        glDisable(GL_BLEND);
        break;
    case OF_BLENDMODE_ALPHA:
        enableBlending(GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case OF_BLENDMODE_ADD:
        enableBlending(GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE);
        break;
    case OF_BLENDMODE_SUBTRACT:
        enableBlending(GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE);
        break;
    case OF_BLENDMODE_MULTIPLY:
        enableBlending(GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case OF_BLENDMODE_SCREEN:
        enableBlending(GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE);
        break;
    default:
        break;
    }
    currentStyle.blendMode = blendMode;
}

void ofGLRenderer::setLineSmoothing(bool smooth) {
    currentStyle.lineSmoothing = smooth;
}

void ofGLRenderer::setCircleResolution(int res) {
    if (res > maxCircleResolution) {
        // Each point costs memory and drawing time; a billion would exhaust memory.
        ofLogWarning(moduleName) << "setCircleResolution(): resolution " << res << " is above the maximum of "
                                 << maxCircleResolution << ", using " << maxCircleResolution;
        res = maxCircleResolution;
    }
    // Rebuilt only when the resolution changes; 64-bit so res + 1 cannot overflow.
    if (static_cast<long long>(circlePolyline.size()) != static_cast<long long>(res) + 1) {
        circlePolyline.clear();
        circlePolyline.arc(ofVec3f(0, 0, 0), 1, 1, 0, 360, true, res);
        circlePoints.resize(circlePolyline.size());
        path.setCircleResolution(res);
    }
    currentStyle.circleResolution = res;
}

void ofGLRenderer::enableAntiAliasing() {
    flushBatch();
    glEnable(GL_MULTISAMPLE);
}

void ofGLRenderer::disableAntiAliasing() {
    flushBatch();
    glDisable(GL_MULTISAMPLE);
}

void ofGLRenderer::setBitmapTextMode(ofDrawBitmapMode mode) {
    currentStyle.bitmapTextMode = mode;
}

void ofGLRenderer::setCurveResolution(int resolution) {
    currentStyle.curveResolution = resolution;
    path.setCurveResolution(resolution);
}

void ofGLRenderer::setPolyMode(ofPolyWindingMode mode) {
    currentStyle.polyMode = mode;
    path.setPolyWindingMode(mode);
}

ofStyle ofGLRenderer::getStyle() const {
    return currentStyle;
}

void ofGLRenderer::setStyle(const ofStyle& style) {
    setColor(style.color.r, style.color.g, style.color.b, style.color.a);
    setBackgroundColor(style.backgroundColor);
    setCircleResolution(style.circleResolution);
    setCurveResolution(style.curveResolution);
    setLineWidth(style.lineWidth);
    setRectMode(style.rectMode);
    setPolyMode(style.polyMode);
    setFillMode(style.filled ? OF_FILLED : OF_OUTLINE);
    setBlendMode(style.blendMode);
    // The resolution as applied, which a bound may have lowered.
    const int circleResolution = currentStyle.circleResolution;
    currentStyle = style;
    currentStyle.circleResolution = circleResolution;
}

void ofGLRenderer::pushStyle() {
    styleHistory.push_back(currentStyle);
    if (styleHistory.size() > maxStylePushes) {
        styleHistory.pop_front();
        ofLogWarning(styleModuleName) << "ofPushStyle(): maximum number of style pushes << " << maxStylePushes
                                      << " reached, did you forget to pop somewhere?";
    }
}

void ofGLRenderer::popStyle() {
    if (styleHistory.empty()) {
        ofLogWarning(styleModuleName) << "ofPopStyle(): no style pushed, nothing to pop";
        return;
    }
    setStyle(styleHistory.back());
    styleHistory.pop_back();
}

// Primitives

void ofGLRenderer::startSmoothing() const {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Inline in the primitives: with batching off this is all a shape costs
// besides writing its points.
[[gnu::always_inline]] inline void ofGLRenderer::drawVertices(const std::vector<ofVec3f>& points,
                                                              unsigned int primitive, bool smooth) const {
    if (smooth) {
        startSmoothing();
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(ofVec3f), points.data());
    glDrawArrays(primitive, 0, static_cast<GLsizei>(points.size()));
    if (smooth) {
        glPopAttrib();
    }
}

[[gnu::always_inline]] inline void ofGLRenderer::drawShape(const std::vector<ofVec3f>& points,
                                                           unsigned int primitive, bool smooth) const {
    if (batching) {
        appendShape(points, primitive, smooth);
    } else {
        drawVertices(points, primitive, smooth);
    }
}

void ofGLRenderer::drawLine(float x1, float y1, float z1, float x2, float y2, float z2) const {
    linePoints[0].set(x1, y1, z1);
    linePoints[1].set(x2, y2, z2);
    drawShape(linePoints, GL_LINES, currentStyle.lineSmoothing);
}

void ofGLRenderer::drawRectangle(float x, float y, float z, float w, float h) const {
    if (currentStyle.rectMode == OF_RECTMODE_CORNER) {
        rectPoints[0].set(x, y, z);
        rectPoints[1].set(x + w, y, z);
        rectPoints[2].set(x + w, y + h, z);
        rectPoints[3].set(x, y + h, z);
    } else {
        rectPoints[0].set(x - w / 2.0f, y - h / 2.0f, z);
        rectPoints[1].set(x + w / 2.0f, y - h / 2.0f, z);
        rectPoints[2].set(x + w / 2.0f, y + h / 2.0f, z);
        rectPoints[3].set(x - w / 2.0f, y + h / 2.0f, z);
    }
    drawShape(rectPoints, currentStyle.filled ? GL_TRIANGLE_FAN : GL_LINE_LOOP,
              currentStyle.lineSmoothing && !currentStyle.filled);
}

PLAIN_STORES void ofGLRenderer::drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2,
                                             float x3, float y3, float z3) const {
    if (__builtin_expect(batching || !currentStyle.filled, 0)) {
        return drawTriangleOtherwise(x1, y1, z1, x2, y2, z2, x3, y3, z3);
    }
    triangleVertices[0].set(x1, y1, z1);
    triangleVertices[1].set(x2, y2, z2);
    triangleVertices[2].set(x3, y3, z3);
    fillTriangle(&triangleVertices[0].x);
}

void ofGLRenderer::drawTriangleOtherwise(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                                         float y3, float z3) const {
    if (batching && currentStyle.filled) {
        // Straight into the batch: a filled triangle is one triangle of GL_TRIANGLES.
        BatchVertex* out = appendToBatch(GL_TRIANGLES, 3);
        const float r = color[0], g = color[1], b = color[2], a = color[3];
        out[0] = BatchVertex{x1, y1, z1, r, g, b, a};
        out[1] = BatchVertex{x2, y2, z2, r, g, b, a};
        out[2] = BatchVertex{x3, y3, z3, r, g, b, a};
        return;
    }
    triPoints[0].set(x1, y1, z1);
    triPoints[1].set(x2, y2, z2);
    triPoints[2].set(x3, y3, z3);
    drawShape(triPoints, currentStyle.filled ? GL_TRIANGLE_FAN : GL_LINE_LOOP,
              currentStyle.lineSmoothing && !currentStyle.filled);
}

void ofGLRenderer::drawCircleTemplate(float x, float y, float z, float radiusX, float radiusY) const {
    const std::vector<ofVec3f>& unit = circlePolyline.getVertices();
    for (std::size_t i = 0; i < circlePoints.size(); ++i) {
        circlePoints[i].set(x + unit[i].x * radiusX, y + unit[i].y * radiusY, z);
    }
    drawShape(circlePoints, currentStyle.filled ? GL_TRIANGLE_FAN : GL_LINE_STRIP,
              currentStyle.lineSmoothing && !currentStyle.filled);
}

void ofGLRenderer::drawCircle(float x, float y, float z, float radius) const {
    drawCircleTemplate(x, y, z, radius, radius);
}

void ofGLRenderer::drawEllipse(float x, float y, float z, float width, float height) const {
    drawCircleTemplate(x, y, z, width / 2, height / 2);
}

void ofGLRenderer::drawString(const std::string& text, float x, float y, float z) const {
    // Drawn at once with GL calls of its own and GL's current colour.
    flushBatch();
    bitmapFont.draw(text, x, y, z);
}

void ofGLRenderer::draw(const ofVertexRun& run) const {
    if (run.positions == nullptr || run.vertexCount == 0 || (run.indices != nullptr && run.indexCount == 0)) {
        return;
    }
    GLenum primitive = GL_TRIANGLES;
    if (!of::priv::glPrimitive(run.mode, primitive)) {
        ofLogError(moduleName) << "draw(): unknown primitive mode " << static_cast<int>(run.mode)
                               << ", nothing drawn";
        return;
    }
    flushBatch();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(ofVec3f), run.positions);
    if (run.colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, sizeof(ofFloatColor), run.colors);
    }
    if (run.normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, sizeof(ofVec3f), run.normals);
    }
    const bool textured = run.texture != 0 && run.texCoords != nullptr;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(ofVec2f), run.texCoords);
    }
    if (run.indices) {
        glDrawElements(primitive, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT, run.indices);
    } else {
        glDrawArrays(primitive, 0, static_cast<GLsizei>(run.vertexCount));
    }
    if (textured) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    if (run.normals) {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (run.colors) {
        glDisableClientState(GL_COLOR_ARRAY);
        // A colour array leaves GL's current colour undefined.
        if (directDraw.colorInStyle) {
            const ofColor& c = currentStyle.color;
            glColor4f(channelFloats[c.r], channelFloats[c.g], channelFloats[c.b], channelFloats[c.a]);
        } else {
            glColor4f(color[0], color[1], color[2], color[3]);
        }
    }
}

// Batched drawing

void ofGLRenderer::setBatching(bool on) {
    if (on == batching) {
        return;
    }
    if (!on) {
        flushBatch();
        batching = false;
        refreshDirectDraw();
        return;
    }
    if (!batchVertices) {
        batchVertices = std::make_unique<BatchVertex[]>(batchCapacity);
    }
    if (directDraw.colorInStyle) {
        // Set while batching was off: batched vertices carry it.
        color[0] = channelFloats[currentStyle.color.r];
        color[1] = channelFloats[currentStyle.color.g];
        color[2] = channelFloats[currentStyle.color.b];
        color[3] = channelFloats[currentStyle.color.a];
        directDraw.colorInStyle = false;
    }
    batching = true;
    refreshDirectDraw();
}

void ofGLRenderer::refreshDirectDraw() {
    // A subclass may draw otherwise: it gets every call through its own functions.
    const bool plain = typeid(*this) == typeid(ofGLRenderer) && !batching;
    directDraw.colors = plain && !lightingEnabled;
    directDraw.triangles = plain && currentStyle.filled;
}

void ofGLRenderer::drawBatch() const {
    if (batchSize != 0) {
        const BatchVertex* v = batchVertices.get();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex), &v->x);
        glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->r);
        glDrawArrays(batchPrimitive, 0, static_cast<GLsizei>(batchSize));
        glDisableClientState(GL_COLOR_ARRAY);
        batchSize = 0;
    }
    // Also after a draw: a colour array leaves GL's current colour undefined.
    glColor4f(color[0], color[1], color[2], color[3]);
    colorStale = false;
}

// Out of line: the batch is full, or holds the other kind of primitive.
void ofGLRenderer::startBatchRun(unsigned int primitive) const {
    flushBatch();
    batchPrimitive = primitive;
}

void ofGLRenderer::appendShape(const std::vector<ofVec3f>& points, unsigned int primitive,
                               bool smooth) const {
    const std::size_t n = points.size();
    // The vertices of the triangles or segments the primitive stands for.
    std::size_t count = 0;
    switch (primitive) {
    case GL_TRIANGLE_FAN:
        count = n >= 3 ? 3 * (n - 2) : 0;
        break;
    case GL_LINE_LOOP:
        count = n >= 2 ? 2 * n : 0;
        break;
    case GL_LINE_STRIP:
        count = n >= 2 ? 2 * (n - 1) : 0;
        break;
    default: // GL_LINES
        count = n - n % 2;
        break;
    }
    // Smoothing pushes and pops GL attributes around its own draw.
    if (smooth || count > batchCapacity) {
        flushBatch();
        drawVertices(points, primitive, smooth);
        return;
    }
    if (count == 0) {
        return;
    }
    BatchVertex* out = appendToBatch(primitive == GL_TRIANGLE_FAN ? GL_TRIANGLES : GL_LINES, count);
    const float r = color[0], g = color[1], b = color[2], a = color[3];
    auto put = [&](const ofVec3f& p) { *out++ = BatchVertex{p.x, p.y, p.z, r, g, b, a}; };
    switch (primitive) {
    case GL_TRIANGLE_FAN:
        for (std::size_t i = 1; i + 1 < n; ++i) {
            put(points[0]);
            put(points[i]);
            put(points[i + 1]);
        }
        break;
    case GL_LINE_LOOP:
        for (std::size_t i = 0; i < n; ++i) {
            put(points[i]);
            put(points[(i + 1) % n]);
        }
        break;
    case GL_LINE_STRIP:
        for (std::size_t i = 0; i + 1 < n; ++i) {
            put(points[i]);
            put(points[i + 1]);
        }
        break;
    default:
        for (std::size_t i = 0; i < count; ++i) {
            put(points[i]);
        }
        break;
    }
}
