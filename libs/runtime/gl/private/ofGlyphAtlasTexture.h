#pragma once

// The GL side of one glyph atlas page: an RGBA texture whose colour is white and whose
// alpha is the glyph coverage, so it tints the same on the fixed and the core back ends
// (the core profile has no alpha-only or luminance formats). Made and updated on the
// drawing thread with the context current.

#include <cstddef>
#include <vector>

namespace of {
namespace priv {

class GlyphAtlasTexture {
public:
    GlyphAtlasTexture() = default;
    ~GlyphAtlasTexture();
    GlyphAtlasTexture(const GlyphAtlasTexture&) = delete;
    GlyphAtlasTexture& operator=(const GlyphAtlasTexture&) = delete;

    // Brings rows [rowBegin, rowEnd) of the coverage (width x height bytes, top row first)
    // into the texture, making it at that size first if needed. Returns the texture name,
    // 0 when GL could not make one.
    unsigned int update(const unsigned char* coverage, int width, int height, int rowBegin, int rowEnd);
    unsigned int name() const { return texture; }

private:
    unsigned int texture = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

} // namespace priv
} // namespace of
