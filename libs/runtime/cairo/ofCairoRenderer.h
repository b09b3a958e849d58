#pragma once

// A back end of the drawing core (ofRendererCore.h) that draws with Cairo, into
// an SVG or PDF file or an image of any size. The core builds every shape; this
// back end keeps the matrices on the CPU and hands Cairo paths in device
// space: fills with the style's winding rule, strokes with its joins, caps and
// miter limit, triangles as filled paths (per-vertex colours as Gouraud
// patches), textures and images as painted surfaces, bitmap text as its glyph
// pixels and TrueType text as its outlines. 3D goes through the matrices and is
// flattened in the order drawn: there is no depth buffer, so with the depth test
// on the triangles of one draw are painted back to front. Lighting is not drawn.
//
// Per frame, as for any renderer: startRender(), the drawing, finishRender().
// A multipage PDF gets one page a frame; an SVG or a single-page PDF keeps the
// last frame. close() writes the file whole (a new file renamed over the
// target) or not at all. Everything runs on the drawing thread.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ofMatrixStack.h"
#include "ofPixels.h"
#include "ofRendererCore.h"

class ofAppBaseWindow;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class ofCairoRenderer : public ofRendererCore {
public:
    static const std::string TYPE;
    enum class Target { none, pdf, svg, image };

    // With a window, the surface follows its size as the GL back ends do; without one
    // it is the size set up below.
    explicit ofCairoRenderer(const ofAppBaseWindow* window = nullptr);
    ~ofCairoRenderer() override;

    // A file of width x height points (one point a pixel), written by close(). The
    // folder must exist: none is made. False, with an error entry, otherwise.
    bool setupFile(Target target, const std::string& path, float width, float height, bool multipage = false);
    // An off-screen image of width x height pixels, read with getImagePixels().
    bool setupImage(int width, int height);
    // Ends the surface; a file is written whole or not at all. False with an error entry
    // when it could not be written (or nothing was set up).
    bool close();
    Target getTarget() const { return target; }
    // Frames drawn into the file or image so far (pages of a multipage PDF).
    int getPageCount() const { return pages; }

    // The image's pixels, RGBA, not premultiplied; empty without an image target.
    ofPixels getImagePixels() const;
    // The image as a PNG file, written whole or not at all.
    bool saveImage(const std::string& path) const;

    const std::string& getType() override { return TYPE; }
    // Not a GL renderer: facilities that need GL get nothing from it.
    ofBaseGLRenderer* glRenderer() override { return nullptr; }
    int getGLVersionMajor() override { return 0; }
    int getGLVersionMinor() override { return 0; }

    void startRender() override;
    void finishRender() override;
    void setupGraphicDefaults() override;
    void setupScreen() override;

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

