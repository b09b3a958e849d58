#pragma once

// A glyph's outline as the font describes it: closed contours of lines and quadratic or
// cubic Bézier segments, in pixels with y down. Filled with the non-zero winding rule.

#include <vector>

#include "ofPolyline.h"
#include "ofVec2f.h"

struct ofTextOutlineCommand {
    enum Type : int { MOVE_TO = 0, LINE_TO = 1, QUAD_TO = 2, CUBIC_TO = 3, CLOSE = 4 };
    Type type = MOVE_TO;
    ofVec2f to;
    // Control points: cp1 for QUAD_TO, cp1 and cp2 for CUBIC_TO.
    ofVec2f cp1;
    ofVec2f cp2;
};

struct ofTextOutline {
    std::vector<ofTextOutlineCommand> commands;
    // Byte offset in the text of the character the glyph shows.
    std::size_t cluster = 0;

    // Each contour flattened, curves cut into `curveResolution` segments. One that ends
    // in CLOSE (every contour of a glyph) is a closed polyline, its start not repeated.
    std::vector<ofPolyline> getContours(int curveResolution = 8) const;
};
