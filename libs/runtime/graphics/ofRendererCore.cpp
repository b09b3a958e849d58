/*
 * Turns drawing calls into vertex data and keeps the style those calls read. With batching on,
 * shapes, vertex runs and wide outlines are expanded into one shared vertex buffer that is drawn
 * as a whole. With it off, or when something does not fit, they go straight to drawShapeNow(),
 * drawRunNow() or drawBatchNow(). Batched vertices carry their own colour, so a colour change does
 * not break a batch. State that acts on the whole draw, such as blending, depth test or line
 * width, flushes first so that gathered vertices are drawn under the state they were issued with.
 */
#include "ofRendererCore.h"

#include <cmath>

#include "of3dGraphicsFunctions.h"
#include "ofLog.h"
#include "ofMesh.h"
#include "ofPath.h"
#include "ofPolyline.h"
#include "ofStroke.h"
#include "ofMath.h"

namespace {

const char* const moduleName = "ofRendererCore";
// The style stack logs under this name because its messages speak of ofPushStyle() and
// ofPopStyle().
const char* const styleModuleName = "ofGraphics";

// An int colour value as an 8-bit channel: saturated, as the float
// conversion of ofColor saturates it (no int loses that through a float).
unsigned char saturatedChannel(int v) {
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// c / 255.f for every 8-bit channel c: a lookup instead of a conversion and a
// division per colour.
struct ChannelFloats {
    float value[256];
    // value() zero-fills the array first, since a constexpr constructor before C++20 must
    // initialise every member. The constexpr object below then has its table computed at compile
    // time.
    constexpr ChannelFloats() : value() {
        for (int c = 0; c < 256; ++c) {
            value[c] = c / 255.f;
        }
    }
    // No range check: the index must stay below 256, which an 8-bit channel cannot exceed.
    float operator[](unsigned c) const { return value[c]; }
};
constexpr ChannelFloats channelFloats;

// The vertices of the triangles or segments that `primitive` makes of n points.
std::size_t expandedCount(ofPrimitiveMode primitive, std::size_t n) {
    // Points that do not complete a primitive are dropped: 7 points as triangles give 6 vertices,
    // a strip of 5 gives 9 and a loop of 5 gives 10. Callers reserve exactly this many places and
    // then write through a bare pointer, so the result must agree with what forEachExpanded()
    // emits.
    switch (primitive) {
    case OF_PRIMITIVE_TRIANGLES:
        return n - n % 3;
    case OF_PRIMITIVE_TRIANGLE_FAN:
    case OF_PRIMITIVE_TRIANGLE_STRIP:
        return n >= 3 ? 3 * (n - 2) : 0;
    case OF_PRIMITIVE_LINE_LOOP:
        // A loop of two points counts as two segments, there and back, so 4 vertices.
        return n >= 2 ? 2 * n : 0;
    case OF_PRIMITIVE_LINE_STRIP:
        return n >= 2 ? 2 * (n - 1) : 0;
    case OF_PRIMITIVE_LINES:
        return n - n % 2;
    case OF_PRIMITIVE_POINTS:
        return n;
    // Adjacency modes and patches have no expansion here; appendRun() turns them away before it
    // asks.
    default:
        return 0;
    }
}

// What the batch draws `primitive` as.
ofPrimitiveMode batchKind(ofPrimitiveMode primitive) {
    switch (primitive) {
    case OF_PRIMITIVE_TRIANGLES:
    case OF_PRIMITIVE_TRIANGLE_FAN:
    case OF_PRIMITIVE_TRIANGLE_STRIP:
        return OF_PRIMITIVE_TRIANGLES;
    case OF_PRIMITIVE_POINTS:
        return OF_PRIMITIVE_POINTS;
    // Strips, loops and separate segments all become plain line pairs, which lets outlines of
    // different shapes share one batch.
    default:
        return OF_PRIMITIVE_LINES;
    }
}

// Calls put(i) with the index of every vertex of the expanded primitive, in
// the order GL would make its triangles or segments (strips alternate their
// winding as GL does, so culling sees the same faces).
template <typename Put> void forEachExpanded(ofPrimitiveMode primitive, std::size_t n, Put&& put) {
    // The loop bounds add to i instead of subtracting from the unsigned n, so n = 0 cannot wrap
    // round. A loop of one point would still emit 0, 0 although expandedCount() gives 0 for it, so
    // callers must leave on a zero count before they get here.
    switch (primitive) {
    case OF_PRIMITIVE_TRIANGLE_FAN:
        for (std::size_t i = 1; i + 1 < n; ++i) {
            put(0);
            put(i);
            put(i + 1);
        }
        break;
    case OF_PRIMITIVE_TRIANGLE_STRIP:
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // Every second triangle swaps its first two points to keep one winding: points 0 to 3
            // give 0, 1, 2 and then 2, 1, 3.
            if (i % 2 == 0) {
                put(i);
                put(i + 1);
            } else {
                put(i + 1);
                put(i);
            }
            put(i + 2);
        }
        break;
    case OF_PRIMITIVE_LINE_LOOP:
        for (std::size_t i = 0; i < n; ++i) {
            put(i);
            // The last point joins back to the first, which closes the loop without a repeated
            // point.
            put(i + 1 == n ? 0 : i + 1);
        }
        break;
    case OF_PRIMITIVE_LINE_STRIP:
        for (std::size_t i = 0; i + 1 < n; ++i) {
            put(i);
            put(i + 1);
        }
        break;
    default:
        // Separate primitives keep their order; running to expandedCount() rather than n leaves
        // out an incomplete last one.
        for (std::size_t i = 0, count = expandedCount(primitive, n); i < count; ++i) {
            put(i);
        }
        break;
    }
}

} // namespace

