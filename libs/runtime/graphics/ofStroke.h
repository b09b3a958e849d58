#pragma once

// Thick strokes as triangles: the same geometry on every back end and at any
// width, with miter, round or bevel joins and butt, round or square caps.

#include <cstddef>
#include <vector>

#include "ofGraphicsConstants.h"
#include "ofVec3f.h"

class ofBaseRenderer;
class ofStyle;

namespace of {
namespace priv {

struct StrokeStyle {
    float width = 1.f;
    ofLineJoin join = OF_LINE_JOIN_MITER;
    ofLineCap cap = OF_LINE_CAP_BUTT;
    // Longest miter, in stroke widths; a longer one is beveled.
    float miterLimit = 10.f;
};
StrokeStyle strokeStyleOf(const ofStyle& style);

// Appends the stroke of the line through `points` (the xy plane; each vertex
// keeps its z) to `triangles`, three vertices a triangle. Repeated and
// non-finite points are skipped; what is left of a single point is its cap
// (butt: nothing). Widths that are not above 0 or not finite give nothing.
// Joins meet their segments edge to edge; only a join whose inner corner would
// reach past half a neighbouring segment overlaps it.
void strokeToTriangles(const ofVec3f* points, std::size_t count, bool closed, const StrokeStyle& style,
                       std::vector<ofVec3f>& triangles);

// Draws the stroke in the renderer's style. On the fixed back end a stroke
// 1 pixel wide or less is a GL line strip (or loop), as its line drawing is.
void drawStroke(const ofBaseRenderer& renderer, const ofVec3f* points, std::size_t count, bool closed);

} // namespace priv
} // namespace of
