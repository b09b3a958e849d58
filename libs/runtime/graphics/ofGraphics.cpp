/*
 * Forwards the global drawing calls to the renderer of the current window. Nothing is stored here:
 * matrices, style, colour and batching belong to the renderer, which is looked up afresh on every
 * call. A call usually checks its arguments first, then passes a small lambda to withRenderer(),
 * or to askRenderer() if it returns a value; without a renderer the first does nothing and the
 * second returns a fallback, both with an error entry naming the public function. Overloads mostly
 * funnel into one that does the checking. Arcs differ from the other shapes in being assembled
 * here as a path.
 */
#include "ofGraphics.h"

#include <cmath>
#include <sstream>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofLog.h"
#include "ofPath.h"

namespace {

// Heads the log entries of these functions, so they can be told apart from those of other modules.
const char* const moduleName = "ofGraphics";

// These finish the sentence of logNoRenderer(): drawing calls use this one and state changes the
// next, as in "ofFill(): no current renderer, ignored".
constexpr const char* nothingDrawn = "nothing drawn";
constexpr const char* ignored = "ignored";

// Fewer points than a triangle make no circle at all.
constexpr int minCircleResolution = 3;

// Building the message takes stream code that would otherwise be copied into every inlined caller;
// cold and noinline keep it away from the path normally taken.
[[gnu::cold, gnu::noinline]] void logNoRenderer(const char* caller, const char* outcome) {
    ofLogError(moduleName) << caller << ": no current renderer, " << outcome;
}

// The current renderer, or null with an error entry naming the caller and
// what it does instead. Inline, with the entry out of line: it is the whole
// cost of a drawing call besides the renderer's own work.
inline ofBaseRenderer* currentRenderer(const char* caller, const char* outcome) {
    // The qualified name is the plain handle lookup, which logs nothing; this function adds the
    // entry.
    ofBaseRenderer* renderer = of::priv::currentRenderer();
    // Tells the compiler that a missing renderer is the rare case, so the usual path runs straight
    // on.
    if (__builtin_expect(renderer == nullptr, 0)) {
        logNoRenderer(caller, outcome);
    }
    return renderer;
}

// Runs op on the current renderer; without one it only logs. Inlined, so a
// drawing call is the renderer's virtual call and no more.
template <typename Op>
[[gnu::always_inline]] inline void withRenderer(const char* caller, const char* outcome, Op&& op) {
    // op runs to its end before this returns and is not kept, which is why the callers' lambdas
    // may capture their parameters by reference.
    if (ofBaseRenderer* renderer = currentRenderer(caller, outcome)) {
        op(*renderer);
    }
}

// The current renderer's answer, or fallback (with an error entry) without one.
template <typename T, typename Op>
T askRenderer(const char* caller, const char* fallbackText, T fallback, Op&& op) {
    // T is deduced from fallback, so op's answer is converted to that type. The fallback is an
    // ordinary argument and is built even when a renderer answers, so it should stay cheap.
    // Callers cannot tell it from a real answer except by the log.
    if (ofBaseRenderer* renderer = currentRenderer(caller, fallbackText)) {
        return op(*renderer);
    }
    return fallback;
}

// Whether sizes describe a shape with area: a NaN or infinite size is an
// error, a zero size silently has nothing to draw.
bool hasArea(const char* caller, const char* name, float size) {
    // This test has to come before the comparison with zero: NaN differs from 0 and would
    // otherwise count as a size. Negative sizes pass, so -5 returns true and reaches the renderer
    // with its sign.
    if (!std::isfinite(size)) {
        ofLogError(moduleName) << caller << ": " << name << " " << size << " is not a finite number, "
                               << nothingDrawn;
        return false;
    }
    return size != 0;
}

bool hasArea(const char* caller, float width, float height) {
    // Both checked, so each bad size is named.
    const bool widthOk = hasArea(caller, "width", width);
    const bool heightOk = hasArea(caller, "height", height);
    return widthOk && heightOk;
}

// NaN or infinity in one transformation poisons every later one until the
// matrix is loaded again, so such a call is refused.
template <typename... Floats> bool finiteTransform(const char* caller, Floats... values) {
    // The fold stops at the first value that is not finite, and the message below then lists all
    // of them, so the bad one is seen in context. ofTranslate(1, NaN, 0) gives something like
    // "arguments (1, nan, 0)".
    if ((std::isfinite(values) && ...)) {
        return true;
    }
    std::ostringstream arguments;
    // Empty before the first value and a comma from then on, so the list neither starts nor ends
    // with a separator.
    const char* separator = "";
    ((arguments << separator << values, separator = ", "), ...);
    ofLogError(moduleName) << caller << ": arguments (" << arguments.str()
                           << ") are not all finite numbers, matrix left unchanged";
    return false;
}

// GL refuses other widths, and the style would then disagree with it.
bool isDrawableLineWidth(const char* caller, float lineWidth) {
    // Infinity is greater than 0, so the sign test alone would let it through. Zero and negative
    // widths are refused as well.
    if (std::isfinite(lineWidth) && lineWidth > 0) {
        return true;
    }
    ofLogError(moduleName) << caller << ": width " << lineWidth
                           << " is not a positive finite number, line width left unchanged";
    return false;
}

// Raises a low value instead of refusing it, hence a warning and not an error: the call still
// takes effect. 2 becomes 3, while 3 and above come back unchanged. There is no upper limit here.
int boundedCircleResolution(const char* caller, int resolution) {
    if (resolution >= minCircleResolution) {
        return resolution;
    }
    ofLogWarning(moduleName) << caller << ": resolution " << resolution << " is below the minimum of "
                             << minCircleResolution << ", using " << minCircleResolution;
    return minCircleResolution;
}

// The renderer would record an unknown mode without telling GL, so the style
// would claim a blending that is not in effect.
bool isKnownBlendMode(const char* caller, ofBlendMode mode) {
    // A value cast from an integer outside the enum matches no case and falls through to the
    // error. Leaving out a default label lets compilers that check enum switches point at a mode
    // added later, which is refused until it is listed here.
    switch (mode) {
    case OF_BLENDMODE_DISABLED:
    case OF_BLENDMODE_ALPHA:
    case OF_BLENDMODE_ADD:
    case OF_BLENDMODE_SUBTRACT:
    case OF_BLENDMODE_MULTIPLY:
    case OF_BLENDMODE_SCREEN:
        return true;
    }
    ofLogError(moduleName) << caller << ": unknown blend mode " << static_cast<int>(mode)
                           << ", blending left unchanged";
    return false;
}

} // namespace

