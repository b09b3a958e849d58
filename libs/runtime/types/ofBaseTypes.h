#pragma once

// The abstract renderer interface. Drawing code reaches a window's renderer
// only through ofBaseRenderer; code that needs OpenGL asks for an
// ofBaseGLRenderer (see ofGetGLRenderer in ofGLUtils.h).
//
// Every drawable ends in draw(const ofVertexRun&), which both GL back ends
// (ofRendererCore.h) implement. The other entries of the media facilities
// (meshes, paths, images, textures, vertex buffers, lights, cameras, text,
// 3D primitives) keep empty default bodies: those facilities draw through
// the vertex run themselves, so a renderer need not fill them in.

#include <memory>
#include <string>

#include "ofColor.h"
#include "ofGraphicsConstants.h"
#include "ofVec2f.h"
#include "ofVec3f.h"
#include "ofVec4f.h"
#include "ofVertexRun.h"
#include "ofWindowConstants.h"

template <typename T> class ofColor_;
typedef ofColor_<unsigned char> ofColor;
typedef ofColor_<float> ofFloatColor;
class ofRectangle;
class ofStyle;
class ofMatrix4x4;

// Facilities the interface names; each has its own header.
class ofPolyline;
class ofPath;
class ofMesh;
class of3dPrimitive;
class ofNode;
template <typename T> class ofImage_;
template <typename T> class ofPixels_;
class ofBaseVideoDraws;
class ofBaseMaterial;
class ofCamera;
class ofTrueTypeFont;
class of3dGraphics;
class ofTexture;
class ofVbo;
class ofVboMesh;
class ofShader;
class ofFbo;

enum ofPolyRenderMode : int { OF_MESH_POINTS = 0, OF_MESH_WIREFRAME = 1, OF_MESH_FILL = 2 };

namespace of {
namespace priv {

// What a renderer lets the drawing front end do itself, inline, for its two
// commonest calls, so that they cost a few stores and the renderer's own GL
// call instead of two calls through the interface. A renderer that offers
// nothing leaves both flags false and gets every call through its virtual
// functions; one that offers them keeps the flags true only while these
// steps are all the call would do.
struct DirectDraw {
    // A colour with every channel in 0..255 is stored in styleColor, marks
    // colorInStyle and goes to applyColor as channel / 255.
    bool colors = false;
    // A filled triangle on z = 0 has its corners stored in `triangle`, then
    // fillTriangle draws them.
    bool triangles = false;
    // Set by every colour taken this way; the renderer keeps it otherwise.
    bool colorInStyle = false;
    ofColor* styleColor = nullptr;
    void (*applyColor)(float r, float g, float b, float a) = nullptr;
    void (*fillTriangle)(const float* corners) = nullptr;
    // x, y, z of the three corners; only x and y are ever written, the z stay 0.
    float triangle[9] = {};

    // Whether the colour was taken; if not, the renderer's setColor must be called.
    [[gnu::always_inline]] bool setColor(int r, int g, int b, int a) {
        if (!colors || ((r | g | b | a) & ~0xff) != 0) {
            return false;
        }
        styleColor->r = static_cast<unsigned char>(r);
        styleColor->g = static_cast<unsigned char>(g);
        styleColor->b = static_cast<unsigned char>(b);
        styleColor->a = static_cast<unsigned char>(a);
        colorInStyle = true;
        applyColor(static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
                   static_cast<float>(b) / 255.f, static_cast<float>(a) / 255.f);
        return true;
    }

    // Whether the triangle was drawn; if not, the renderer's drawTriangle must be called.
    [[gnu::always_inline]] bool drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
        if (!triangles) {
            return false;
        }
        triangle[0] = x1;
        triangle[1] = y1;
        triangle[3] = x2;
        triangle[4] = y2;
        triangle[6] = x3;
        triangle[7] = y3;
        fillTriangle(triangle);
        return true;
    }
};

} // namespace priv
} // namespace of

class ofBaseRenderer {
public:
    virtual ~ofBaseRenderer() {}

    // The front end's inline shortcut into this renderer (see above); off
    // unless the renderer turns it on.
    of::priv::DirectDraw directDraw;

    // Renderers are told apart by this string ("GL", "collection", ...).
    virtual const std::string& getType() = 0;

    virtual void startRender() = 0;
    virtual void finishRender() = 0;

