#pragma once

// Fixed-function OpenGL 2.1 renderer. Call order per window: construct with
// the window, setup() once with its context current, then per frame
// startRender(), setupScreen() (optional), the drawing, finishRender().
// Everything runs on the thread that owns the window's GL context.
//
// Batched drawing (off by default; setBatching, ofEnableBatching): lines,
// rectangles, triangles, circles and ellipses are not drawn at once but
// appended, with the colour of each, to one vertex array (allocated when
// batching is first turned on, never grown) that is drawn with a single
// glDrawArrays per run of shapes. Filled shapes become GL_TRIANGLES and
// outlines and lines GL_LINES, vertex for vertex the triangles and segments
// the unbatched fans, loops and strips make, so the frame is the same pixel
// for pixel. Colour changes only change what is appended. The pending shapes
// are drawn (flushed) first by everything else that changes GL state or
// depends on what has been drawn:
//   - every matrix change: translate, rotate, scale, popMatrix, load and
//     multiply, view matrices, setupScreen and the screen set-ups, popView;
//   - viewport, background, clear, clearAlpha;
//   - fill mode, line width, blend mode, depth test, anti-aliasing, and
//     setStyle/popStyle through them;
//   - a switch between filled shapes and lines, a full array (every 32768
//     vertices), and a shape drawn directly: a smoothed outline, or a circle
//     with more vertices than the array holds;
//   - setBatching(false), finishRender, and flush(): the window flushes after
//     the draw event, before the buffers are swapped; ofSaveScreen and other
//     read-backs flush before reading.
// Code that mixes its own GL calls with the runtime's drawing calls flush()
// (ofFlush()) before its own GL. After a flush GL's current colour is the
// style's colour again and the colour array is off.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "of3dGraphics.h"
#include "ofBaseTypes.h"
#include "ofBitmapFont.h"
#include "ofGraphicsBaseTypes.h"
#include "ofMatrix4x4.h"
#include "ofMatrixStack.h"
#include "ofPath.h"
#include "ofPolyline.h"
#include "ofRectangle.h"

class ofAppBaseWindow;

class ofGLRenderer : public ofBaseGLRenderer {
public:
    static const std::string TYPE;

    // Makes no GL call: the window's context need not exist yet.
    explicit ofGLRenderer(const ofAppBaseWindow* window);
    ~ofGLRenderer() override;

    ofGLRenderer(const ofGLRenderer&) = delete;
    ofGLRenderer& operator=(const ofGLRenderer&) = delete;

    void setup();

    const std::string& getType() override { return TYPE; }

    void startRender() override;
    void finishRender() override;

    void pushView() override;
    void popView() override;
    void viewport(ofRectangle viewport) override;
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
    // Flushes pending batched shapes and draws the run at once from client arrays.
    void draw(const ofVertexRun& run) const override;
    using ofBaseGLRenderer::draw;
    // Built-in bitmap font, one draw call per string.
    void drawString(const std::string& text, float x, float y, float z) const override;

    ofPath& getPath() override { return path; }
    ofStyle getStyle() const override;
    void setStyle(const ofStyle& style) override;
    void pushStyle() override;
    void popStyle() override;
    void setCurveResolution(int resolution) override;
    void setPolyMode(ofPolyWindingMode mode) override;

    const of3dGraphics& get3dGraphics() const override { return graphics3d; }
    of3dGraphics& get3dGraphics() override { return graphics3d; }

    void setBatching(bool on) override;
    bool isBatching() const override { return batching; }
    void flush() override { flushBatch(); }

    bool getLightingEnabled() override { return lightingEnabled; }
    int getGLVersionMajor() override { return 2; }
    int getGLVersionMinor() override { return 1; }