// Matrices

void ofPushMatrix() {
    withRenderer("ofPushMatrix()", ignored, [](ofBaseRenderer& r) { r.pushMatrix(); });
}

void ofPopMatrix() {
    withRenderer("ofPopMatrix()", ignored, [](ofBaseRenderer& r) { r.popMatrix(); });
}

// The arguments are tested before the renderer is looked up, so a bad call without a renderer logs
// one entry, about the arguments. The other transformations keep the same order.
void ofTranslate(float x, float y, float z) {
    if (!finiteTransform("ofTranslate()", x, y, z)) {
        return;
    }
    withRenderer("ofTranslate()", ignored, [&](ofBaseRenderer& r) { r.translate(x, y, z); });
}

void ofTranslate(const ofVec3f& p) {
    if (!finiteTransform("ofTranslate()", p.x, p.y, p.z)) {
        return;
    }
    withRenderer("ofTranslate()", ignored, [&](ofBaseRenderer& r) { r.translate(p); });
}

// Zero is a finite factor and passes, which flattens that axis until the matrix is restored.
void ofScale(float xAmnt, float yAmnt, float zAmnt) {
    if (!finiteTransform("ofScale()", xAmnt, yAmnt, zAmnt)) {
        return;
    }
    withRenderer("ofScale()", ignored, [&](ofBaseRenderer& r) { r.scale(xAmnt, yAmnt, zAmnt); });
}

// Left to the overload above, so the check runs once and the log reads the same for both forms.
void ofScale(const ofVec3f& p) {
    ofScale(p.x, p.y, p.z);
}

void ofRotate(float degrees) {
    if (!finiteTransform("ofRotate()", degrees)) {
        return;
    }
    withRenderer("ofRotate()", ignored, [&](ofBaseRenderer& r) { r.rotate(degrees); });
}

// The axis gets the same check as the angle, since one bad component would spoil the whole
// rotation. It is neither normalised nor tested for zero length here.
void ofRotate(float degrees, float vecX, float vecY, float vecZ) {
    if (!finiteTransform("ofRotate()", degrees, vecX, vecY, vecZ)) {
        return;
    }
    withRenderer("ofRotate()", ignored, [&](ofBaseRenderer& r) { r.rotate(degrees, vecX, vecY, vecZ); });
}

