#pragma once

// Free drawing functions. Each forwards to the renderer of the window that
// is current at the moment of the call; all state lives in that renderer's
// style and matrices. Without a current renderer a call logs an error and
// does nothing (queries answer a neutral value).
//
// Coordinates are window pixels on the plane z = 0 unless a z is given,
// origin top-left, y down, after the current transformation. Colours given
// as ints are on the 0 to 255 scale and are not clamped. Angles in degrees.
//
// Bad arguments:
// - a size (width, height, radius) that is NaN or infinite logs an error and
//   draws nothing; a zero size has no area and draws nothing, silently;
// - a negative width or height extends the shape the other way from its
//   anchor, and a negative radius draws the circle of its magnitude;
// - translate, scale and rotate arguments that are NaN or infinite log an
//   error and leave the matrix as it was;
// - ofSetLineWidth with a width that is not a positive finite number, and
//   ofEnableBlendMode with a mode that is not an ofBlendMode, log an error
//   and leave the style as it was;
// - ofSetCircleResolution below 3 logs a warning and uses 3 (fewer points
//   make no circle); the renderer bounds the resolution from above;
// - ofSetStyle makes the same checks of the style's line width, circle
//   resolution and blend mode, keeping the current ones in place of bad ones;
// - a pop without a push, and a matrix push beyond what the renderer's stack
//   holds, log a warning and change nothing.

#include <string>

#include "ofBaseTypes.h"
#include "ofColor.h"
#include "ofCurrentRenderer.h"
#include "ofGraphicsBaseTypes.h"
#include "ofGraphicsConstants.h"
#include "ofMatrix4x4.h"
#include "ofRectangle.h"
#include "ofVec3f.h"

// Matrices. Transformations apply to what is drawn after them, the last
// given first.

void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);
void ofTranslate(const ofVec3f& p);
void ofScale(float xAmnt, float yAmnt, float zAmnt = 1);
void ofScale(const ofVec3f& p);
// About the z axis, clockwise on screen (y points down).
void ofRotate(float degrees);
void ofRotate(float degrees, float vecX, float vecY, float vecZ);
void ofRotateX(float degrees);
void ofRotateY(float degrees);
void ofRotateZ(float degrees);
void ofSetMatrixMode(ofMatrixMode mode);
void ofLoadIdentityMatrix();
void ofLoadMatrix(const ofMatrix4x4& m);
void ofLoadMatrix(const float* m);
void ofMultMatrix(const ofMatrix4x4& m);
void ofMultMatrix(const float* m);
void ofLoadViewMatrix(const ofMatrix4x4& m);
void ofMultViewMatrix(const ofMatrix4x4& m);
// Identity without a current renderer.
ofMatrix4x4 ofGetCurrentMatrix(ofMatrixMode mode);
ofMatrix4x4 ofGetCurrentOrientationMatrix();
ofMatrix4x4 ofGetCurrentViewMatrix();
ofMatrix4x4 ofGetCurrentNormalMatrix();

// Viewports and screen set-up. Sizes of -1 mean the whole window.

void ofPushView();
void ofPopView();
void ofViewport(ofRectangle viewport);
void ofViewport(float x = 0, float y = 0, float width = -1, float height = -1, bool vflip = true);
// The default screen: one unit per pixel on z = 0, origin top-left.
void ofSetupScreen();
void ofSetupScreenPerspective(float width = -1, float height = -1, float fov = 60, float nearDist = 0,
                              float farDist = 0);
void ofSetupScreenOrtho(float width = -1, float height = -1, float nearDist = -1, float farDist = 1);
ofRectangle ofGetCurrentViewport();
ofRectangle ofGetNativeViewport();
int ofGetViewportWidth();
int ofGetViewportHeight();
bool ofIsVFlipped();
void ofSetCoordHandedness(ofHandednessType handedness);
ofHandednessType ofGetCoordHandedness();

// Style. ofPushStyle saves the whole style (colour, background colour,
// fill, line width, resolutions, modes, blending, smoothing) and ofPopStyle
// restores it; at most 32 styles are kept.

void ofPushStyle();
void ofPopStyle();
// The default style without a current renderer.
ofStyle ofGetStyle();
void ofSetStyle(const ofStyle& style);

void ofFill();
void ofNoFill();
// OF_FILLED without a current renderer.
ofFillFlag ofGetFill();
void ofSetLineWidth(float lineWidth);
void ofSetCircleResolution(int resolution);
void ofSetCurveResolution(int resolution);
void ofSetPolyMode(ofPolyWindingMode mode);
// OF_RECTMODE_CORNER: (x, y) is the top-left corner; OF_RECTMODE_CENTER: the centre.
void ofSetRectMode(ofRectMode mode);
ofRectMode ofGetRectMode();
void ofSetDrawBitmapMode(ofDrawBitmapMode mode);
void ofEnableBlendMode(ofBlendMode blendMode);
void ofDisableBlendMode();
void ofEnableAlphaBlending();
void ofDisableAlphaBlending();
// Smooth outlines and lines.
void ofEnableSmoothing();
void ofDisableSmoothing();
// Multisampling, where the window has samples.
void ofEnableAntiAliasing();
void ofDisableAntiAliasing();
void ofEnableDepthTest();
void ofDisableDepthTest();

// Colour of what is drawn next; alpha 255 unless given.

// Inline (see the end of this file): these run once per shape in most sketches.
inline void ofSetColor(int r, int g, int b);
inline void ofSetColor(int r, int g, int b, int a);
inline void ofSetColor(const ofColor& color);
void ofSetColor(const ofColor& color, int a);
void ofSetColor(int gray);
// 0xRRGGBB, opaque.
void ofSetHexColor(int hexColor);