// The point vectors get their final sizes here, because the draw functions assign to their
// elements by index and never resize them.
ofRendererCore::ofRendererCore(const ofAppBaseWindow* window)
    : window(window), linePoints(2), rectPoints(4), triPoints(3), graphics3d(this) {
    path.setMode(ofPath::POLYLINES);
    path.setUseShapeColor(false);
}

ofRendererCore::~ofRendererCore() = default;

// Colour, background and clearing

void ofRendererCore::setColor(int r, int g, int b) {
    // The qualified call is not dispatched virtually, so the four-int version of this class runs
    // even for a derived renderer.
    ofRendererCore::setColor(r, g, b, 255);
}

void ofRendererCore::setColor(int r, int g, int b, int a) {
    // directDraw gets the first try; when it returns false the colour still has to be set the full
    // way.
    if (!directDraw.setColor(r, g, b, a)) {
        setColorOtherwise(r, g, b, a);
    }
}

void ofRendererCore::setColorOtherwise(int r, int g, int b, int a) {
    // What ofColor::set makes of the ints as floats, without the round trip.
    currentStyle.color.r = saturatedChannel(r);
    currentStyle.color.g = saturatedChannel(g);
    currentStyle.color.b = saturatedChannel(b);
    currentStyle.color.a = saturatedChannel(a);
    // The style holds saturated channels, but the current colour gets the plain quotients: a red
    // of 300 is stored as 255 and passed on as about 1.18.
    setCurrentColor(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
    colorChanged();
}

void ofRendererCore::setCurrentColor(float r, float g, float b, float a) {
    // From here on `color` holds the current colour again, so currentColor() must stop reading the
    // style.
    directDraw.colorInStyle = false;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
    if (batching) {
        // The back end is not told yet. Batched vertices copy `color`, and drawBatch() later sends
        // the latest value and clears this mark, so many colour changes within a batch cost no
        // state calls.
        colorStale = true;
    } else {
        applyColor(r, g, b, a);
    }
}

// The current colour lives either in `color` or in the style, and colorInStyle tells which. Code
// that may run with batching off has to ask here instead of reading `color`, which can be out of
// date then.
void ofRendererCore::currentColor(float rgba[4]) const {
    if (directDraw.colorInStyle) {
        // Set by the front end's shortcut, which leaves `color` alone.
        const ofColor& c = currentStyle.color;
        rgba[0] = channelFloats[c.r];
        rgba[1] = channelFloats[c.g];
        rgba[2] = channelFloats[c.b];
        rgba[3] = channelFloats[c.a];
        return;
    }
    for (int i = 0; i < 4; ++i) {
        rgba[i] = color[i];
    }
}

void ofRendererCore::setColor(const ofColor& c) {
    setColor(c.r, c.g, c.b, c.a);
}

void ofRendererCore::setColor(const ofColor& c, int _a) {
    setColor(c.r, c.g, c.b, _a);
}

void ofRendererCore::setColor(int gray) {
    setColor(gray, gray, gray);
}

void ofRendererCore::setHexColor(int hexColor) {
    // Takes the low 24 bits as red, green and blue: 0xff8000 gives 255, 128, 0. Higher bits are
    // ignored, and the three-int overload makes the colour opaque.
    setColor((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff);
}

ofColor ofRendererCore::getBackgroundColor() {
    return currentStyle.backgroundColor;
}

void ofRendererCore::setBackgroundColor(const ofColor& c) {
    flushBatch();
    currentStyle.backgroundColor = c;
    applyClearColor(static_cast<float>(c.r / 255.), static_cast<float>(c.g / 255.),
                    static_cast<float>(c.b / 255.), static_cast<float>(c.a / 255.));
}

void ofRendererCore::background(const ofColor& c) {
    // The flush inside setBackgroundColor() serves the clear below as well: without it, shapes
    // issued earlier would be drawn after the clear and show on top of the new background.
    setBackgroundColor(c);
    clearBuffers(true);
}

// A brightness on the 0 to 255 scale, opaque, like the brightness form of clear().
void ofRendererCore::background(float brightness) {
    background(ofColor(brightness, brightness, brightness, ofColor::limit()));
}

void ofRendererCore::background(int hexColor, float _a) {
    background((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff, of::priv::truncateToInt(_a));
}

void ofRendererCore::background(int r, int g, int b, int a) {
    background(
        ofColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)));
}

void ofRendererCore::setBackgroundAuto(bool bAuto) {
    backgroundAuto = bAuto;
}

bool ofRendererCore::getBackgroundAuto() {
    return backgroundAuto;
}

void ofRendererCore::clear() {
    // Shapes issued before the clear must reach the buffers first, or they would survive it.
    flushBatch();
    clearBuffers(true);
}

void ofRendererCore::clear(float r, float g, float b, float a) {
    flushBatch();
    // Only the back end's clear colour changes. The style is left alone, so getBackgroundColor()
    // goes on reporting the colour last set as background.
    applyClearColor(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
    clearBuffers(true);
}

void ofRendererCore::clear(float brightness, float a) {
    clear(brightness, brightness, brightness, a);
}

void ofRendererCore::clearAlpha() {
    // Pending shapes may still write alpha, so they have to be drawn before the channel is
    // cleared.
    flushBatch();
    clearAlphaChannel();
}

// Style state

void ofRendererCore::setRectMode(ofRectMode mode) {
    // Needs no flush: the mode is read while a rectangle's corners are computed, so vertices
    // already in the batch do not depend on it.
    currentStyle.rectMode = mode;
}

ofRectMode ofRendererCore::getRectMode() {
    return currentStyle.rectMode;
}

// Keeps three holders of the fill state in step: the style, the shared path and the back end. The
// style is updated before styleStateChanged() is called, so whatever reacts to that call sees the
// new value.
void ofRendererCore::setFillMode(ofFillFlag fill) {
    flushBatch();
    currentStyle.filled = (fill == OF_FILLED);
    styleStateChanged();
    path.setFilled(currentStyle.filled);
    // A filled path gets stroke width 0, so it has no outline. Going back to outlines picks up the
    // style's width, including one set while filling was on.
    path.setStrokeWidth(currentStyle.filled ? 0 : currentStyle.lineWidth);
    applyFillMode(currentStyle.filled);
}

ofFillFlag ofRendererCore::getFillMode() {
    return currentStyle.filled ? OF_FILLED : OF_OUTLINE;
}

void ofRendererCore::setLineWidth(float lineWidth) {
    flushBatch();
    currentStyle.lineWidth = lineWidth;
    // While filling, the path must keep its stroke width of 0; the new width waits in the style
    // until setFillMode() hands it over.
    if (!currentStyle.filled) {
        path.setStrokeWidth(lineWidth);
    }
    applyLineWidth(lineWidth);
}

void ofRendererCore::setDepthTest(bool depthTest) {
    flushBatch();
    applyDepthTest(depthTest);
}

void ofRendererCore::setBlendMode(ofBlendMode blendMode) {
    // Vertices already gathered were issued under the old mode and must be drawn with it.
    flushBatch();
    applyBlendMode(blendMode);
    currentStyle.blendMode = blendMode;
}

void ofRendererCore::setLineSmoothing(bool smooth) {
    // Only stored: the draw functions read it at each outline and pass it down as `smooth`, so
    // earlier shapes are not affected.
    currentStyle.lineSmoothing = smooth;
}

void ofRendererCore::setCircleResolution(int res) {
    if (res > maxCircleResolution) {
        // Each point costs memory and drawing time; a billion would exhaust memory.
        ofLogWarning(moduleName) << "setCircleResolution(): resolution " << res << " is above the maximum of "
                                 << maxCircleResolution << ", using " << maxCircleResolution;
        res = maxCircleResolution;
    }
    // Rebuilt only when the resolution changes; 64-bit so res + 1 cannot overflow.
    if (static_cast<long long>(circlePolyline.size()) != static_cast<long long>(res) + 1) {
        // The template is a closed circle of radius 1 about the origin, which drawCircleTemplate()
        // scales and moves. It repeats its first point at the end, so a resolution of 20 gives 21
        // points, and this is the size the test above looks for.
        circlePolyline.clear();
        circlePolyline.arc(ofVec3f(0, 0, 0), 1, 1, 0, 360, true, res);
        // Must match the template's size, since drawCircleTemplate() walks both by one index.
        circlePoints.resize(circlePolyline.size());
        path.setCircleResolution(res);
    }
    currentStyle.circleResolution = res;
}

void ofRendererCore::enableAntiAliasing() {
    flushBatch();
    applyAntiAliasing(true);
}

void ofRendererCore::disableAntiAliasing() {
    flushBatch();
    applyAntiAliasing(false);
}

void ofRendererCore::setBitmapTextMode(ofDrawBitmapMode mode) {
    currentStyle.bitmapTextMode = mode;
}

void ofRendererCore::setCurveResolution(int resolution) {
    currentStyle.curveResolution = resolution;
    path.setCurveResolution(resolution);
}

void ofRendererCore::setPolyMode(ofPolyWindingMode mode) {
    currentStyle.polyMode = mode;
    path.setPolyWindingMode(mode);
}

ofStyle ofRendererCore::getStyle() const {
    return currentStyle;
}

// Goes through the setters because the back end and the shared path keep copies of this state that
// assigning the struct alone would not update.
void ofRendererCore::setStyle(const ofStyle& style) {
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
    // Brings over the fields no setter above has handled, such as lineSmoothing and
    // bitmapTextMode.
    currentStyle = style;
    // Without this, the plain copy would bring back a request above the maximum, and the style
    // would report a resolution the circle template does not have.
    currentStyle.circleResolution = circleResolution;
}

void ofRendererCore::pushStyle() {
    styleHistory.push_back(currentStyle);
    if (styleHistory.size() > maxStylePushes) {
        // The oldest entry goes, not the new one, so the innermost pushes still pop correctly.
        // After one push too many, it is the outermost pop that finds the stack empty and only
        // warns.
        styleHistory.pop_front();
        ofLogWarning(styleModuleName) << "ofPushStyle(): maximum number of style pushes << " << maxStylePushes
                                      << " reached, did you forget to pop somewhere?";
    }
}

void ofRendererCore::popStyle() {
    if (styleHistory.empty()) {
        ofLogWarning(styleModuleName) << "ofPopStyle(): no style pushed, nothing to pop";
        return;
    }
    // back() is passed by reference, so the entry may be removed only once setStyle() has finished
    // with it.
    setStyle(styleHistory.back());
    styleHistory.pop_back();
}

// Primitives

[[gnu::always_inline]] inline void ofRendererCore::drawShape(const std::vector<ofVec3f>& points,
                                                             ofPrimitiveMode primitive, bool smooth) const {
    // Outlines wider than one pixel are turned into triangles, whether batching is on or not. A
    // triangle fan is what the callers pass for a filled shape, so it is exempt. The hint tells
    // the compiler that wide lines are the rare case.
    if (__builtin_expect(currentStyle.lineWidth > 1.f, 0) && primitive != OF_PRIMITIVE_TRIANGLE_FAN) {
        drawWideOutline(points, primitive);
    } else if (batching) {
        appendShape(points, primitive, smooth);
    } else {
        drawShapeNow(points.data(), points.size(), primitive, smooth);
    }
}

void ofRendererCore::drawLine(float x1, float y1, float z1, float x2, float y2, float z2) const {
    // The point vectors are scratch space shared by successive calls and written even though the
    // method is const, so two threads must not draw with one renderer at the same time.
    linePoints[0].set(x1, y1, z1);
    linePoints[1].set(x2, y2, z2);
    drawShape(linePoints, OF_PRIMITIVE_LINES, currentStyle.lineSmoothing);
}

void ofRendererCore::drawRectangle(float x, float y, float z, float w, float h) const {
    if (batching && currentStyle.filled) {
        // Straight into the batch, as a quad or, after other triangles, as the
        // fan's two triangles (0, 1, 2) and (0, 2, 3).
        if (currentStyle.rectMode != OF_RECTMODE_CORNER) {
            x -= w / 2.0f;
            y -= h / 2.0f;
        }
        const float x1 = x + w, y1 = y + h;
        const float r = color[0], g = color[1], b = color[2], a = color[3];
        // Quads and triangles cannot share a batch. If untextured triangles are pending, the
        // rectangle joins them with 6 vertices, which costs two more than a quad but saves ending
        // the batch. Triangles gathered with batchFilled set, as wide outlines are, do not
        // qualify, because the flag holds for the whole batch.
        const bool afterTriangles =
            batchSize != 0 && batchPrimitive == OF_PRIMITIVE_TRIANGLES && batchTexture == 0 && !batchFilled;
        BatchVertex* out =
            afterTriangles ? appendToBatch(OF_PRIMITIVE_TRIANGLES, 0, 6) : appendToBatch(batchQuads, 0, 4);
        out[0] = BatchVertex{x, y, z, r, g, b, a, 0.f, 0.f};
        out[1] = BatchVertex{x1, y, z, r, g, b, a, 1.f, 0.f};
        out[2] = BatchVertex{x1, y1, z, r, g, b, a, 1.f, 1.f};
        if (afterTriangles) {
            // Corners 0 and 2 are shared by both triangles and repeated, since the batch has no
            // indices.
            out[3] = out[0];
            out[4] = out[2];
            out[5] = BatchVertex{x, y1, z, r, g, b, a, 0.f, 1.f};
        } else {
            out[3] = BatchVertex{x, y1, z, r, g, b, a, 0.f, 1.f};
        }
        return;
    }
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
    // drawShape() passes positions only, so with a shader bound the rectangle goes out as a run
    // that carries texture coordinates. A filled rectangle under batching has already returned
    // above, so draw() sends this run directly.
    if (shaderBound && currentStyle.filled) {
        ofVertexRun run;
        run.mode = OF_PRIMITIVE_TRIANGLE_FAN;
        run.positions = rectPoints.data();
        run.texCoords = rectTexCoords;
        run.vertexCount = 4;
        draw(run);
        return;
    }
    drawShape(rectPoints, currentStyle.filled ? OF_PRIMITIVE_TRIANGLE_FAN : OF_PRIMITIVE_LINE_LOOP,
              currentStyle.lineSmoothing && !currentStyle.filled);
}

// One entry for each corner in the order of rectPoints: u grows with x and v with y. The batched
// path above writes the same values.
const ofVec2f ofRendererCore::rectTexCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void ofRendererCore::drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                                  float y3, float z3) const {
    drawTriangleOtherwise(x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

void ofRendererCore::drawTriangleOtherwise(float x1, float y1, float z1, float x2, float y2, float z2,
                                           float x3, float y3, float z3) const {
    if (batching && currentStyle.filled) {
        // Straight into the batch: a filled triangle is one triangle of GL_TRIANGLES.
        BatchVertex* out = appendToBatch(OF_PRIMITIVE_TRIANGLES, 0, 3);
        const float r = color[0], g = color[1], b = color[2], a = color[3];
        out[0] = BatchVertex{x1, y1, z1, r, g, b, a, 0.f, 0.f};
        out[1] = BatchVertex{x2, y2, z2, r, g, b, a, 0.f, 0.f};
        out[2] = BatchVertex{x3, y3, z3, r, g, b, a, 0.f, 0.f};
        return;
    }
    triPoints[0].set(x1, y1, z1);
    triPoints[1].set(x2, y2, z2);
    triPoints[2].set(x3, y3, z3);
    // A fan of three points is one triangle, while the loop gives its three edges.
    drawShape(triPoints, currentStyle.filled ? OF_PRIMITIVE_TRIANGLE_FAN : OF_PRIMITIVE_LINE_LOOP,
              currentStyle.lineSmoothing && !currentStyle.filled);
}

void ofRendererCore::drawCircleTemplate(float x, float y, float z, float radiusX, float radiusY) const {
    const std::vector<ofVec3f>& unit = circlePolyline.getVertices();
    // One unit template serves circles and ellipses: each point is scaled separately in x and y
    // and then moved to the centre, so no sines are computed per draw.
    for (std::size_t i = 0; i < circlePoints.size(); ++i) {
        circlePoints[i].set(x + unit[i].x * radiusX, y + unit[i].y * radiusY, z);
    }
    // The repeated last point closes the outline, so a strip is enough. The fan starts from a
    // point on the rim, not from the centre, which works because the shape is convex. With 21
    // points it makes 19 triangles, the last of them without area.
    drawShape(circlePoints, currentStyle.filled ? OF_PRIMITIVE_TRIANGLE_FAN : OF_PRIMITIVE_LINE_STRIP,
              currentStyle.lineSmoothing && !currentStyle.filled);
}

void ofRendererCore::drawCircle(float x, float y, float z, float radius) const {
    drawCircleTemplate(x, y, z, radius, radius);
}

void ofRendererCore::drawEllipse(float x, float y, float z, float width, float height) const {
    // The template takes radii, hence half of each extent.
    drawCircleTemplate(x, y, z, width / 2, height / 2);
}

namespace {

// Shared by all renderers. Text is drawn through this pointer only, so the code here makes no
// direct call into the font code; while it is null, drawString() draws nothing.
of::priv::TrueTypeDrawer trueTypeDrawer = nullptr;

} // namespace

void of::priv::setTrueTypeDrawer(TrueTypeDrawer drawer) {
    trueTypeDrawer = drawer;
}

void ofRendererCore::drawString(const ofTrueTypeFont& font, std::string text, float x, float y) const {
    // Set by every font's construction, so there is one whenever a font is at hand.
    if (trueTypeDrawer) {
        trueTypeDrawer(*this, font, text, x, y);
    }
}

void ofRendererCore::draw(const ofVertexRun& run) const {
    // Index data with a count of zero means an empty run, not an unindexed one. Returning here
    // leaves a pending batch untouched.
    if (run.positions == nullptr || run.vertexCount == 0 || (run.indices != nullptr && run.indexCount == 0)) {
        return;
    }
    // The unsigned cast turns a negative mode into a huge value, so one comparison rejects both
    // ends of the range.
    if (static_cast<unsigned>(run.mode) > static_cast<unsigned>(OF_PRIMITIVE_PATCHES)) {
        ofLogError(moduleName) << "draw(): unknown primitive mode " << static_cast<int>(run.mode)
                               << ", nothing drawn";
        return;
    }
    // The caller's quad hint counts only when the indices really have that pattern. A confirmed
    // pattern also bounds them, as 8 vertices can only use indices 0 to 7, so the range check
    // below is skipped.
    const bool quads = run.quads && isQuadPattern(run);
    if (run.indices && !quads) {
        for (std::size_t i = 0; i < run.indexCount; ++i) {
            // All indices are checked before anything is drawn, because appendRun() uses them
            // directly to read the vertex arrays. One bad index drops the whole run rather than
            // part of it.
            if (run.indices[i] >= run.vertexCount) {
                ofLogError(moduleName)
                    << "draw(): index " << run.indices[i] << " at " << i << " is out of range for "
                    << run.vertexCount << " vertices, nothing drawn";
                return;
            }
        }
    }
    // The append functions return false for a run the batch cannot take, and it then falls through
    // to a direct draw.
    if (batching && (quads ? appendQuads(run) : appendRun(run))) {
        return;
    }
    // Earlier shapes go out first, so this run cannot overtake them in drawing order.
    flushBatch();
    if (run.quads && !quads) {
        // Back ends take the hint as it comes.
        ofVertexRun asIndexed = run;
        asIndexed.quads = false;
        drawRunNow(asIndexed);
    } else {
        drawRunNow(run);
    }
    if (run.colors) {
        // A colour array leaves the current colour undefined.
        float rgba[4];
        currentColor(rgba);
        applyColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
}

// Copies vertex v into the batch layout. A colour array in the run wins over rgba. A non-zero
// texture promises that run.texCoords is present; both callers pass 0 when it is not.
void ofRendererCore::batchVertexOf(const ofVertexRun& run, std::size_t v, const float rgba[4],
                                   unsigned int texture, BatchVertex& o) {
    const ofVec3f& p = run.positions[v];
    o.x = p.x;
    o.y = p.y;
    o.z = p.z;
    if (run.colors) {
        const ofFloatColor& c = run.colors[v];
        o.r = c.r;
        o.g = c.g;
        o.b = c.b;
        o.a = c.a;
    } else {
        o.r = rgba[0];
        o.g = rgba[1];
        o.b = rgba[2];
        o.a = rgba[3];
    }
    if (texture) {
        o.u = run.texCoords[v].x;
        o.v = run.texCoords[v].y;
    } else {
        o.u = o.v = 0.f;
    }
}

// Tells whether each group of four vertices is used as two triangles 0, 1, 2 and 0, 2, 3, moved on
// by 4 per quad: the second one must read 4, 5, 6, 4, 6, 7. Any other order, even one that draws
// the same quads, is refused.
bool ofRendererCore::isQuadPattern(const ofVertexRun& run) {
    // The exact index count lets the loop below read six indices per quad without further bounds
    // checks.
    if (run.mode != OF_PRIMITIVE_TRIANGLES || run.indices == nullptr || run.vertexCount % 4 != 0 ||
        run.indexCount != run.vertexCount / 4 * 6) {
        return false;
    }
    for (std::size_t q = 0, n = run.vertexCount / 4; q < n; ++q) {
        const std::uint32_t* six = run.indices + q * 6;
        const auto v = static_cast<std::uint32_t>(q * 4);
        if (six[0] != v || six[1] != v + 1 || six[2] != v + 2 || six[3] != v || six[4] != v + 2 ||
            six[5] != v + 3) {
            return false;
        }
    }
    return true;
}

// Expects a run that isQuadPattern() has confirmed. The indices are then redundant and each vertex
// is stored once: two quads take 8 places instead of the 12 that triangles would need.
bool ofRendererCore::appendQuads(const ofVertexRun& run) const {
    if (run.normals != nullptr || run.vertexCount > batchCapacity) {
        return false;
    }
    const unsigned int texture = run.texCoords ? run.texture : 0;
    BatchVertex* out = appendToBatch(batchQuads, texture, run.vertexCount);
    float rgba[4];
    currentColor(rgba);
    for (std::size_t v = 0; v < run.vertexCount; ++v) {
        batchVertexOf(run, v, rgba, texture, *out++);
    }
    return true;
}

bool ofRendererCore::appendRun(const ofVertexRun& run) const {
    // Lighting needs normals, and adjacency and patches have no batched form.
    if (run.normals != nullptr || run.mode > OF_PRIMITIVE_POINTS) {
        return false;
    }
    const std::size_t n = run.indices ? run.indexCount : run.vertexCount;
    const std::size_t count = expandedCount(run.mode, n);
    // The run cannot fit even into an empty batch, so the caller draws it directly.
    if (count > batchCapacity) {
        return false;
    }
    if (count == 0) {
        // Returns true since the run is dealt with: two points as triangles, for example, draw
        // nothing, and the caller need not try a direct draw.
        return true;
    }
    // Without texture coordinates the texture is ignored, so the run can join an untextured batch.
    const unsigned int texture = run.texCoords ? run.texture : 0;
    BatchVertex* out = appendToBatch(batchKind(run.mode), texture, count);
    float rgba[4];
    currentColor(rgba);
    forEachExpanded(run.mode, n, [&](std::size_t i) {
        // i counts places in the run. With indices it is looked up first, so a shared vertex is
        // copied once for each use.
        batchVertexOf(run, run.indices ? run.indices[i] : i, rgba, texture, *out++);
    });
    return true;
}

// Batched drawing

void ofRendererCore::keepBatching() {
    // From now on setBatching(false) returns without doing anything, so batching stays on for this
    // renderer.
    alwaysBatching = true;
    setBatching(true);
}

void ofRendererCore::setBatching(bool on) {
    if (on == batching || (!on && alwaysBatching)) {
        return;
    }
    if (!on) {
        // What was gathered must be drawn before direct draws begin, or later shapes would end up
        // beneath earlier ones.
        flushBatch();
        batching = false;
        styleStateChanged();
        return;
    }
    if (!batchVertices) {
        // Allocated when batching is first turned on and kept when it is turned off, so switching
        // again costs no allocation.
        batchVertices = std::make_unique<BatchVertex[]>(batchCapacity);
    }
    if (directDraw.colorInStyle) {
        // Set while batching was off: batched vertices carry it.
        currentColor(color);
        directDraw.colorInStyle = false;
    }
    batching = true;
    styleStateChanged();
}

// Draws what has been gathered, if anything, and then sends the current colour to the back end.
// The second part matters with an empty batch too: this is where a colour that setCurrentColor()
// only marked as stale is applied.
void ofRendererCore::drawBatch() const {
    if (batchSize != 0) {
        drawBatchNow(batchVertices.get(), batchSize, batchPrimitive, batchTexture, batchFilled);
        batchSize = 0;
    }
    // Also after a draw: a colour array leaves the current colour undefined.
    applyColor(color[0], color[1], color[2], color[3]);
    colorStale = false;
}

// Out of line: the batch is full, or holds another kind of primitive or texture.
void ofRendererCore::startBatchRun(ofPrimitiveMode primitive, unsigned int texture, bool filled) const {
    // Has to come first: drawBatch() reads the three fields set below to draw the old vertices.
    flushBatch();
    batchPrimitive = primitive;
    batchTexture = texture;
    batchFilled = filled;
}

// Adds a shape that has positions only, all in the current colour. It goes into the batch
// untextured; a smoothed shape, or one larger than the batch, is drawn by itself after a flush
// that keeps the order.
void ofRendererCore::appendShape(const std::vector<ofVec3f>& points, ofPrimitiveMode primitive,
                                 bool smooth) const {
    const std::size_t n = points.size();
    const std::size_t count = expandedCount(primitive, n);
    // Smoothing changes state around its own draw.
    if (smooth || count > batchCapacity) {
        flushBatch();
        drawShapeNow(points.data(), n, primitive, smooth);
        return;
    }
    if (count == 0) {
        return;
    }
    // Reserves exactly the number of vertices that forEachExpanded() writes below.
    BatchVertex* out = appendToBatch(batchKind(primitive), 0, count);
    const float r = color[0], g = color[1], b = color[2], a = color[3];
    forEachExpanded(primitive, n, [&](std::size_t i) {
        const ofVec3f& p = points[i];
        *out++ = BatchVertex{p.x, p.y, p.z, r, g, b, a, 0.f, 0.f};
    });
}

// Polylines, paths, meshes and 3D primitives

void ofRendererCore::draw(const ofPolyline& polyline) const {
    of::priv::drawPolyline(*this, polyline);
}

void ofRendererCore::draw(const ofPath& shape) const {
    of::priv::drawPath(*this, shape);
}

void ofRendererCore::draw(const ofPath& shape, float x, float y) const {
    of::priv::drawPath(*this, shape, x, y);
}

void ofRendererCore::draw(const ofMesh& mesh, ofPolyRenderMode mode) const {
    of::priv::drawMesh(*this, mesh, mode);
}

void ofRendererCore::draw(const ofMesh& mesh, ofPolyRenderMode mode, bool useColors, bool useTextures,
                          bool useNormals) const {
    // With nothing to leave out, the mesh is drawn as it is, without copying.
    if (useColors && useTextures && useNormals) {
        of::priv::drawMesh(*this, mesh, mode);
        return;
    }
    // The mesh without the arrays left out.
    ofMesh trimmed(mesh.getMode());
    // The kept arrays are copied at each call, so the cost grows with the mesh. Vertices and
    // indices always come along, and the indices stay valid because the vertex order does not
    // change.
    trimmed.getVertices() = mesh.getVertices();
    trimmed.getIndices() = mesh.getIndices();
    if (useColors) {
        trimmed.getColors() = mesh.getColors();
    }
    if (useTextures) {
        trimmed.getTexCoords() = mesh.getTexCoords();
    }
    if (useNormals) {
        trimmed.getNormals() = mesh.getNormals();
    }
    of::priv::drawMesh(*this, trimmed, mode);
}

void ofRendererCore::setPlaneResolution(int columns, int rows) {
    // The resolution goes to a free function that is not given this renderer, so nothing is stored
    // here. The resolutions of the other 3D primitives below work the same way.
    ofSetPlaneResolution(columns, rows);
}
ofVec2f ofRendererCore::getPlaneResolution() const {
    return ofGetPlaneResolution();
}
void ofRendererCore::drawPlane(float x, float y, float width, float height) const {
    // Overloads without z place the shape at z = 0, and those without a position place it at the
    // origin.
    of::priv::drawPlane(*this, ofVec3f(x, y, 0), width, height);
}
void ofRendererCore::drawPlane(float x, float y, float z, float width, float height) const {
    of::priv::drawPlane(*this, ofVec3f(x, y, z), width, height);
}
void ofRendererCore::drawPlane(ofVec3f& position, float width, float height) const {
    of::priv::drawPlane(*this, position, width, height);
}
void ofRendererCore::drawPlane(float width, float height) const {
    of::priv::drawPlane(*this, ofVec3f(), width, height);
}

void ofRendererCore::setSphereResolution(int res) {
    ofSetSphereResolution(res);
}
int ofRendererCore::getSphereResolution() const {
    return ofGetSphereResolution();
}
void ofRendererCore::drawSphere(float x, float y, float radius) const {
    // Three floats mean x, y and radius here, while in drawBox() they are the three side lengths.
    of::priv::drawSphere(*this, ofVec3f(x, y, 0), radius);
}
void ofRendererCore::drawSphere(float x, float y, float z, float radius) const {
    of::priv::drawSphere(*this, ofVec3f(x, y, z), radius);
}
void ofRendererCore::drawSphere(const ofVec3f& position, float radius) const {
    of::priv::drawSphere(*this, position, radius);
}
void ofRendererCore::drawSphere(float radius) const {
    of::priv::drawSphere(*this, ofVec3f(), radius);
}

void ofRendererCore::setIcoSphereResolution(int res) {
    ofSetIcoSphereResolution(res);
}
int ofRendererCore::getIcoSphereResolution() const {
    return ofGetIcoSphereResolution();
}
void ofRendererCore::drawIcoSphere(float x, float y, float z, float radius) const {
    of::priv::drawIcoSphere(*this, ofVec3f(x, y, z), radius);
}
void ofRendererCore::drawIcoSphere(float x, float y, float radius) const {
    of::priv::drawIcoSphere(*this, ofVec3f(x, y, 0), radius);
}
void ofRendererCore::drawIcoSphere(const ofVec3f& position, float radius) const {
    of::priv::drawIcoSphere(*this, position, radius);
}
void ofRendererCore::drawIcoSphere(float radius) const {
    of::priv::drawIcoSphere(*this, ofVec3f(), radius);
}

void ofRendererCore::setCylinderResolution(int radiusSegments, int heightSegments, int capSegments) {
    ofSetCylinderResolution(radiusSegments, heightSegments, capSegments);
}
ofVec3f ofRendererCore::getCylinderResolution() const {
    return ofGetCylinderResolution();
}
void ofRendererCore::drawCylinder(float x, float y, float radius, float height) const {
    // Four floats are a position in the plane plus radius and height, as for the cone; a z
    // coordinate takes the five-float overload.
    of::priv::drawCylinder(*this, ofVec3f(x, y, 0), radius, height);
}
void ofRendererCore::drawCylinder(float x, float y, float z, float radius, float height) const {
    of::priv::drawCylinder(*this, ofVec3f(x, y, z), radius, height);
}
void ofRendererCore::drawCylinder(const ofVec3f& position, float radius, float height) const {
    of::priv::drawCylinder(*this, position, radius, height);
}
void ofRendererCore::drawCylinder(float radius, float height) const {
    of::priv::drawCylinder(*this, ofVec3f(), radius, height);
}

void ofRendererCore::setConeResolution(int radiusSegments, int heightSegments, int capSegments) {
    ofSetConeResolution(radiusSegments, heightSegments, capSegments);
}
ofVec3f ofRendererCore::getConeResolution() const {
    return ofGetConeResolution();
}
void ofRendererCore::drawCone(float x, float y, float z, float radius, float height) const {
    of::priv::drawCone(*this, ofVec3f(x, y, z), radius, height);
}
void ofRendererCore::drawCone(float x, float y, float radius, float height) const {
    of::priv::drawCone(*this, ofVec3f(x, y, 0), radius, height);
}
void ofRendererCore::drawCone(const ofVec3f& position, float radius, float height) const {
    of::priv::drawCone(*this, position, radius, height);
}
void ofRendererCore::drawCone(float radius, float height) const {
    of::priv::drawCone(*this, ofVec3f(), radius, height);
}

void ofRendererCore::setBoxResolution(int res) {
    ofSetBoxResolution(res);
}
void ofRendererCore::setBoxResolution(int resX, int resY, int resZ) {
    ofSetBoxResolution(resX, resY, resZ);
}
ofVec3f ofRendererCore::getBoxResolution() const {
    return ofGetBoxResolution();
}
void ofRendererCore::drawBox(float x, float y, float z, float width, float height, float depth) const {
    of::priv::drawBox(*this, ofVec3f(x, y, z), width, height, depth);
}
void ofRendererCore::drawBox(float x, float y, float z, float size) const {
    // Here four floats are a full 3D position and one edge length, which makes a cube.
    of::priv::drawBox(*this, ofVec3f(x, y, z), size, size, size);
}
void ofRendererCore::drawBox(const ofVec3f& position, float width, float height, float depth) const {
    of::priv::drawBox(*this, position, width, height, depth);
}
void ofRendererCore::drawBox(const ofVec3f& position, float size) const {
    of::priv::drawBox(*this, position, size, size, size);
}
void ofRendererCore::drawBox(float size) const {
    of::priv::drawBox(*this, ofVec3f(), size, size, size);
}
void ofRendererCore::drawBox(float width, float height, float depth) const {
    of::priv::drawBox(*this, ofVec3f(), width, height, depth);
}

void ofRendererCore::drawAxis(float size) const {
    of::priv::drawAxis(*this, size);
}
void ofRendererCore::drawGrid(float stepSize, unsigned long numberOfSteps, bool labels, bool x, bool y,
                              bool z) const {
    of::priv::drawGrid(*this, stepSize, numberOfSteps, labels, x, y, z);
}
void ofRendererCore::drawGridPlane(float stepSize, unsigned long numberOfSteps, bool labels) const {
    of::priv::drawGridPlane(*this, stepSize, numberOfSteps, labels);
}
void ofRendererCore::drawArrow(const ofVec3f& start, const ofVec3f& end, float headSize) const {
    of::priv::drawArrow(*this, start, end, headSize);
}
void ofRendererCore::drawRotationAxes(float radius, float stripWidth, int circleResolution) const {
    of::priv::drawRotationAxes(*this, radius, stripWidth, circleResolution);
}

// Builds a thick line out of triangles instead of relying on the back end's line width. The
// triangles are collected in strokeTriangles, get the current colour, and then either join the
// batch or are drawn at once.
void ofRendererCore::drawWideOutline(const std::vector<ofVec3f>& points, ofPrimitiveMode primitive) const {
    const of::priv::StrokeStyle style = of::priv::strokeStyleOf(currentStyle);
    // Clearing keeps the memory, so repeated outlines seldom allocate.
    strokeTriangles.clear();
    const std::size_t n = points.size();
    if (primitive == OF_PRIMITIVE_LINES) {
        // Each pair of points is an open stroke of its own, and the triangles of all pairs collect
        // in the same vector. An odd last point is left out.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            of::priv::strokeToTriangles(&points[i], 2, false, style, strokeTriangles);
        }
    } else {
        // A strip that comes back to its start (the circle's template) is a closed outline.
        const bool returns = primitive == OF_PRIMITIVE_LINE_STRIP && n > 2 && points.front() == points.back();
        const bool closed = primitive == OF_PRIMITIVE_LINE_LOOP || returns;
        // The repeated end point is dropped because `closed` already joins the ends: a circle of
        // 21 points is stroked as 20. Otherwise the outline would contain a segment of zero
        // length.
        of::priv::strokeToTriangles(points.data(), returns ? n - 1 : n, closed, style, strokeTriangles);
    }
    const std::size_t count = strokeTriangles.size();
    if (count == 0) {
        return;
    }
    BatchVertex* out = nullptr;
    if (batching && count <= batchCapacity) {
        // The last argument marks these triangles as filled although they form an outline. It also
        // keeps them in a batch apart from ordinary triangles.
        out = appendToBatch(OF_PRIMITIVE_TRIANGLES, 0, count, true);
    } else {
        // Too large for the batch, or batching is off: earlier shapes go out first and the
        // vertices are built in a separate buffer.
        flushBatch();
        strokeVertices.resize(count);
        out = strokeVertices.data();
    }
    float rgba[4];
    // With batching off the colour may live in the style, so `color` cannot be read directly.
    currentColor(rgba);
    for (const ofVec3f& p : strokeTriangles) {
        *out++ = BatchVertex{p.x, p.y, p.z, rgba[0], rgba[1], rgba[2], rgba[3], 0.f, 0.f};
    }
    // The same condition as above, and nothing in between changes its parts. `out` now points past
    // the last vertex, so the draw starts again from strokeVertices.data().
    if (!(batching && count <= batchCapacity)) {
        drawBatchNow(strokeVertices.data(), count, OF_PRIMITIVE_TRIANGLES, 0, true);
        // A colour array leaves the current colour undefined.
        applyColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
}