    virtual void draw(const ofPolyline&) const {}
    virtual void draw(const ofPath&) const {}
    virtual void draw(const ofPath&, float, float) const {}
    virtual void draw(const ofMesh&, ofPolyRenderMode) const {}
    virtual void draw(const ofMesh&, ofPolyRenderMode, bool, bool, bool) const {}
    virtual void draw(const of3dPrimitive&, ofPolyRenderMode) const {}
    virtual void draw(const ofNode&) const {}
    virtual void draw(const ofImage_<unsigned char>&, float, float, float, float, float, float, float, float,
                      float) const {}
    virtual void draw(const ofImage_<float>&, float, float, float, float, float, float, float, float,
                      float) const {}
    virtual void draw(const ofImage_<unsigned short>&, float, float, float, float, float, float, float, float,
                      float) const {}
    virtual void draw(const ofBaseVideoDraws&, float, float, float, float) const {}
    // The one seam every drawable ends in (ofVertexRun.h).
    virtual void draw(const ofVertexRun& run) const = 0;

    // Viewports and screen set-up. Sizes of -1 mean the whole render surface.
    virtual void pushView() = 0;
    virtual void popView() = 0;
    virtual void viewport(ofRectangle viewport) = 0;
    virtual void viewport(float x = 0, float y = 0, float width = -1, float height = -1,
                          bool vflip = true) = 0;
    virtual void setupScreenPerspective(float width = -1, float height = -1, float fov = 60,
                                        float nearDist = 0, float farDist = 0) = 0;
    virtual void setupScreenOrtho(float width = -1, float height = -1, float nearDist = -1,
                                  float farDist = 1) = 0;
    virtual void setOrientation(ofOrientation orientation, bool vFlip) = 0;
    virtual ofRectangle getCurrentViewport() const = 0;
    virtual ofRectangle getNativeViewport() const = 0;
    virtual int getViewportWidth() const = 0;
    virtual int getViewportHeight() const = 0;
    virtual bool isVFlipped() const = 0;
    virtual void setCoordHandedness(ofHandednessType handedness) = 0;
    virtual ofHandednessType getCoordHandedness() const = 0;

    // Matrices. Angles in degrees.
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual ofMatrix4x4 getCurrentMatrix(ofMatrixMode matrixMode) const = 0;
    virtual ofMatrix4x4 getCurrentOrientationMatrix() const = 0;
    virtual void translate(float x, float y, float z = 0) = 0;
    virtual void translate(const ofVec3f& p) = 0;
    virtual void scale(float xAmnt, float yAmnt, float zAmnt = 1) = 0;
    virtual void rotate(float degrees, float vecX, float vecY, float vecZ) = 0;
    virtual void rotateX(float degrees) = 0;
    virtual void rotateY(float degrees) = 0;
    virtual void rotateZ(float degrees) = 0;
    virtual void rotate(float degrees) = 0;
    virtual void matrixMode(ofMatrixMode mode) = 0;
    virtual void loadIdentityMatrix() = 0;
    virtual void loadMatrix(const ofMatrix4x4& m) = 0;
    virtual void loadMatrix(const float* m) = 0;
    virtual void multMatrix(const ofMatrix4x4& m) = 0;
    virtual void multMatrix(const float* m) = 0;
    virtual void loadViewMatrix(const ofMatrix4x4& m) = 0;
    virtual void multViewMatrix(const ofMatrix4x4& m) = 0;
    virtual ofMatrix4x4 getCurrentViewMatrix() const = 0;
    virtual ofMatrix4x4 getCurrentNormalMatrix() const = 0;

    virtual void bind(const ofCamera&, const ofRectangle&) {}
    virtual void unbind(const ofCamera&) {}

    virtual void setupGraphicDefaults() = 0;
    virtual void setupScreen() = 0;

    // Style state; colours given as ints are on the 0 to 255 scale.
    virtual void setRectMode(ofRectMode mode) = 0;
    virtual ofRectMode getRectMode() = 0;
    virtual void setFillMode(ofFillFlag fill) = 0;
    virtual ofFillFlag getFillMode() = 0;
    virtual void setLineWidth(float lineWidth) = 0;
    virtual void setDepthTest(bool depthTest) = 0;
    virtual void setBlendMode(ofBlendMode blendMode) = 0;
    virtual void setLineSmoothing(bool smooth) = 0;
    virtual void setCircleResolution(int res) = 0;
    virtual void enableAntiAliasing() = 0;
    virtual void disableAntiAliasing() = 0;
    virtual void setColor(int r, int g, int b) = 0;
    virtual void setColor(int r, int g, int b, int a) = 0;
    virtual void setColor(const ofColor& color) = 0;
    virtual void setColor(const ofColor& color, int _a) = 0;
    virtual void setColor(int gray) = 0;
    virtual void setHexColor(int hexColor) = 0;
    virtual void setBitmapTextMode(ofDrawBitmapMode mode) = 0;

