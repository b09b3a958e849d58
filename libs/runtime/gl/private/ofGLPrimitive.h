#pragma once

// A run's primitive mode as GL's enum, for the back ends' draw calls; false
// for an unknown mode, which the callers refuse.

#include <GL/glew.h>

#include "ofVertexRun.h"

namespace of {
namespace priv {

inline bool glPrimitive(ofPrimitiveMode mode, GLenum& primitive) {
    static constexpr GLenum table[] = {GL_TRIANGLES,
                                       GL_TRIANGLE_STRIP,
                                       GL_TRIANGLE_FAN,
                                       GL_LINES,
                                       GL_LINE_STRIP,
                                       GL_LINE_LOOP,
                                       GL_POINTS,
                                       GL_LINES_ADJACENCY,
                                       GL_LINE_STRIP_ADJACENCY,
                                       GL_TRIANGLES_ADJACENCY,
                                       GL_TRIANGLE_STRIP_ADJACENCY,
                                       GL_PATCHES};
    const auto index = static_cast<unsigned>(mode);
    if (index >= sizeof(table) / sizeof(table[0])) {
        return false;
    }
    primitive = table[index];
    return true;
}

} // namespace priv
} // namespace of
