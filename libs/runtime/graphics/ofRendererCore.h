#pragma once

// The drawing core both GL back ends share. It keeps the style and its
// history, builds every shape's vertices (lines, rectangles in each rect
// mode, triangles, circles and ellipses from the resolution's template),
// and batches them with vertex runs: consecutive draws of one primitive kind
// and one texture go into one array with a colour (and texture coordinate)
// per vertex and reach the back end as one draw.
//
// The back end is what a subclass implements: the protected apply*/draw*
// hooks below (colour, clear, fill, line width, blending, depth, shape and
// run draws), plus the matrices, viewports and screen set-up of the renderer
// interface. The core calls no GL itself.
//
// Batching, where the back end allows it to be off (the fixed one), keeps the
// frame pixel for pixel: filled shapes become triangles and outlines
// segments, vertex for vertex what the unbatched fans, loops and strips make.
// Filled rectangles that do not follow other triangles go in as quads, four
// vertices each: every pixel is covered once whichever diagonal splits them.
// The pending vertices are drawn (flushed) first by everything else that
// changes state or depends on what has been drawn:
//   - every matrix change: translate, rotate, scale, popMatrix, load and
//     multiply, view matrices, setupScreen and the screen set-ups, popView;
//   - viewport, background, clear, clearAlpha;
//   - fill mode, line width, blend mode, depth test, anti-aliasing, and
//     setStyle/popStyle through them;
//   - a switch of primitive kind or texture, a full array (every batchCapacity
//     vertices), and a draw made at once: a smoothed outline, a run with
//     normals, or one larger than the array;
//   - text, shaders, off-screen canvases, setBatching(false), finishRender and
//     flush(): the window flushes after the draw event, before the buffers are
//     swapped; read-backs flush before reading.
// Code that mixes its own GL calls with drawing calls calls flush() (ofFlush())
// first.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "of3dGraphics.h"
#include "ofBaseTypes.h"
#include "ofGraphicsBaseTypes.h"
#include "ofPath.h"
#include "ofPolyline.h"

class ofAppBaseWindow;

namespace of {
namespace priv {

// The renderers' TrueType entry draws through this: fonts live in a layer
// above the renderers, which sets it when it makes a font.
using TrueTypeDrawer = void (*)(const ofBaseRenderer& renderer, const ofTrueTypeFont& font,
                                const std::string& text, float x, float y);
void setTrueTypeDrawer(TrueTypeDrawer drawer);

} // namespace priv
} // namespace of

class ofRendererCore : public ofBaseGLRenderer {
public:
    // Saved styles beyond this drop the oldest one.
    static constexpr std::size_t maxStylePushes = 32;
    // Higher circle resolutions are lowered to this, with a warning.
    static constexpr int maxCircleResolution = 1 << 16;
    // Vertices the batch holds before it is drawn.
    static constexpr std::size_t batchCapacity = 1 << 15;
    // The batch's kind for quads: each four vertices one quad, the fan 0 1 2 3
    // (a fan is never a batch kind otherwise).
    static constexpr ofPrimitiveMode batchQuads = OF_PRIMITIVE_TRIANGLE_FAN;

    explicit ofRendererCore(const ofAppBaseWindow* window);
    ~ofRendererCore() override;
    ofRendererCore(const ofRendererCore&) = delete;
    ofRendererCore& operator=(const ofRendererCore&) = delete;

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
    void background(int hexColor, float _a = 255.0f) override;
    void background(int r, int g, int b, int a = 255) override;
    void setBackgroundAuto(bool bAuto) override;
    bool getBackgroundAuto() override;

    void clear() override;
    void clear(float r, float g, float b, float a = 0) override;
    void clear(float brightness, float a = 0) override;
    void clearAlpha() override;