void ofRotateX(float degrees) {
    if (!finiteTransform("ofRotateX()", degrees)) {
        return;
    }
    withRenderer("ofRotateX()", ignored, [&](ofBaseRenderer& r) { r.rotateX(degrees); });
}

void ofRotateY(float degrees) {
    if (!finiteTransform("ofRotateY()", degrees)) {
        return;
    }
    withRenderer("ofRotateY()", ignored, [&](ofBaseRenderer& r) { r.rotateY(degrees); });
}

void ofRotateZ(float degrees) {
    if (!finiteTransform("ofRotateZ()", degrees)) {
        return;
    }
    withRenderer("ofRotateZ()", ignored, [&](ofBaseRenderer& r) { r.rotateZ(degrees); });
}

void ofSetMatrixMode(ofMatrixMode mode) {
    withRenderer("ofSetMatrixMode()", ignored, [&](ofBaseRenderer& r) { r.matrixMode(mode); });
}

void ofLoadIdentityMatrix() {
    withRenderer("ofLoadIdentityMatrix()", ignored, [](ofBaseRenderer& r) { r.loadIdentityMatrix(); });
}

void ofLoadMatrix(const ofMatrix4x4& m) {
    withRenderer("ofLoadMatrix()", ignored, [&](ofBaseRenderer& r) { r.loadMatrix(m); });
}

void ofLoadMatrix(const float* m) {
    withRenderer("ofLoadMatrix()", ignored, [&](ofBaseRenderer& r) { r.loadMatrix(m); });
}

void ofMultMatrix(const ofMatrix4x4& m) {
    withRenderer("ofMultMatrix()", ignored, [&](ofBaseRenderer& r) { r.multMatrix(m); });
}

void ofMultMatrix(const float* m) {
    withRenderer("ofMultMatrix()", ignored, [&](ofBaseRenderer& r) { r.multMatrix(m); });
}

void ofLoadViewMatrix(const ofMatrix4x4& m) {
    withRenderer("ofLoadViewMatrix()", ignored, [&](ofBaseRenderer& r) { r.loadViewMatrix(m); });
}

void ofMultViewMatrix(const ofMatrix4x4& m) {
    withRenderer("ofMultViewMatrix()", ignored, [&](ofBaseRenderer& r) { r.multViewMatrix(m); });
}

// An identity leaves points where they are when multiplied in, so code that goes on with the
// fallback still computes finite values.
ofMatrix4x4 ofGetCurrentMatrix(ofMatrixMode mode) {
    return askRenderer("ofGetCurrentMatrix()", "returning an identity", ofMatrix4x4(),
                       [&](ofBaseRenderer& r) { return r.getCurrentMatrix(mode); });
}

ofMatrix4x4 ofGetCurrentOrientationMatrix() {
    return askRenderer("ofGetCurrentOrientationMatrix()", "returning an identity", ofMatrix4x4(),
                       [](ofBaseRenderer& r) { return r.getCurrentOrientationMatrix(); });
}

ofMatrix4x4 ofGetCurrentViewMatrix() {
    return askRenderer("ofGetCurrentViewMatrix()", "returning an identity", ofMatrix4x4(),
                       [](ofBaseRenderer& r) { return r.getCurrentViewMatrix(); });
}

ofMatrix4x4 ofGetCurrentNormalMatrix() {
    return askRenderer("ofGetCurrentNormalMatrix()", "returning an identity", ofMatrix4x4(),
                       [](ofBaseRenderer& r) { return r.getCurrentNormalMatrix(); });
}

// Viewports and screen set-up

void ofPushView() {
    withRenderer("ofPushView()", ignored, [](ofBaseRenderer& r) { r.pushView(); });
}

void ofPopView() {
    withRenderer("ofPopView()", ignored, [](ofBaseRenderer& r) { r.popView(); });
}

void ofViewport(ofRectangle viewport) {
    withRenderer("ofViewport()", ignored, [&](ofBaseRenderer& r) { r.viewport(viewport); });
}

void ofViewport(float x, float y, float width, float height, bool vflip) {
    withRenderer("ofViewport()", ignored, [&](ofBaseRenderer& r) { r.viewport(x, y, width, height, vflip); });
}