    virtual ofColor getBackgroundColor() = 0;
    virtual void setBackgroundColor(const ofColor& c) = 0;
    virtual void background(const ofColor& c) = 0;
    virtual void background(float brightness) = 0;
    virtual void background(int hexColor, float _a = 255.0f) = 0;
    virtual void background(int r, int g, int b, int a = 255) = 0;
    virtual void setBackgroundAuto(bool bAuto) = 0;
    virtual bool getBackgroundAuto() = 0;

    virtual void clear() = 0;
    virtual void clear(float r, float g, float b, float a = 0) = 0;
    virtual void clear(float brightness, float a = 0) = 0;
    virtual void clearAlpha() = 0;

    // Primitives, in the current model-view space.
    virtual void drawLine(float x1, float y1, float z1, float x2, float y2, float z2) const = 0;
    virtual void drawRectangle(float x, float y, float z, float w, float h) const = 0;
    virtual void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                              float z3) const = 0;
    virtual void drawCircle(float x, float y, float z, float radius) const = 0;
    virtual void drawEllipse(float x, float y, float z, float width, float height) const = 0;
    // Bitmap text: (x, y, z) on the baseline at the left of the first glyph.
    virtual void drawString(const std::string&, float, float, float) const {}
    virtual void drawString(const ofTrueTypeFont&, std::string, float, float) const {}

    virtual ofPath& getPath() = 0;
    virtual ofStyle getStyle() const = 0;
    virtual void setStyle(const ofStyle& style) = 0;
    virtual void pushStyle() = 0;
    virtual void popStyle() = 0;
    virtual void setCurveResolution(int resolution) = 0;
    virtual void setPolyMode(ofPolyWindingMode mode) = 0;

    // 3D primitives of the 3D-graphics facility.
    virtual const of3dGraphics& get3dGraphics() const = 0;
    virtual of3dGraphics& get3dGraphics() = 0;

    virtual void setPlaneResolution(int, int) {}
    virtual ofVec2f getPlaneResolution() const { return ofVec2f(); }
    virtual void drawPlane(float, float, float, float) const {}
    virtual void drawPlane(float, float, float, float, float) const {}
    virtual void drawPlane(ofVec3f&, float, float) const {}
    virtual void drawPlane(float, float) const {}

    virtual void setSphereResolution(int) {}
    virtual int getSphereResolution() const { return 0; }
    virtual void drawSphere(float, float, float) const {}
    virtual void drawSphere(float, float, float, float) const {}
    virtual void drawSphere(const ofVec3f&, float) const {}
    virtual void drawSphere(float) const {}

    virtual void setIcoSphereResolution(int) {}
    virtual int getIcoSphereResolution() const { return 0; }
    virtual void drawIcoSphere(float, float, float, float) const {}
    virtual void drawIcoSphere(float, float, float) const {}
    virtual void drawIcoSphere(const ofVec3f&, float) const {}
    virtual void drawIcoSphere(float) const {}

    virtual void setCylinderResolution(int, int, int) {}
    virtual ofVec3f getCylinderResolution() const { return ofVec3f(); }
    virtual void drawCylinder(float, float, float, float) const {}
    virtual void drawCylinder(float, float, float, float, float) const {}
    virtual void drawCylinder(const ofVec3f&, float, float) const {}
    virtual void drawCylinder(float, float) const {}

    virtual void setConeResolution(int, int, int) {}
    virtual ofVec3f getConeResolution() const { return ofVec3f(); }
    virtual void drawCone(float, float, float, float, float) const {}
    virtual void drawCone(float, float, float, float) const {}
    virtual void drawCone(const ofVec3f&, float, float) const {}
    virtual void drawCone(float, float) const {}

    virtual void setBoxResolution(int) {}
    virtual void setBoxResolution(int, int, int) {}
    virtual ofVec3f getBoxResolution() const { return ofVec3f(); }
    virtual void drawBox(float, float, float, float, float, float) const {}
    virtual void drawBox(float, float, float, float) const {}
    virtual void drawBox(const ofVec3f&, float, float, float) const {}
    virtual void drawBox(const ofVec3f&, float) const {}
    virtual void drawBox(float) const {}
    virtual void drawBox(float, float, float) const {}

    virtual void drawAxis(float) const {}
    virtual void drawGrid(float, unsigned long, bool, bool, bool, bool) const {}
    virtual void drawGridPlane(float, unsigned long, bool) const {}
    virtual void drawArrow(const ofVec3f&, const ofVec3f&, float) const {}
    virtual void drawRotationAxes(float, float, int) const {}

    // Batched drawing (ofGLRenderer documents what it defers and when it
    // flushes). A renderer without it draws every call at once, so for it
    // these do nothing.
    virtual void setBatching(bool) {}
    virtual bool isBatching() const { return false; }
    // Draws whatever batched drawing is pending.
    virtual void flush() {}

    // Clipping: what is drawn after setScissor lands only inside the rectangle, in pixels of
    // the current viewport from its top left (bottom left when the viewport is not flipped),
    // until disableScissor(). What was drawn before is not clipped. A renderer without
    // clipping ignores both.
    virtual void setScissor(int, int, int, int) {}
    virtual void disableScissor() {}
};