    // Saved styles beyond this drop the oldest one.
    static constexpr std::size_t maxStylePushes = 32;
    // Higher circle resolutions are lowered to this, with a warning.
    static constexpr int maxCircleResolution = 1 << 16;
    // Vertices the batch holds before it is drawn: 32768 x 28 bytes.
    static constexpr std::size_t batchCapacity = 1 << 15;

private:
    // Smoothed outlines; the caller ends them with glPopAttrib().
    void startSmoothing() const;
    void setColorMaterial();
    // GL's depth of the current mode's matrix stack (1 with nothing pushed),
    // and its limit into maxDepth unless that is null.
    int matrixStackDepth(int* maxDepth) const;
    // The style's colour to GL now, or with batching at the next draw.
    void setGLColor(float r, float g, float b, float a);
    // Turns the front end's shortcuts on while a colour or a filled triangle
    // needs no more than they do (not batching, not lighting, filled).
    void refreshDirectDraw();
    // drawTriangle batched or outlined.
    [[gnu::noinline]] void drawTriangleOtherwise(float x1, float y1, float z1, float x2, float y2, float z2,
                                                 float x3, float y3, float z3) const;
    // setColor(r, g, b, a) for channels out of range, while batching or with lighting.
    [[gnu::noinline]] void setColorOtherwise(int r, int g, int b, int a);
    void drawVertices(const std::vector<ofVec3f>& points, unsigned int primitive, bool smooth) const;
    // Draws the shape now, or appends it to the batch as triangles (filled)
    // or segments (outline): `primitive` is the one it is drawn with unbatched.
    void drawShape(const std::vector<ofVec3f>& points, unsigned int primitive, bool smooth) const;
    void appendShape(const std::vector<ofVec3f>& points, unsigned int primitive, bool smooth) const;
    // Draws and empties the batch if it holds anything, and gives GL the
    // style's colour again if batching left it stale. Cheap when there is
    // nothing to do, which is always the case with batching off.
    void flushBatch() const {
        if (batchSize != 0 || colorStale) {
            drawBatch();
        }
    }
    void drawBatch() const;
    struct BatchVertex {
        float x, y, z;
        float r, g, b, a;
    };
    // Room for `count` more vertices drawn as `primitive` (GL_TRIANGLES or
    // GL_LINES), flushing first if the batch holds the other kind or is full.
    BatchVertex* appendToBatch(unsigned int primitive, std::size_t count) const {
        if (primitive != batchPrimitive || batchSize + count > batchCapacity) {
            startBatchRun(primitive);
        }
        BatchVertex* at = batchVertices.get() + batchSize;
        batchSize += count;
        return at;
    }
    void startBatchRun(unsigned int primitive) const;
    // GL's viewport into the matrix stack, so the stack follows a viewport set by other GL code.
    void readNativeViewport() const;
    // A negative size asks for the viewport's; a zero one counts as one pixel.
    void screenSize(float& width, float& height) const;
    // The screen's matrices into the stack and GL, as setupScreenPerspective loads them.
    void loadScreen(const ofMatrix4x4& projection, const ofMatrix4x4& view);
    void reloadScreenIntoGL(const ofMatrix4x4& view);
    // The circle template scaled by the radii and moved to (x, y, z).
    void drawCircleTemplate(float x, float y, float z, float radiusX, float radiusY) const;

    bool backgroundAuto;
    // Preallocated so drawing a primitive allocates nothing.
    mutable std::vector<ofVec3f> linePoints;
    mutable std::vector<ofVec3f> rectPoints;
    mutable std::vector<ofVec3f> triPoints;
    mutable std::vector<ofVec3f> circlePoints;
    ofPolyline circlePolyline;

    // Mutable: viewport queries resynchronise it with GL.
    mutable ofMatrixStack matrixStack;
    // Owned by the lighting facility, which this runtime does not carry; kept at false.
    bool normalizeWasEnabled;
    bool lightingEnabled;
    bool materialBound;
    // For mesh drawing and alpha masks, facilities this runtime does not carry.
    std::set<int> textureUnitsEnabled;
    int alphaMaskTextureTarget;

    ofStyle currentStyle;
    std::deque<ofStyle> styleHistory;
    of3dGraphics graphics3d;
    // Mutable: drawing text reuses its vertex arrays and makes its atlas on first use.
    mutable ofBitmapFont bitmapFont;
    ofPath path;
    const ofAppBaseWindow* window;

    // For frame-buffer objects, which this runtime does not carry: only the default one is ever bound.
    std::deque<unsigned int> framebufferIdStack;
    unsigned int defaultFramebufferId;
    unsigned int currentFramebufferId;

    // The last finite screen setupScreenPerspective made, by its arguments
    // (the size as drawn): most frames ask for the same one.
    struct ScreenPerspective {
        bool valid;
        float width, height, fov, nearDist, farDist;
        ofMatrix4x4 projection, view;
        // The stack's count of matrix changes right after this screen was loaded.
        std::uint64_t matrixChanges;
    };
    ScreenPerspective lastScreenPerspective{};

    bool batching = false;
    // The style's colour as glColor4f takes it; batched vertices carry it.
    float color[4] = {1.f, 1.f, 1.f, 1.f};
    // directDraw.colorInStyle: `color` is the style's channels over 255, not
    // yet written: setColor leaves that to setBatching, the first to read it.
    // GL's current colour is not `color`: batching deferred it, or a drawn
    // colour array left it undefined.
    mutable bool colorStale = false;
    std::unique_ptr<BatchVertex[]> batchVertices;
    mutable std::size_t batchSize = 0;
    mutable unsigned int batchPrimitive = 0;
};