void ofSetupScreen() {
    withRenderer("ofSetupScreen()", ignored, [](ofBaseRenderer& r) { r.setupScreen(); });
}

void ofSetupScreenPerspective(float width, float height, float fov, float nearDist, float farDist) {
    withRenderer("ofSetupScreenPerspective()", ignored,
                 [&](ofBaseRenderer& r) { r.setupScreenPerspective(width, height, fov, nearDist, farDist); });
}

void ofSetupScreenOrtho(float width, float height, float nearDist, float farDist) {
    withRenderer("ofSetupScreenOrtho()", ignored,
                 [&](ofBaseRenderer& r) { r.setupScreenOrtho(width, height, nearDist, farDist); });
}

// The fallback has no width or height, so a caller that derives an aspect ratio from it must test
// for zero first.
ofRectangle ofGetCurrentViewport() {
    return askRenderer("ofGetCurrentViewport()", "returning an empty rectangle", ofRectangle(),
                       [](ofBaseRenderer& r) { return r.getCurrentViewport(); });
}

ofRectangle ofGetNativeViewport() {
    return askRenderer("ofGetNativeViewport()", "returning an empty rectangle", ofRectangle(),
                       [](ofBaseRenderer& r) { return r.getNativeViewport(); });
}

// As with the rectangle, 0 stands for no renderer; test it before dividing.
int ofGetViewportWidth() {
    return askRenderer("ofGetViewportWidth()", "returning 0", 0,
                       [](ofBaseRenderer& r) { return r.getViewportWidth(); });
}

int ofGetViewportHeight() {
    return askRenderer("ofGetViewportHeight()", "returning 0", 0,
                       [](ofBaseRenderer& r) { return r.getViewportHeight(); });
}

bool ofIsVFlipped() {
    return askRenderer("ofIsVFlipped()", "returning true", true,
                       [](ofBaseRenderer& r) { return r.isVFlipped(); });
}

void ofSetCoordHandedness(ofHandednessType handedness) {
    withRenderer("ofSetCoordHandedness()", ignored,
                 [&](ofBaseRenderer& r) { r.setCoordHandedness(handedness); });
}

ofHandednessType ofGetCoordHandedness() {
    return askRenderer("ofGetCoordHandedness()", "returning left-handed", OF_LEFT_HANDED,
                       [](ofBaseRenderer& r) { return r.getCoordHandedness(); });
}

// Style

void ofPushStyle() {
    withRenderer("ofPushStyle()", ignored, [](ofBaseRenderer& r) { r.pushStyle(); });
}

void ofPopStyle() {
    withRenderer("ofPopStyle()", ignored, [](ofBaseRenderer& r) { r.popStyle(); });
}

// The style comes back by value: changing the result has no effect until it is handed to
// ofSetStyle().
ofStyle ofGetStyle() {
    return askRenderer("ofGetStyle()", "returning the default style", ofStyle(),
                       [](ofBaseRenderer& r) { return r.getStyle(); });
}

// The checks sit inside the lambda because a refused field takes its value from the renderer's
// present style. It follows that without a renderer the style is not checked and the missing
// renderer is the one thing logged. A style with line width 0 and circle resolution 2 keeps the
// present width, gets resolution 3, and has its other fields applied as given.
void ofSetStyle(const ofStyle& style) {
    withRenderer("ofSetStyle()", ignored, [&](ofBaseRenderer& r) {
        // The same checks as the single setters, so a saved style is always one GL can take.
        ofStyle checked = style;
        if (!isDrawableLineWidth("ofSetStyle()", checked.lineWidth)) {
            // Putting back the width in effect makes the logged "line width left unchanged" true,
            // though the rest of the style is still set.
            checked.lineWidth = r.getStyle().lineWidth;
        }
        checked.circleResolution = boundedCircleResolution("ofSetStyle()", checked.circleResolution);
        if (!isKnownBlendMode("ofSetStyle()", checked.blendMode)) {
            // Same approach as for the line width: the mode in effect stands in for the unknown
            // one.
            checked.blendMode = r.getStyle().blendMode;
        }
        // Set in one call after all the replacements, so the renderer never sees the refused
        // values.
        r.setStyle(checked);
    });
}

void ofFill() {
    withRenderer("ofFill()", ignored, [](ofBaseRenderer& r) { r.setFillMode(OF_FILLED); });
}

