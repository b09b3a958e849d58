/*
 * Declares one renderer that stands in for several: since it derives from ofBaseRenderer, code
 * drawing through that interface reaches a whole list without knowing it. State setters, matrix
 * stacks and draws go out through the renderers member, while a getter can return just one value
 * and so depends on which entry stands first. The private path and graphics3d back the getters
 * that return references. getGLRenderer() serves code that needs the OpenGL interface rather than
 * the general one.
 */
#pragma once

// A renderer that forwards every call to a list of renderers, in order.
// Queries answer from the first renderer, or a neutral value when the list
// is empty.

#include <memory>
#include <string>
#include <vector>

#include "of3dGraphics.h"
#include "ofBaseTypes.h"
#include "ofColor.h"
#include "ofGraphicsBaseTypes.h"
#include "ofMatrix4x4.h"
#include "ofPath.h"
#include "ofRectangle.h"

class ofRendererCollection : public ofBaseRenderer {
public:
    // A std::string built at run time, so another source file's static initialiser may run before
    // it exists and must not read it.
    static const std::string TYPE;

    ofRendererCollection();

    // The collection's own string whatever the list holds, so comparing it with an OpenGL
    // renderer's type does not reveal an OpenGL entry; getGLRenderer() searches for one.
    const std::string& getType() override { return TYPE; }

    // The first renderer of the list that speaks OpenGL, sharing its ownership; empty if none.
    std::shared_ptr<ofBaseGLRenderer> getGLRenderer();

    void startRender() override;
    void finishRender() override;

    void pushView() override;
    void popView() override;
    void viewport(ofRectangle viewport) override;
    // Default arguments follow the static type of the caller's pointer: a call through
    // ofBaseRenderer uses that class's defaults, not these. Keep the two sets equal, here and in
    // the other overrides with defaults.
    void viewport(float x = 0, float y = 0, float width = -1, float height = -1, bool vflip = true) override;
    void setupScreenPerspective(float width = -1, float height = -1, float fov = 60, float nearDist = 0,
                                float farDist = 0) override;
    void setupScreenOrtho(float width = -1, float height = -1, float nearDist = -1,
                          float farDist = 1) override;
    void setOrientation(ofOrientation orientation, bool vFlip) override;
    ofRectangle getCurrentViewport() const override;
    ofRectangle getNativeViewport() const override;
    int getViewportWidth() const override;
    int getViewportHeight() const override;
    bool isVFlipped() const override;
    void setCoordHandedness(ofHandednessType handedness) override;
    ofHandednessType getCoordHandedness() const override;

    void pushMatrix() override;
    void popMatrix() override;
    ofMatrix4x4 getCurrentMatrix(ofMatrixMode matrixMode) const override;
    ofMatrix4x4 getCurrentOrientationMatrix() const override;
    void translate(float x, float y, float z = 0) override;
    void translate(const ofVec3f& p) override;
    void scale(float xAmnt, float yAmnt, float zAmnt = 1) override;
    void rotate(float degrees, float vecX, float vecY, float vecZ) override;
    void rotateX(float degrees) override;
    void rotateY(float degrees) override;
    void rotateZ(float degrees) override;
    void rotate(float degrees) override;
    void matrixMode(ofMatrixMode mode) override;
    void loadIdentityMatrix() override;
    void loadMatrix(const ofMatrix4x4& m) override;
    void loadMatrix(const float* m) override;
    void multMatrix(const ofMatrix4x4& m) override;
    void multMatrix(const float* m) override;
    void loadViewMatrix(const ofMatrix4x4& m) override;
    void multViewMatrix(const ofMatrix4x4& m) override;
    ofMatrix4x4 getCurrentViewMatrix() const override;
    ofMatrix4x4 getCurrentNormalMatrix() const override;

    void setupGraphicDefaults() override;
    void setupScreen() override;

    void setRectMode(ofRectMode mode) override;
    ofRectMode getRectMode() override;
    void setFillMode(ofFillFlag fill) override;
    ofFillFlag getFillMode() override;
    void setLineWidth(float lineWidth) override;
    void setDepthTest(bool depthTest) override;
    void setBlendMode(ofBlendMode blendMode) override;
    void setLineSmoothing(bool smooth) override;
    void setCircleResolution(int res) override;
    void enableAntiAliasing() override;
    void disableAntiAliasing() override;
    void setColor(int r, int g, int b) override;
    void setColor(int r, int g, int b, int a) override;
    void setColor(const ofColor& color) override;
    void setColor(const ofColor& color, int _a) override;
    void setColor(int gray) override;
    void setHexColor(int hexColor) override;
    void setBitmapTextMode(ofDrawBitmapMode mode) override;

    ofColor getBackgroundColor() override;
    void setBackgroundColor(const ofColor& c) override;
    void background(const ofColor& c) override;
    void background(float brightness) override;
    // An int argument matches this overload exactly: background(128) passes 128 as hexColor, while
    // background(128.0f) takes the brightness overload above.
    void background(int hexColor, float _a = 255.0f) override;
    void background(int r, int g, int b, int a = 255) override;
    void setBackgroundAuto(bool bAuto) override;
    bool getBackgroundAuto() override;

    void clear() override;
    void clear(float r, float g, float b, float a = 0) override;
    // With two arguments the second is a, not g: clear(1, 0) lands here, and three arguments are
    // needed to reach the r, g, b overload.
    void clear(float brightness, float a = 0) override;
    void clearAlpha() override;

    void setBatching(bool on) override;
    bool isBatching() const override;
    void flush() override;
    void setScissor(int x, int y, int width, int height) override;
    void disableScissor() override;

    // The draws are const, yet can still call non-const methods of the listed renderers, because a
    // const shared_ptr does not make its target const.
    void drawLine(float x1, float y1, float z1, float x2, float y2, float z2) const override;
    void drawRectangle(float x, float y, float z, float w, float h) const override;
    void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3) const override;
    void drawCircle(float x, float y, float z, float radius) const override;
    void drawEllipse(float x, float y, float z, float width, float height) const override;
    // Declaring draw here would hide the base class's other draw overloads from callers holding
    // this type; the using declaration after it brings them back.
    void draw(const ofVertexRun& run) const override;
    using ofBaseRenderer::draw;
    void drawString(const std::string& text, float x, float y, float z) const override;
    void drawString(const ofTrueTypeFont& font, std::string text, float x, float y) const override;

    ofPath& getPath() override;
    // Returned by value, so editing the result changes nothing until it is handed to setStyle().
    ofStyle getStyle() const override;
    void setStyle(const ofStyle& style) override;
    void pushStyle() override;
    void popStyle() override;
    void setCurveResolution(int resolution) override;
    void setPolyMode(ofPolyWindingMode mode) override;

    const of3dGraphics& get3dGraphics() const override;
    of3dGraphics& get3dGraphics() override;

    // Callers edit this list directly. Order matters, as the first entry answers the queries, and
    // an entry added between a push and its pop would get the pop alone.
    std::vector<std::shared_ptr<ofBaseRenderer>> renderers;

private:
    // Answers for an empty list.
    ofPath path;
    // get3dGraphics() and getPath() return references, so an empty list needs real objects that
    // outlive the call; a temporary would dangle.
    of3dGraphics graphics3d;
};

namespace of {
namespace priv {
// The renderer type strings that speak OpenGL.
bool isGLRendererType(const std::string& type);
} // namespace priv
} // namespace of