// Background: records the colour, clears at once, and every later frame
// starts with a clear to it while background auto is on.

void ofBackground(int brightness, int alpha = 255);
void ofBackground(int r, int g, int b, int a = 255);
void ofBackground(const ofColor& c);
// 0xRRGGBB.
void ofBackgroundHex(int hexColor, int alpha = 255);
// Records the background colour without clearing.
void ofSetBackgroundColor(int brightness, int alpha = 255);
void ofSetBackgroundColor(int r, int g, int b, int a = 255);
void ofSetBackgroundColor(const ofColor& c);
void ofSetBackgroundColorHex(int hexColor, int alpha = 255);
// The default grey (200, 200, 200) without a current renderer.
ofColor ofGetBackgroundColor();
// Off: frames are not cleared, so each draws over the last.
void ofSetBackgroundAuto(bool bAuto);
// True without a current renderer.
bool ofGetBackgroundAuto();

// Clearing now, without changing the recorded background colour; channels on
// the 0 to 255 scale, alpha 0 unless given.
void ofClear(float r, float g, float b, float a = 0);
void ofClear(float brightness, float a = 0);
void ofClear(const ofColor& c);
// Sets the alpha channel to opaque everywhere, leaving the colour channels.
void ofClearAlpha();

// Shapes, filled or outlined by the style.

void ofDrawLine(float x1, float y1, float x2, float y2);
void ofDrawLine(float x1, float y1, float z1, float x2, float y2, float z2);
void ofDrawLine(const ofVec3f& p1, const ofVec3f& p2);

// Placed by the rectangle mode.
void ofDrawRectangle(float x, float y, float w, float h);
void ofDrawRectangle(float x, float y, float z, float w, float h);
void ofDrawRectangle(const ofVec3f& p, float w, float h);
void ofDrawRectangle(const ofRectangle& r);

// Corners in the order given.
inline void ofDrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
void ofDrawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3);
void ofDrawTriangle(const ofVec3f& p1, const ofVec3f& p2, const ofVec3f& p3);

// Centred on (x, y); drawn with the circle resolution's number of segments.
void ofDrawCircle(float x, float y, float radius);
void ofDrawCircle(float x, float y, float z, float radius);
void ofDrawCircle(const ofVec3f& p, float radius);

// Centred on (x, y), with the full width and height.
void ofDrawEllipse(float x, float y, float width, float height);
void ofDrawEllipse(float x, float y, float z, float width, float height);
void ofDrawEllipse(const ofVec3f& p, float width, float height);

// Part of the circle of `radius` round (x, y) from angleBegin to angleEnd, in degrees, turning
// from +x towards +y: filled, a pie slice (the centre joined to both ends); as an outline, the arc
// alone. An end a whole turn from the beginning draws the whole circle, equal angles nothing.
// The circle resolution sets the segments of a whole turn; an arc takes its share of them.
void ofDrawArc(float x, float y, float radius, float angleBegin, float angleEnd);
void ofDrawArc(const ofVec3f& centre, float radius, float angleBegin, float angleEnd);

// UTF-8 text in the built-in 8x13 bitmap font and the current colour, (x, y) on the
// baseline at the left of the first glyph; "\n" starts a line one glyph height down,
// "\t" moves to the next multiple of 8 cells. Follows the current matrix.
void ofDrawBitmapString(const std::string& text, float x, float y);

// Batched drawing, off by default. While it is on, the current renderer
// collects consecutive shapes (lines, rectangles, triangles, circles,
// ellipses) with their colours in one vertex array and draws them with as
// few GL calls as the state allows. The frame is the same, pixel for pixel:
// whatever changes GL state other than the colour (matrices, viewport, fill
// mode, line width, blend mode, background and clear, text, ...) draws the
// pending shapes first, and so do the end of the frame and reading the
// screen back. ofGLRenderer.h lists every flush.
//
// The one rule: code that makes its own GL calls between drawing calls calls
// ofFlush() before them, so that what was drawn before reaches GL first.
void ofEnableBatching();
// Draws what is pending, then draws every call at once again.
void ofDisableBatching();
bool ofIsBatching();
// Draws whatever batched drawing is pending; nothing otherwise.
void ofFlush();

// Inline bodies. Where the current renderer offers its direct shortcut, a
// colour or a triangle is handed over without a call through the renderer
// interface; otherwise the renderer's own function is called, as for every
// other drawing call (an error entry without a renderer).

namespace of {
namespace priv {
void setColorThroughRenderer(int r, int g, int b);
void setColorThroughRenderer(int r, int g, int b, int a);
void setColorThroughRenderer(const ofColor& color);
void drawTriangleThroughRenderer(float x1, float y1, float x2, float y2, float x3, float y3);
} // namespace priv
} // namespace of

inline void ofSetColor(int r, int g, int b) {
    ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (!renderer || !renderer->directDraw.setColor(r, g, b, 255)) {
        of::priv::setColorThroughRenderer(r, g, b);
    }
}

inline void ofSetColor(int r, int g, int b, int a) {
    ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (!renderer || !renderer->directDraw.setColor(r, g, b, a)) {
        of::priv::setColorThroughRenderer(r, g, b, a);
    }
}

inline void ofSetColor(const ofColor& color) {
    ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (!renderer || !renderer->directDraw.setColor(color.r, color.g, color.b, color.a)) {
        of::priv::setColorThroughRenderer(color);
    }
}

inline void ofDrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (!renderer || !renderer->directDraw.drawTriangle(x1, y1, x2, y2, x3, y3)) {
        of::priv::drawTriangleThroughRenderer(x1, y1, x2, y2, x3, y3);
    }
}