void ofNoFill() {
    withRenderer("ofNoFill()", ignored, [](ofBaseRenderer& r) { r.setFillMode(OF_OUTLINE); });
}

ofFillFlag ofGetFill() {
    return askRenderer("ofGetFill()", "returning OF_FILLED", OF_FILLED,
                       [](ofBaseRenderer& r) { return r.getFillMode(); });
}

// A refused width leaves the former one in effect; it is not clamped as a circle resolution is.
void ofSetLineWidth(float lineWidth) {
    if (!isDrawableLineWidth("ofSetLineWidth()", lineWidth)) {
        return;
    }
    withRenderer("ofSetLineWidth()", ignored, [&](ofBaseRenderer& r) { r.setLineWidth(lineWidth); });
}

void ofSetCircleResolution(int resolution) {
    // Stored back into the parameter because the lambda below captures it by reference and must
    // send the bounded value: a call with 1 sets 3.
    resolution = boundedCircleResolution("ofSetCircleResolution()", resolution);
    withRenderer("ofSetCircleResolution()", ignored,
                 [&](ofBaseRenderer& r) { r.setCircleResolution(resolution); });
}

// Passed on as given; the minimum of three belongs to circles and is not applied to curves here.
void ofSetCurveResolution(int resolution) {
    withRenderer("ofSetCurveResolution()", ignored,
                 [&](ofBaseRenderer& r) { r.setCurveResolution(resolution); });
}

void ofSetPolyMode(ofPolyWindingMode mode) {
    withRenderer("ofSetPolyMode()", ignored, [&](ofBaseRenderer& r) { r.setPolyMode(mode); });
}

void ofSetRectMode(ofRectMode mode) {
    withRenderer("ofSetRectMode()", ignored, [&](ofBaseRenderer& r) { r.setRectMode(mode); });
}

ofRectMode ofGetRectMode() {
    return askRenderer("ofGetRectMode()", "returning OF_RECTMODE_CORNER", OF_RECTMODE_CORNER,
                       [](ofBaseRenderer& r) { return r.getRectMode(); });
}

void ofSetDrawBitmapMode(ofDrawBitmapMode mode) {
    withRenderer("ofSetDrawBitmapMode()", ignored, [&](ofBaseRenderer& r) { r.setBitmapTextMode(mode); });
}

// OF_BLENDMODE_DISABLED counts as a known mode, so passing it does the same as
// ofDisableBlendMode().
void ofEnableBlendMode(ofBlendMode blendMode) {
    if (!isKnownBlendMode("ofEnableBlendMode()", blendMode)) {
        return;
    }
    withRenderer("ofEnableBlendMode()", ignored, [&](ofBaseRenderer& r) { r.setBlendMode(blendMode); });
}

void ofDisableBlendMode() {
    withRenderer("ofDisableBlendMode()", ignored,
                 [](ofBaseRenderer& r) { r.setBlendMode(OF_BLENDMODE_DISABLED); });
}

// Replaces whatever mode was set and does not remember it; to get the former mode back, save the
// style around the call.
void ofEnableAlphaBlending() {
    withRenderer("ofEnableAlphaBlending()", ignored,
                 [](ofBaseRenderer& r) { r.setBlendMode(OF_BLENDMODE_ALPHA); });
}

// Not limited to alpha: it sets the disabled mode, so additive or any other blending in effect
// ends too.
void ofDisableAlphaBlending() {
    withRenderer("ofDisableAlphaBlending()", ignored,
                 [](ofBaseRenderer& r) { r.setBlendMode(OF_BLENDMODE_DISABLED); });
}

// Affects line smoothing alone; ofEnableAntiAliasing() is a separate switch in the renderer.
void ofEnableSmoothing() {
    withRenderer("ofEnableSmoothing()", ignored, [](ofBaseRenderer& r) { r.setLineSmoothing(true); });
}

void ofDisableSmoothing() {
    withRenderer("ofDisableSmoothing()", ignored, [](ofBaseRenderer& r) { r.setLineSmoothing(false); });
}

void ofEnableAntiAliasing() {
    withRenderer("ofEnableAntiAliasing()", ignored, [](ofBaseRenderer& r) { r.enableAntiAliasing(); });
}

void ofDisableAntiAliasing() {
    withRenderer("ofDisableAntiAliasing()", ignored, [](ofBaseRenderer& r) { r.disableAntiAliasing(); });
}