class ofBaseGLRenderer : public ofBaseRenderer {
public:
    ~ofBaseGLRenderer() override {}

    virtual void draw(const ofTexture&, float, float, float, float, float, float, float, float, float) const {
    }
    virtual void draw(const ofVbo&, unsigned int, int, int) const {}
    virtual void drawElements(const ofVbo&, unsigned int, int, int) const {}
    virtual void drawInstanced(const ofVbo&, unsigned int, int, int, int) const {}
    virtual void drawElementsInstanced(const ofVbo&, unsigned int, int, int) const {}
    virtual void draw(const ofVboMesh&, ofPolyRenderMode) const {}
    virtual void drawInstanced(const ofVboMesh&, ofPolyRenderMode, int) const {}
    using ofBaseRenderer::draw;

    virtual void enableTextureTarget(const ofTexture&, int) {}
    virtual void disableTextureTarget(int, int) {}
    virtual void setAlphaMaskTex(const ofTexture&) {}
    virtual void disableAlphaMask() {}
    virtual void enablePointSprites() {}
    virtual void disablePointSprites() {}

    virtual void enableLighting() {}
    virtual void disableLighting() {}
    virtual void enableSeparateSpecularLight() {}
    virtual void disableSeparateSpecularLight() {}
    virtual bool getLightingEnabled() { return false; }
    virtual void setSmoothLighting(bool) {}
    virtual void setGlobalAmbientColor(const ofColor&) {}
    virtual void enableLight(int) {}
    virtual void disableLight(int) {}
    virtual void setLightSpotlightCutOff(int, float) {}
    virtual void setLightSpotConcentration(int, float) {}
    virtual void setLightAttenuation(int, float, float, float) {}
    virtual void setLightAmbientColor(int, const ofFloatColor&) {}
    virtual void setLightDiffuseColor(int, const ofFloatColor&) {}
    virtual void setLightSpecularColor(int, const ofFloatColor&) {}
    virtual void setLightPosition(int, const ofVec4f&) {}
    virtual void setLightSpotDirection(int, const ofVec4f&) {}

    virtual int getGLVersionMajor() = 0;
    virtual int getGLVersionMinor() = 0;

    virtual void saveScreen(int, int, int, int, ofPixels_<unsigned char>&) {}
    virtual void saveFullViewport(ofPixels_<unsigned char>&) {}

    virtual void bind(const ofBaseMaterial&) {}
    virtual void bind(const ofShader&) {}
    virtual void bind(const ofTexture&, int) {}
    virtual void bind(const ofBaseVideoDraws&) {}
    virtual void unbind(const ofBaseMaterial&) {}
    virtual void unbind(const ofShader&) {}
    virtual void unbind(const ofTexture&, int) {}
    virtual void unbind(const ofBaseVideoDraws&) {}
    virtual void bind(const ofFbo&) {}
    virtual void unbind(const ofFbo&) {}
    virtual void bindForBlitting(const ofFbo&, ofFbo&, int) {}
    virtual void begin(const ofFbo&, bool) {}
    virtual void end(const ofFbo&) {}
    using ofBaseRenderer::bind;
    using ofBaseRenderer::unbind;
};
