#pragma once

#include "ofColor.h"
#include "ofGraphicsConstants.h"

// The drawing style a renderer keeps, saves and restores. Copied field by field; owns nothing.
class ofStyle {
public:
    ofStyle() { backgroundColor.set(200, 200, 200, ofColor::limit()); }
    virtual ~ofStyle() {}

    ofColor color;
    ofColor backgroundColor;
    ofPolyWindingMode polyMode = OF_POLY_WINDING_ODD;
    ofRectMode rectMode = OF_RECTMODE_CORNER;
    bool filled = true;
    ofDrawBitmapMode bitmapTextMode = OF_BITMAPMODE_MODEL_BILLBOARD;
    ofBlendMode blendMode = OF_BLENDMODE_ALPHA;
    bool lineSmoothing = false;
    int circleResolution = 20;
    int sphereResolution = 20;
    int curveResolution = 20;
    float lineWidth = 1.0f;
    ofLineJoin lineJoin = OF_LINE_JOIN_MITER;
    ofLineCap lineCap = OF_LINE_CAP_BUTT;
    // Longest miter, in stroke widths, before a join is beveled instead.
    float miterLimit = 10.0f;
};
