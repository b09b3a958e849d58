#pragma once

// Free shapes, curves and stroke style for sketches, on the current renderer.
// Shapes fill under the style's winding rule (ofSetPolyMode) and curves use
// its curve resolution (ofSetCurveResolution); outlines are stroked with its
// width, joins and caps.

#include "ofGraphicsConstants.h"
#include "ofRectangle.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

// A shape of contours: vertices, Catmull-Rom curve vertices and Béziers, in any
// mix. ofNextContour starts another contour (a hole, under the odd rule);
// ofEndShape(true) closes the outline. A begin without an end, or an end
// without a begin, is reported and ignored.
void ofBeginShape();
void ofVertex(float x, float y, float z = 0);
void ofVertex(const ofVec3f& p);
void ofVertex(const ofVec2f& p);
void ofCurveVertex(float x, float y, float z = 0);
void ofCurveVertex(const ofVec3f& p);
void ofCurveVertex(const ofVec2f& p);
void ofBezierVertex(float cx1, float cy1, float cx2, float cy2, float x, float y);
void ofBezierVertex(const ofVec3f& cp1, const ofVec3f& cp2, const ofVec3f& to);
void ofBezierVertex(const ofVec2f& cp1, const ofVec2f& cp2, const ofVec2f& to);
void ofNextContour(bool close = false);
void ofEndShape(bool close = false);

// A cubic Bézier from p0 to p3 steered by p1 and p2, always as a line.
void ofDrawBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
void ofDrawBezier(const ofVec3f& p0, const ofVec3f& p1, const ofVec3f& p2, const ofVec3f& p3);
void ofDrawBezier(const ofVec2f& p0, const ofVec2f& p1, const ofVec2f& p2, const ofVec2f& p3);
// The Catmull-Rom span from p1 to p2, steered by p0 and p3, always as a line.
void ofDrawCurve(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
void ofDrawCurve(const ofVec3f& p0, const ofVec3f& p1, const ofVec3f& p2, const ofVec3f& p3);
void ofDrawCurve(const ofVec2f& p0, const ofVec2f& p1, const ofVec2f& p2, const ofVec2f& p3);

// Rectangles with rounded corners, placed by the rect mode; radii are clamped
// to half the shorter side.
void ofDrawRectRounded(float x, float y, float w, float h, float r);
void ofDrawRectRounded(float x, float y, float z, float w, float h, float r);
void ofDrawRectRounded(const ofVec3f& p, float w, float h, float r);
void ofDrawRectRounded(const ofVec2f& p, float w, float h, float r);
void ofDrawRectRounded(const ofRectangle& rect, float r);
void ofDrawRectRounded(const ofRectangle& rect, float topLeft, float topRight, float bottomRight,
                       float bottomLeft);

// Stroke style, kept in the style (pushed and popped with it).
void ofSetLineJoin(ofLineJoin join);
void ofSetLineCap(ofLineCap cap);
// In stroke widths; below 1 (or NaN) is refused.
void ofSetMiterLimit(float limit);
ofLineJoin ofGetLineJoin();
ofLineCap ofGetLineCap();
float ofGetMiterLimit();

// 2D forms of the primitives.
void ofDrawLine(const ofVec2f& p1, const ofVec2f& p2);
void ofDrawRectangle(const ofVec2f& p, float w, float h);
void ofDrawTriangle(const ofVec2f& p1, const ofVec2f& p2, const ofVec2f& p3);
void ofDrawCircle(const ofVec2f& p, float radius);
void ofDrawEllipse(const ofVec2f& p, float width, float height);
void ofTranslate(const ofVec2f& p);