void ofEnableDepthTest() {
    withRenderer("ofEnableDepthTest()", ignored, [](ofBaseRenderer& r) { r.setDepthTest(true); });
}

void ofDisableDepthTest() {
    withRenderer("ofDisableDepthTest()", ignored, [](ofBaseRenderer& r) { r.setDepthTest(false); });
}

// Colour

void of::priv::setColorThroughRenderer(int r, int g, int b) {
    withRenderer("ofSetColor()", ignored, [&](ofBaseRenderer& renderer) { renderer.setColor(r, g, b); });
}

void of::priv::setColorThroughRenderer(int r, int g, int b, int a) {
    withRenderer("ofSetColor()", ignored, [&](ofBaseRenderer& renderer) { renderer.setColor(r, g, b, a); });
}

void of::priv::setColorThroughRenderer(const ofColor& color) {
    withRenderer("ofSetColor()", ignored, [&](ofBaseRenderer& r) { r.setColor(color); });
}

// The alpha travels beside the colour as its own argument, so the caller's const colour is left
// untouched.
void ofSetColor(const ofColor& color, int a) {
    withRenderer("ofSetColor()", ignored, [&](ofBaseRenderer& r) { r.setColor(color, a); });
}

void ofSetColor(int gray) {
    withRenderer("ofSetColor()", ignored, [&](ofBaseRenderer& r) { r.setColor(gray); });
}

void ofSetHexColor(int hexColor) {
    withRenderer("ofSetHexColor()", ignored, [&](ofBaseRenderer& r) { r.setHexColor(hexColor); });
}

// Background

void ofBackground(int brightness, int alpha) {
    // One brightness fills red, green and blue: ofBackground(40, 255) asks for (40, 40, 40, 255).
    withRenderer("ofBackground()", ignored,
                 [&](ofBaseRenderer& r) { r.background(brightness, brightness, brightness, alpha); });
}

void ofBackground(int r, int g, int b, int a) {
    withRenderer("ofBackground()", ignored,
                 [&](ofBaseRenderer& renderer) { renderer.background(r, g, b, a); });
}

void ofBackground(const ofColor& c) {
    withRenderer("ofBackground()", ignored, [&](ofBaseRenderer& r) { r.background(c); });
}

void ofBackgroundHex(int hexColor, int alpha) {
    // The cast changes the type and not the range: 128 goes over as 128.0, not as 0.5.
    withRenderer("ofBackgroundHex()", ignored,
                 [&](ofBaseRenderer& r) { r.background(hexColor, static_cast<float>(alpha)); });
}

// Passes through the two overloads below, so a missing renderer is reported once, by the last of
// them.
void ofSetBackgroundColor(int brightness, int alpha) {
    ofSetBackgroundColor(brightness, brightness, brightness, alpha);
}

void ofSetBackgroundColor(int r, int g, int b, int a) {
    // Channels are converted to float without scaling, so 255 stays 255.
    ofSetBackgroundColor(
        ofColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)));
}

void ofSetBackgroundColor(const ofColor& c) {
    withRenderer("ofSetBackgroundColor()", ignored, [&](ofBaseRenderer& r) { r.setBackgroundColor(c); });
}

void ofSetBackgroundColorHex(int hexColor, int alpha) {
    // Takes red, green and blue from the high to the low byte of the lower 24 bits: 0xff8000 gives
    // 255, 128 and 0. The masks drop higher bits, so alpha can come from the second parameter
    // alone.
    const ofColor c(static_cast<float>((hexColor >> 16) & 0xff), static_cast<float>((hexColor >> 8) & 0xff),
                    static_cast<float>(hexColor & 0xff), static_cast<float>(alpha));
    withRenderer("ofSetBackgroundColorHex()", ignored, [&](ofBaseRenderer& r) { r.setBackgroundColor(c); });
}

// The fallback is read from a default ofStyle instead of being written out, so it follows that
// default if it changes.
ofColor ofGetBackgroundColor() {
    return askRenderer("ofGetBackgroundColor()", "returning the default grey", ofStyle().backgroundColor,
                       [](ofBaseRenderer& r) { return r.getBackgroundColor(); });
}

void ofSetBackgroundAuto(bool bAuto) {
    withRenderer("ofSetBackgroundAuto()", ignored, [&](ofBaseRenderer& r) { r.setBackgroundAuto(bAuto); });
}

