#pragma once

// One draw of vertices. Every drawable (shapes, meshes, strokes, paths,
// images, text, 3D primitives) ends in one of these, handed to the current
// renderer's draw(const ofVertexRun&); both GL back ends draw it, batched or
// at once. The arrays are only read during that call.
//
// What the run does not carry comes from the renderer's state at the call:
// the matrices, blend mode, depth test, line width, fill mode and, when
// `colors` is null, the style's colour.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ofColor.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

enum ofPrimitiveMode : int {
    OF_PRIMITIVE_TRIANGLES = 0,
    OF_PRIMITIVE_TRIANGLE_STRIP = 1,
    OF_PRIMITIVE_TRIANGLE_FAN = 2,
    OF_PRIMITIVE_LINES = 3,
    OF_PRIMITIVE_LINE_STRIP = 4,
    OF_PRIMITIVE_LINE_LOOP = 5,
    OF_PRIMITIVE_POINTS = 6,
    OF_PRIMITIVE_LINES_ADJACENCY = 7,
    OF_PRIMITIVE_LINE_STRIP_ADJACENCY = 8,
    OF_PRIMITIVE_TRIANGLES_ADJACENCY = 9,
    OF_PRIMITIVE_TRIANGLE_STRIP_ADJACENCY = 10,
    OF_PRIMITIVE_PATCHES = 11
};

struct ofVertexRun {
    ofPrimitiveMode mode = OF_PRIMITIVE_TRIANGLES;
    const ofVec3f* positions = nullptr;
    std::size_t vertexCount = 0;
    // Optional, vertexCount entries each; null when absent.
    // Per-vertex colours, 0 to 1, in place of the style's colour.
    const ofFloatColor* colors = nullptr;
    // 0 to 1 across the texture; read only with a texture.
    const ofVec2f* texCoords = nullptr;
    // For lighting; unit length expected.
    const ofVec3f* normals = nullptr;
    // Optional: the vertices in this order; null draws them in array order.
    const std::uint32_t* indices = nullptr;
    std::size_t indexCount = 0;
    // A GL_TEXTURE_2D texture name, 0 for none. Its texel is multiplied by
    // the colour (per-vertex or the style's), as tinting does.
    unsigned int texture = 0;
    // A hint for TRIANGLES whose indices are quads, 0 1 2 and 0 2 3 of every
    // four vertices in turn: a back end may draw them as quads. It is checked,
    // and ignored when the indices say otherwise.
    bool quads = false;
};

namespace of {
namespace priv {

// Grows `indices` to the quads pattern of ofVertexRun::quads for `quads`
// quads (0 1 2, 0 2 3 of every four vertices); what it holds already stays.
template <typename Index> void growQuadIndices(std::vector<Index>& indices, std::size_t quads) {
    if (indices.size() < quads * 6) {
        indices.reserve(quads * 6);
    }
    for (std::size_t q = indices.size() / 6; q < quads; ++q) {
        const auto v = static_cast<Index>(q * 4);
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<Index>(v + corner));
        }
    }
}

} // namespace priv
} // namespace of