    void drawLine(float x1, float y1, float z1, float x2, float y2, float z2) const override;
    void drawRectangle(float x, float y, float z, float w, float h) const override;
    void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3) const override;
    void drawCircle(float x, float y, float z, float radius) const override;
    void drawEllipse(float x, float y, float z, float width, float height) const override;
    // Batched where the run allows (no normals, fits the array), else drawn at once.
    void draw(const ofVertexRun& run) const override;
    // The font's shaped string, its baseline at y, as ofTrueTypeFont::drawString draws it.
    void drawString(const ofTrueTypeFont& font, std::string text, float x, float y) const override;
    using ofBaseGLRenderer::draw;

    ofPath& getPath() override { return path; }
    ofStyle getStyle() const override;
    void setStyle(const ofStyle& style) override;
    void pushStyle() override;
    void popStyle() override;
    void setCurveResolution(int resolution) override;
    void setPolyMode(ofPolyWindingMode mode) override;

    // Polylines and paths: strokes and tessellated fills (ofPolyline.h, ofPath.h).
    void draw(const ofPolyline& polyline) const override;
    void draw(const ofPath& shape) const override;
    void draw(const ofPath& shape, float x, float y) const override;
    // Meshes and 3D primitives as vertex runs (of3dGraphicsFunctions.h); the
    // resolutions are the ones ofSetSphereResolution and its kin set.
    void draw(const ofMesh& mesh, ofPolyRenderMode mode) const override;
    void draw(const ofMesh& mesh, ofPolyRenderMode mode, bool useColors, bool useTextures,
              bool useNormals) const override;
    void setPlaneResolution(int columns, int rows) override;
    ofVec2f getPlaneResolution() const override;
    void drawPlane(float x, float y, float width, float height) const override;
    void drawPlane(float x, float y, float z, float width, float height) const override;
    void drawPlane(ofVec3f& position, float width, float height) const override;
    void drawPlane(float width, float height) const override;
    void setSphereResolution(int res) override;
    int getSphereResolution() const override;
    void drawSphere(float x, float y, float radius) const override;
    void drawSphere(float x, float y, float z, float radius) const override;
    void drawSphere(const ofVec3f& position, float radius) const override;
    void drawSphere(float radius) const override;
    void setIcoSphereResolution(int res) override;
    int getIcoSphereResolution() const override;
    void drawIcoSphere(float x, float y, float z, float radius) const override;
    void drawIcoSphere(float x, float y, float radius) const override;
    void drawIcoSphere(const ofVec3f& position, float radius) const override;
    void drawIcoSphere(float radius) const override;
    void setCylinderResolution(int radiusSegments, int heightSegments, int capSegments) override;
    ofVec3f getCylinderResolution() const override;
    void drawCylinder(float x, float y, float radius, float height) const override;
    void drawCylinder(float x, float y, float z, float radius, float height) const override;
    void drawCylinder(const ofVec3f& position, float radius, float height) const override;
    void drawCylinder(float radius, float height) const override;
    void setConeResolution(int radiusSegments, int heightSegments, int capSegments) override;
    ofVec3f getConeResolution() const override;
    void drawCone(float x, float y, float z, float radius, float height) const override;
    void drawCone(float x, float y, float radius, float height) const override;
    void drawCone(const ofVec3f& position, float radius, float height) const override;
    void drawCone(float radius, float height) const override;
    void setBoxResolution(int res) override;
    void setBoxResolution(int resX, int resY, int resZ) override;
    ofVec3f getBoxResolution() const override;
    void drawBox(float x, float y, float z, float width, float height, float depth) const override;
    void drawBox(float x, float y, float z, float size) const override;
    void drawBox(const ofVec3f& position, float width, float height, float depth) const override;
    void drawBox(const ofVec3f& position, float size) const override;
    void drawBox(float size) const override;
    void drawBox(float width, float height, float depth) const override;
    void drawAxis(float size) const override;
    void drawGrid(float stepSize, unsigned long numberOfSteps, bool labels, bool x, bool y,
                  bool z) const override;
    void drawGridPlane(float stepSize, unsigned long numberOfSteps, bool labels) const override;
    void drawArrow(const ofVec3f& start, const ofVec3f& end, float headSize) const override;
    void drawRotationAxes(float radius, float stripWidth, int circleResolution) const override;

    const of3dGraphics& get3dGraphics() const override { return graphics3d; }
    of3dGraphics& get3dGraphics() override { return graphics3d; }

    void setBatching(bool on) override;
    bool isBatching() const override { return batching; }
    void flush() override { flushBatch(); }

    bool getLightingEnabled() override { return lightingEnabled; }

    // One batched vertex: position, colour 0..1, texture coordinate.
    struct BatchVertex {
        float x, y, z;
        float r, g, b, a;
        float u, v;
    };

protected:
    // --- The back end.
    // The style's colour as the current colour of what is drawn without per-vertex colours.
    virtual void applyColor(float r, float g, float b, float a) const = 0;
    virtual void applyClearColor(float r, float g, float b, float a) = 0;
    // Clears colour, and depth when asked.
    virtual void clearBuffers(bool depth) = 0;
    // The alpha channel to opaque everywhere, colour channels untouched.
    virtual void clearAlphaChannel() = 0;
    virtual void applyFillMode(bool filled) = 0;
    virtual void applyLineWidth(float width) = 0;
    virtual void applyDepthTest(bool on) = 0;
    virtual void applyBlendMode(ofBlendMode mode) = 0;
    virtual void applyAntiAliasing(bool on) = 0;
    // A shape at once, in the current colour: points as `primitive`, smoothed
    // when asked (outlines and lines with line smoothing on).
    virtual void drawShapeNow(const ofVec3f* points, std::size_t count, ofPrimitiveMode primitive,
                              bool smooth) const = 0;
    // The batch: `count` vertices of TRIANGLES, LINES, POINTS or batchQuads,
    // with `texture` (0: none); `filled` triangles (strokes) fill whatever the
    // fill mode.
    virtual void drawBatchNow(const BatchVertex* vertices, std::size_t count, ofPrimitiveMode primitive,
                              unsigned int texture, bool filled) const = 0;
    // A run at once (checked: positions and counts make sense, the mode is
    // known, and a quads hint holds).
    virtual void drawRunNow(const ofVertexRun& run) const = 0;
    // Called whenever batching, lighting or the fill mode changes.
    virtual void styleStateChanged() {}
    // After the colour was set (the fixed back end's colour material).
    virtual void colorChanged() {}

    // Draws and empties the batch if it holds anything, and gives the back end
    // the style's colour again if batching left it stale. Cheap when there is
    // nothing to do, which is always the case with batching off.
    void flushBatch() const {
        if (batchSize != 0 || colorStale) {
            drawBatch();
        }
    }
    // Sets the style's colour as floats, now or at the next flush.
    void setCurrentColor(float r, float g, float b, float a);
    // The style's colour as the back end last got it (or will at the next flush).
    void currentColor(float rgba[4]) const;
    // setColor(r, g, b, a) for channels out of range, while batching or with lighting.
    [[gnu::noinline]] void setColorOtherwise(int r, int g, int b, int a);
    // drawTriangle batched or outlined.
    [[gnu::noinline]] void drawTriangleOtherwise(float x1, float y1, float z1, float x2, float y2, float z2,
                                                 float x3, float y3, float z3) const;
    // The resolution's unit circle, n + 1 points from angle 0 round to 360.
    const ofPolyline& circleTemplate() const { return circlePolyline; }
    // Turns batching on for good (the programmable back end): setBatching(false) is then ignored.
    void keepBatching();

    ofStyle currentStyle;
    std::deque<ofStyle> styleHistory;
    bool backgroundAuto = true;
    // Owned by the lighting facility; the fixed back end's colour material reads it.
    bool lightingEnabled = false;
    bool materialBound = false;
    bool batching = false;
    // A shader of the user's is bound: it may read texture coordinates, so
    // filled rectangles hand theirs (0 to 1 across) to GL unbatched too, and
    // the back ends theirs without a texture.
    bool shaderBound = false;
    const ofAppBaseWindow* window;

