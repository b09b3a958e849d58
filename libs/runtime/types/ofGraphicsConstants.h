#pragma once

// Fixed values: the renderer and the matrix stack switch on them, and some are handed on unchanged
// (winding rules to a tessellator, matrix modes as offsets from GL_MODELVIEW). Each has an int
// underlying type so that any int can be carried and is treated by the documented fallback.

enum ofFillFlag : int {
    OF_OUTLINE = 0,
    OF_FILLED = 1,
};

enum ofBlendMode : int {
    OF_BLENDMODE_DISABLED = 0,
    OF_BLENDMODE_ALPHA = 1,
    OF_BLENDMODE_ADD = 2,
    OF_BLENDMODE_SUBTRACT = 3,
    OF_BLENDMODE_MULTIPLY = 4,
    OF_BLENDMODE_SCREEN = 5,
};

// Anything other than CORNER anchors at the centre.
enum ofRectMode : int {
    OF_RECTMODE_CORNER = 0,
    OF_RECTMODE_CENTER = 1,
};

enum ofDrawBitmapMode : int {
    OF_BITMAPMODE_SIMPLE = 0,
    OF_BITMAPMODE_SCREEN = 1,
    OF_BITMAPMODE_VIEWPORT = 2,
    OF_BITMAPMODE_MODEL = 3,
    OF_BITMAPMODE_MODEL_BILLBOARD = 4,
};

// The tessellator's winding-rule numbers.
enum ofPolyWindingMode : int {
    OF_POLY_WINDING_ODD = 0,
    OF_POLY_WINDING_NONZERO = 1,
    OF_POLY_WINDING_POSITIVE = 2,
    OF_POLY_WINDING_NEGATIVE = 3,
    OF_POLY_WINDING_ABS_GEQ_TWO = 4,
};

// Left-handed whenever the vertical flip is on.
enum ofHandednessType : int {
    OF_LEFT_HANDED = 0,
    OF_RIGHT_HANDED = 1,
};

// Value m is the GL matrix mode GL_MODELVIEW + m.
enum ofMatrixMode : int {
    OF_MATRIX_MODELVIEW = 0,
    OF_MATRIX_PROJECTION = 1,
    OF_MATRIX_TEXTURE = 2,
};

// How a thick stroke turns a corner: a miter past the style's miter limit is drawn beveled.
enum ofLineJoin : int {
    OF_LINE_JOIN_MITER = 0,
    OF_LINE_JOIN_ROUND = 1,
    OF_LINE_JOIN_BEVEL = 2,
};

// How a thick open stroke ends: flush, with a half disc, or with a half square.
enum ofLineCap : int {
    OF_LINE_CAP_BUTT = 0,
    OF_LINE_CAP_ROUND = 1,
    OF_LINE_CAP_SQUARE = 2,
};
