/*
 * Expands one-byte glyph coverage into white RGBA texels and sends them to a GL texture. The first
 * update and any change of size send the whole page; later ones send just the rows asked for. The
 * staging vector is a member, so its memory is reused between updates. An upload puts the caller's
 * texture binding and unpack settings back when it ends.
 */
#include "ofGlyphAtlasTexture.h"

#include <GL/glew.h>

#include <algorithm>

#include "ofLog.h"

namespace {
const char* const moduleName = "ofGlyphAtlasTexture";
}

namespace of {
namespace priv {

GlyphAtlasTexture::~GlyphAtlasTexture() {
    // NOTE: without a current context the call is a no-op in the dispatch layer, which is
    // what a font destroyed after its window needs.
    if (texture != 0) {
        glDeleteTextures(1, &texture);
    }
}

unsigned int GlyphAtlasTexture::update(const unsigned char* coverage, int w, int h, int rowBegin,
                                       int rowEnd) {
    if (w <= 0 || h <= 0) {
        return 0;
    }
    // New storage starts with undefined texels, so a remake overrides the caller's range and sends
    // all rows.
    const bool remake = texture == 0 || w != width || h != height;
    if (remake) {
        rowBegin = 0;
        rowEnd = h;
    }
    // Rows [-2, 5) of a page 4 high become [0, 4).
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, h);
    if (!remake && rowBegin >= rowEnd) {
        return texture;
    }
    const std::size_t rows = static_cast<std::size_t>(rowEnd - rowBegin);
    rgba.resize(rows * static_cast<std::size_t>(w) * 4);
    // The source skips to the first wanted row, while the staging copy starts at 0: with w 256 and
    // rowBegin 10, reading begins at byte 2560.
    const unsigned char* src = coverage + static_cast<std::size_t>(rowBegin) * static_cast<std::size_t>(w);
    for (std::size_t i = 0, n = rows * static_cast<std::size_t>(w); i < n; ++i) {
        rgba[i * 4] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = src[i];
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    GLint rowLength = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The staging rows are packed without gaps; a row length left by other code would make GL step
    // through them wrongly.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (remake) {
        // A change of size keeps the texture name and replaces just its storage.
        if (texture == 0) {
            glGenTextures(1, &texture);
        }
        if (texture == 0) {
            ofLogError(moduleName) << "update(): could not make a " << w << " x " << h << " glyph texture";
            return 0;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // Linear, so scaled and turned text stays smooth; glyphs keep a blank gap between them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        width = w;
        height = h;
    } else {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rowBegin, w, rowEnd - rowBegin, GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return texture;
}

} // namespace priv
} // namespace of