bool ofGetBackgroundAuto() {
    return askRenderer("ofGetBackgroundAuto()", "returning true", true,
                       [](ofBaseRenderer& r) { return r.getBackgroundAuto(); });
}

void ofClear(float r, float g, float b, float a) {
    withRenderer("ofClear()", ignored, [&](ofBaseRenderer& renderer) { renderer.clear(r, g, b, a); });
}

void ofClear(float brightness, float a) {
    withRenderer("ofClear()", ignored, [&](ofBaseRenderer& r) { r.clear(brightness, a); });
}

// Split into channels for the four-float overload, which puts the colour's own alpha into the
// clear as well.
void ofClear(const ofColor& c) {
    ofClear(c.r, c.g, c.b, c.a);
}

void ofClearAlpha() {
    withRenderer("ofClearAlpha()", ignored, [](ofBaseRenderer& r) { r.clearAlpha(); });
}

// Shapes

void ofDrawLine(float x1, float y1, float x2, float y2) {
    // The flat form is the spatial one at z = 0, so both share one renderer entry.
    ofDrawLine(x1, y1, 0.0f, x2, y2, 0.0f);
}

void ofDrawLine(float x1, float y1, float z1, float x2, float y2, float z2) {
    withRenderer("ofDrawLine()", nothingDrawn,
                 [&](ofBaseRenderer& r) { r.drawLine(x1, y1, z1, x2, y2, z2); });
}

void ofDrawLine(const ofVec3f& p1, const ofVec3f& p2) {
    ofDrawLine(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
}

void ofDrawRectangle(float x, float y, float w, float h) {
    ofDrawRectangle(x, y, 0.0f, w, h);
}

// With a width of 0 it returns silently, even without a renderer; with NaN for both sizes it logs
// two entries. The position goes to the renderer as given.
void ofDrawRectangle(float x, float y, float z, float w, float h) {
    if (!hasArea("ofDrawRectangle()", w, h)) {
        return;
    }
    withRenderer("ofDrawRectangle()", nothingDrawn,
                 [&](ofBaseRenderer& r) { r.drawRectangle(x, y, z, w, h); });
}

void ofDrawRectangle(const ofVec3f& p, float w, float h) {
    ofDrawRectangle(p.x, p.y, p.z, w, h);
}

// Goes straight to the form with a depth, since the rectangle carries none and lies at z = 0.
void ofDrawRectangle(const ofRectangle& r) {
    ofDrawRectangle(r.x, r.y, 0.0f, r.width, r.height);
}

// Supplies z = 0 for the three corners and reports as ofDrawTriangle(), the name its callers know.
void of::priv::drawTriangleThroughRenderer(float x1, float y1, float x2, float y2, float x3, float y3) {
    withRenderer("ofDrawTriangle()", nothingDrawn,
                 [&](ofBaseRenderer& r) { r.drawTriangle(x1, y1, 0.0f, x2, y2, 0.0f, x3, y3, 0.0f); });
}

void ofDrawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                    float z3) {
    withRenderer("ofDrawTriangle()", nothingDrawn,
                 [&](ofBaseRenderer& r) { r.drawTriangle(x1, y1, z1, x2, y2, z2, x3, y3, z3); });
}

void ofDrawTriangle(const ofVec3f& p1, const ofVec3f& p2, const ofVec3f& p3) {
    ofDrawTriangle(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, p3.x, p3.y, p3.z);
}

void ofDrawCircle(float x, float y, float radius) {
    ofDrawCircle(x, y, 0.0f, radius);
}

// The flat and the vector overload both end here, so the radius is checked in one place.
void ofDrawCircle(float x, float y, float z, float radius) {
    if (!hasArea("ofDrawCircle()", "radius", radius)) {
        return;
    }
    withRenderer("ofDrawCircle()", nothingDrawn, [&](ofBaseRenderer& r) { r.drawCircle(x, y, z, radius); });
}

void ofDrawCircle(const ofVec3f& p, float radius) {
    ofDrawCircle(p.x, p.y, p.z, radius);
}

void ofDrawEllipse(float x, float y, float width, float height) {
    ofDrawEllipse(x, y, 0.0f, width, height);
}