    // Natively: strokes and fills as Cairo paths rather than the core's triangles.
    void draw(const ofPolyline& polyline) const override;
    void draw(const ofPath& shape) const override;
    void draw(const ofPath& shape, float x, float y) const override;
    // Images from their pixels (no texture needed).
    void draw(const ofImage_<unsigned char>& image, float x, float y, float z, float w, float h, float sx,
              float sy, float sw, float sh) const override;
    void draw(const ofImage_<unsigned short>& image, float x, float y, float z, float w, float h, float sx,
              float sy, float sw, float sh) const override;
    void draw(const ofImage_<float>& image, float x, float y, float z, float w, float h, float sx, float sy,
              float sw, float sh) const override;
    // Bitmap text as its glyphs' pixels, squares in the current matrix.
    void drawString(const std::string& text, float x, float y, float z) const override;
    // TrueType text as the glyphs' outlines, filled.
    void drawString(const ofTrueTypeFont& font, std::string text, float x, float y) const override;
    using ofRendererCore::draw;

protected:
    void applyColor(float r, float g, float b, float a) const override;
    void applyClearColor(float r, float g, float b, float a) override;
    void clearBuffers(bool depth) override;
    void clearAlphaChannel() override;
    void applyFillMode(bool filled) override;
    void applyLineWidth(float width) override;
    void applyDepthTest(bool on) override;
    void applyBlendMode(ofBlendMode mode) override;
    void applyAntiAliasing(bool on) override;
    void applyScissor(bool on, const ofRectangle& rect) override;
    void drawShapeNow(const ofVec3f* points, std::size_t count, ofPrimitiveMode primitive,
                      bool smooth) const override;
    void drawBatchNow(const BatchVertex* vertices, std::size_t count, ofPrimitiveMode primitive,
                      unsigned int texture, bool filled) const override;
    void drawRunNow(const ofVertexRun& run) const override;

private:
    struct Device {
        double x, y;
        // Depth after projection, for painting back to front.
        float depth;
        bool visible;
    };
    Device project(const ofVec3f& p) const;
    // The device transform of the plane z = `z` when the matrices map it affinely
    // (no perspective across it): x' = xx x + xy y + x0, y' = yx x + yy y + y0.
    bool planeTransform(float z, double m[6]) const;
    bool ready(const char* caller) const;
    // Fills (or strokes) the path `makePath` adds to the context with the style's
    // colour (or the source already set when `keepSource`), in the blend mode.
    template <typename MakePath>
    void paintShape(MakePath&& makePath, bool stroke, bool keepSource = false) const;
    void setSourceColor(float r, float g, float b, float a) const;
    // A stroke through `points` in the style: joins, caps, its width in the points'
    // space when the matrices map their plane affinely, else the core's triangles.
    void strokePoints(const ofVec3f* points, std::size_t count, bool closed, float width) const;
    void fillTriangles(const ofVec3f* positions, const ofFloatColor* colors, const ofVec2f* texCoords,
                       const std::uint32_t* order, std::size_t count, unsigned int texture, bool quads,
                       bool forceFill) const;
    void drawLines(const ofVec3f* positions, const ofFloatColor* colors, const std::uint32_t* order,
                   std::size_t count) const;
    void drawPoints(const ofVec3f* positions, const ofFloatColor* colors, const std::uint32_t* order,
                    std::size_t count) const;
    void drawPixels(const ofPixels& pixels, float x, float y, float z, float w, float h, float sx, float sy,
                    float sw, float sh) const;
    // The texture's image as a Cairo surface tinted by `rgba`, kept for the frame.
    cairo_surface_t* textureSurface(unsigned int texture, const float rgba[4], bool& nearest) const;
    void releaseTextures() const;
    void startPage();
    void makeSurface();
    void destroySurface();

    Target target = Target::none;
    std::string path;
    bool multipage = false;
    float surfaceWidth = 0.f;
    float surfaceHeight = 0.f;
    // The matrix stack's surface height, from which GL's viewport counts.
    float renderHeight = 0.f;
    int pages = 0;
    bool pageOpen = false;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // The file's bytes as Cairo writes them, until close() writes them out.
    std::string bytes;

    mutable ofMatrixStack matrixStack;
    std::size_t pushes[3] = {0, 0, 0};
    float clearColor[4] = {0.f, 0.f, 0.f, 1.f};
    mutable float sourceColor[4] = {1.f, 1.f, 1.f, 1.f};
    float lineWidth = 1.f;
    bool filled = true;
    bool depthTest = false;
    bool antiAliasing = true;
    ofBlendMode blendMode = OF_BLENDMODE_ALPHA;
    mutable bool untexturedReported = false;

    struct TintedTexture {
        cairo_surface_t* surface;
        bool nearest;
    };
    // Keyed by texture name and tint.
    mutable std::map<std::pair<unsigned int, std::uint32_t>, TintedTexture> textures;
    // Scratch: a run's triangles in painting order.
    mutable std::vector<std::size_t> triangleOrder;
    mutable std::vector<Device> projected;
};
