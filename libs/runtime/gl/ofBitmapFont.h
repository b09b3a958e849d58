#pragma once

// The built-in bitmap font: the public-domain "fixed" 8x13 font, Unicode-encoded, whose
// glyph table is generated at build time. A string is laid out as one textured quad per
// visible glyph and drawn with a single draw call, in the current colour and matrix.

#include <cstddef>
#include <string>
#include <vector>

class ofBitmapFont {
public:
    // Cell size in pixels; a line is one cell high, the baseline `ascent` below its top.
    static int glyphWidth();
    static int glyphHeight();
    static int ascent();
    // The glyph's rows from the top of its cell, one byte each, leftmost pixel in the high
    // bit; a code point the font lacks gets the empty box.
    static const unsigned char* glyphRows(char32_t codePoint);
    static bool hasGlyph(char32_t codePoint);

    // Text with (x, y) on the baseline at the left of the first glyph, y growing downwards.
    // Invalid UTF-8 bytes show U+FFFD; "\n" moves one cell down to x, "\t" to the next
    // multiple of 8 cells. Needs the drawing context current; the glyph atlas is made
    // there on first use and lives as long as that context.
    void draw(const std::string& text, float x, float y, float z);

    // Lays the text out as draw() does: returns the number of quads, whose
    // corners (x, y, z, four a quad, clockwise from the top left) and texture
    // coordinates (u, v) stay in vertices() and texCoords() until the next layout.
    std::size_t layout(const std::string& text, float x, float y, float z);
    const float* vertices() const { return quadVertices.data(); }
    const float* texCoords() const { return quadTexCoords.data(); }
    // The atlas for a core-profile context, made on first use: white with the
    // glyph's coverage as alpha.
    unsigned int coreAtlas();

private:
    void makeAtlas();
    std::vector<unsigned char> atlasCoverage() const;

    unsigned int atlasTexture = 0;
    unsigned int coreAtlasTexture = 0;
    // Reused from string to string: they only grow.
    std::vector<float> quadVertices;
    std::vector<float> quadTexCoords;
};