// Either size being zero is enough to draw nothing, as the ellipse would have no area.
void ofDrawEllipse(float x, float y, float z, float width, float height) {
    if (!hasArea("ofDrawEllipse()", width, height)) {
        return;
    }
    withRenderer("ofDrawEllipse()", nothingDrawn,
                 [&](ofBaseRenderer& r) { r.drawEllipse(x, y, z, width, height); });
}

void ofDrawEllipse(const ofVec3f& p, float width, float height) {
    ofDrawEllipse(p.x, p.y, p.z, width, height);
}

void ofDrawArc(float x, float y, float radius, float angleBegin, float angleEnd) {
    ofDrawArc(ofVec3f(x, y, 0.f), radius, angleBegin, angleEnd);
}

// The radius is checked first and a zero one returns silently, as for a circle. The sweep is then
// drawn as a pie slice when filling and as a bare curve otherwise.
void ofDrawArc(const ofVec3f& centre, float radius, float angleBegin, float angleEnd) {
    if (!hasArea("ofDrawArc()", "radius", radius)) {
        return;
    }
    // Centre and angles share one entry that prints them all, so it need not work out which one
    // was bad.
    if (!std::isfinite(angleBegin) || !std::isfinite(angleEnd) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y) || !std::isfinite(centre.z)) {
        ofLogError(moduleName) << "ofDrawArc(): centre (" << centre << ") or angles " << angleBegin << ", "
                               << angleEnd << " not finite, " << nothingDrawn;
        return;
    }
    // An exact comparison that does not wrap the angles: 90 to 90 draws nothing, while 0 to 360
    // goes on as a sweep.
    if (angleBegin == angleEnd) {
        return;
    }
    withRenderer("ofDrawArc()", nothingDrawn, [&](ofBaseRenderer& r) {
        // One copy serves the whole construction, so fill, resolution and width come from the same
        // state.
        const ofStyle style = r.getStyle();
        ofPath path;
        // The path's own colour is switched off so that the arc takes the current drawing colour,
        // like the other shapes.
        path.setUseShapeColor(false);
        // Uses the circles' setting, so an arc is divided as finely as a circle drawn under the
        // same style.
        path.setCircleResolution(style.circleResolution);
        // Under the nonzero rule an area wound twice in the same direction stays filled; the
        // odd-even rule would leave it empty.
        path.setPolyWindingMode(OF_POLY_WINDING_NONZERO);
        if (style.filled) {
            path.setFilled(true);
            // Zero width keeps an outline from being added around the filled slice.
            path.setStrokeWidth(0);
            // Starting at the centre makes the slice: from there to the start of the arc, along
            // it, and back on close(). Without this point, closing would join the two ends of the
            // arc directly; 0 to 90 degrees would then fill the sliver beyond the chord instead of
            // a quarter disc.
            path.moveTo(centre);
            path.arc(centre, radius, radius, angleBegin, angleEnd);
            path.close();
        } else {
            // Neither the centre nor a close() is added, so the outline is the curve alone,
            // without the two radii.
            path.setFilled(false);
            // The path has a width of its own, so the style's has to be copied for
            // ofSetLineWidth() to count here.
            path.setStrokeWidth(style.lineWidth);
            path.arc(centre, radius, radius, angleBegin, angleEnd);
        }
        // The path is local to this lambda, so the renderer must not hold on to a reference to it
        // after draw() returns.
        r.draw(path);
    });
}

void ofDrawBitmapString(const std::string& text, float x, float y) {
    withRenderer("ofDrawBitmapString()", nothingDrawn,
                 [&](ofBaseRenderer& r) { r.drawString(text, x, y, 0.0f); });
}

// The switch goes to the renderer current at the time of the call, not to a global setting, so
// another window's renderer is not affected by this call.
void ofEnableBatching() {
    withRenderer("ofEnableBatching()", ignored, [](ofBaseRenderer& r) { r.setBatching(true); });
}

void ofDisableBatching() {
    withRenderer("ofDisableBatching()", ignored, [](ofBaseRenderer& r) { r.setBatching(false); });
}

// Uses the silent lookup instead of askRenderer(): without a renderer nothing is being batched, so
// false is a true answer and needs no error entry.
bool ofIsBatching() {
    const ofBaseRenderer* renderer = of::priv::currentRenderer();
    return renderer && renderer->isBatching();
}

void ofFlush() {
    withRenderer("ofFlush()", ignored, [](ofBaseRenderer& r) { r.flush(); });
}