private:
    void drawBatch() const;
    // Draws the shape now, or appends it to the batch as triangles (filled)
    // or segments (outline): `primitive` is the one it is drawn with unbatched.
    void drawShape(const std::vector<ofVec3f>& points, ofPrimitiveMode primitive, bool smooth) const;
    void appendShape(const std::vector<ofVec3f>& points, ofPrimitiveMode primitive, bool smooth) const;
    // Room for `count` more vertices of `primitive` (TRIANGLES, LINES or
    // POINTS) and `texture`, flushing first if the batch holds another kind or is full.
    BatchVertex* appendToBatch(ofPrimitiveMode primitive, unsigned int texture, std::size_t count,
                               bool filled = false) const {
        if (primitive != batchPrimitive || texture != batchTexture || filled != batchFilled ||
            batchSize + count > batchCapacity) {
            startBatchRun(primitive, texture, filled);
        }
        BatchVertex* at = batchVertices.get() + batchSize;
        batchSize += count;
        return at;
    }
    void startBatchRun(ofPrimitiveMode primitive, unsigned int texture, bool filled) const;
    // An outline wider than a pixel: its stroke's triangles, with the style's joins and caps.
    void drawWideOutline(const std::vector<ofVec3f>& points, ofPrimitiveMode primitive) const;
    // Whether the run goes into the batch, and appends it if so.
    bool appendRun(const ofVertexRun& run) const;
    // The same for a run of quads (its hint holds), four vertices each.
    bool appendQuads(const ofVertexRun& run) const;
    // Whether the run's indices are what its quads hint says.
    static bool isQuadPattern(const ofVertexRun& run);
    // The run's vertex v as batched: its colour or `rgba`, its texture coordinate with a texture.
    static void batchVertexOf(const ofVertexRun& run, std::size_t v, const float rgba[4],
                              unsigned int texture, BatchVertex& out);
    // The circle template scaled by the radii and moved to (x, y, z).
    void drawCircleTemplate(float x, float y, float z, float radiusX, float radiusY) const;

    // Preallocated so drawing a primitive allocates nothing.
    mutable std::vector<ofVec3f> linePoints;
    mutable std::vector<ofVec3f> rectPoints;
    // Corner by corner as rectPoints: (0, 0) at the top left, (1, 1) at the bottom right.
    static const ofVec2f rectTexCoords[4];
    mutable std::vector<ofVec3f> triPoints;
    mutable std::vector<ofVec3f> circlePoints;
    ofPolyline circlePolyline;
    of3dGraphics graphics3d;
    ofPath path;

    bool alwaysBatching = false;
    // The style's colour as floats; batched vertices carry it.
    float color[4] = {1.f, 1.f, 1.f, 1.f};
    // The back end's current colour is not `color`: batching deferred it, or a
    // drawn colour array left it undefined.
    mutable bool colorStale = false;
    std::unique_ptr<BatchVertex[]> batchVertices;
    mutable std::size_t batchSize = 0;
    mutable ofPrimitiveMode batchPrimitive = OF_PRIMITIVE_TRIANGLES;
    mutable unsigned int batchTexture = 0;
    mutable bool batchFilled = false;
    // Scratch of wide outlines, reused.
    mutable std::vector<ofVec3f> strokeTriangles;
    mutable std::vector<BatchVertex> strokeVertices;
    // A run's indices expanded, reused.
    mutable std::vector<std::uint32_t> runOrder;
};
