/*
 * Turns UTF-8 text into textured quads of a fixed-width bitmap font and draws them with
 * fixed-function OpenGL. A code point becomes an atlas index through a table search, and that
 * index picks both the cell that atlasCoverage() fills and the texture coordinates that layout()
 * computes, so the two must use the same cell arithmetic. layout() leaves its result in member
 * arrays that the next call overwrites. The two textures are made on first use, an alpha-only one
 * for draw() and an RGBA one from coreAtlas(), and both need a current GL context.
 */
#include "ofBitmapFont.h"

#include <GL/glew.h>

#include <algorithm>

#include "ofUtf8.h"

namespace {

// Generated into the build tree, so not a source header.
#include <ofBitmapFontGlyphs.inc>

static_assert(kGlyphWidth <= 8, "a glyph row is one byte");

// Drawn for code points the font lacks: an empty box inside the cell.
constexpr unsigned char kBoxRows[kGlyphHeight] = {0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42,
                                                  0x42, 0x42, 0x42, 0x7E, 0x00, 0x00};
constexpr int kTabCells = 8;

// Atlas: glyphs in rows of kAtlasColumns, each cell one blank pixel wider and taller so a
// scaled or rotated glyph never samples its neighbour. The box comes after the font's glyphs.
constexpr int kAtlasColumns = 64;
constexpr int kCellWidth = kGlyphWidth + 1;
constexpr int kCellHeight = kGlyphHeight + 1;
constexpr int kAtlasGlyphs = kGlyphCount + 1;
constexpr int kAtlasWidth = kAtlasColumns * kCellWidth;
// The division rounds up to whole rows: 64 cells need (64 + 63) / 64 = 1 row, 65 cells need 2.
constexpr int kAtlasHeight = (kAtlasGlyphs + kAtlasColumns - 1) / kAtlasColumns * kCellHeight;
constexpr int kBoxIndex = kGlyphCount;

// Index into the atlas: the font's glyph, or the box.
int glyphIndex(char32_t codePoint) {
    const char32_t* end = kGlyphCodePoints + kGlyphCount;
    // The binary search needs kGlyphCodePoints in ascending order, and a code point's position
    // there must match its entry in kGlyphRows.
    const char32_t* found = std::lower_bound(kGlyphCodePoints, end, codePoint);
    // lower_bound gives the first entry not below the code point, which may be a different one or
    // the end, so the end is ruled out before the entry is read.
    return found != end && *found == codePoint ? static_cast<int>(found - kGlyphCodePoints) : kBoxIndex;
}

// kBoxIndex is one past the font's last glyph, so it must never be used to index kGlyphRows.
const unsigned char* rowsOf(int index) {
    return index == kBoxIndex ? kBoxRows : kGlyphRows[index];
}

// Lets layout() leave out quads that would show nothing. The box has lit pixels, so a missing
// character still gets a quad.
bool isBlank(int index) {
    const unsigned char* rows = rowsOf(index);
    return std::all_of(rows, rows + kGlyphHeight, [](unsigned char r) { return r == 0; });
}

} // namespace

int ofBitmapFont::glyphWidth() {
    return kGlyphWidth;
}

int ofBitmapFont::glyphHeight() {
    return kGlyphHeight;
}

// Distance from the top of a glyph cell down to the y passed to layout().
int ofBitmapFont::ascent() {
    return kGlyphAscent;
}

// Gives one byte per row, top row first, with the leftmost pixel in the highest bit. A code point
// the font lacks yields the box, never null; hasGlyph() tells the two apart.
const unsigned char* ofBitmapFont::glyphRows(char32_t codePoint) {
    return rowsOf(glyphIndex(codePoint));
}

bool ofBitmapFont::hasGlyph(char32_t codePoint) {
    return glyphIndex(codePoint) != kBoxIndex;
}

std::vector<unsigned char> ofBitmapFont::atlasCoverage() const {
    std::vector<unsigned char> alpha(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
    for (int index = 0; index < kAtlasGlyphs; ++index) {
        // Index 70 lands in column 6 of row 1, so its cell starts at 6 * kCellWidth across and
        // kCellHeight down.
        const int left = index % kAtlasColumns * kCellWidth;
        const int top = index / kAtlasColumns * kCellHeight;
        const unsigned char* rows = rowsOf(index);
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                // The mask walks from the highest bit to the right: a row of 0x42 has its bits at
                // x = 1 and x = 6.
                if (rows[y] & (0x80 >> x)) {
                    alpha[static_cast<std::size_t>(top + y) * kAtlasWidth +
                          static_cast<std::size_t>(left + x)] = 255;
                }
            }
        }
    }
    return alpha;
}

void ofBitmapFont::makeAtlas() {
    const std::vector<unsigned char> alpha = atlasCoverage();
    // The two pushes keep the caller's texture binding and unpack settings, which the calls below
    // change.
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A row length left over from the caller would make GL step wrongly through the tightly packed
    // rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, kAtlasWidth, kAtlasHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 alpha.data());
    glPopClientAttrib();
    glPopAttrib();
}

// The first call builds the texture and leaves 0 bound on the active texture unit; later calls
// return the stored name without touching GL.
unsigned int ofBitmapFont::coreAtlas() {
    if (coreAtlasTexture != 0) {
        return coreAtlasTexture;
    }
    // White with the coverage as alpha: core profiles have no alpha-only format, and
    // WebGL has no swizzle to make one of a red texture.
    const std::vector<unsigned char> coverage = atlasCoverage();
    // Everything starts at 255, so only alpha remains to be written: coverage byte 5 goes to
    // rgba[23].
    std::vector<unsigned char> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[4 * i + 3] = coverage[i];
    }
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGenTextures(1, &coreAtlasTexture);
    glBindTexture(GL_TEXTURE_2D, coreAtlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasWidth, kAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glBindTexture(GL_TEXTURE_2D, 0);
    return coreAtlasTexture;
}

// Returns the number of quads written; only that many are valid, as the arrays may hold leftovers
// of a longer text. A quad takes four vertices of three floats and four texture coordinates of
// two.
std::size_t ofBitmapFont::layout(const std::string& text, float x, float y, float z) {
    // At most one quad per byte: size the arrays once for this length.
    const std::size_t needed = text.size() * 4;
    // Both arrays grow together and never shrink, so checking one is enough.
    if (quadVertices.size() < needed * 3) {
        quadVertices.resize(needed * 3);
        quadTexCoords.resize(needed * 2);
    }
    std::size_t quads = 0;
    int column = 0;
    float top = y - static_cast<float>(kGlyphAscent);
    for (std::size_t i = 0; i < text.size();) {
        // This call must move i past the bytes it reads, as the loop has no increment of its own;
        // taking at least one byte each time also keeps the quads within the arrays.
        const char32_t codePoint = of::priv::decodeUtf8(text, i);
        if (codePoint == '\n') {
            column = 0;
            top += static_cast<float>(kGlyphHeight);
            continue;
        }
        if (codePoint == '\t') {
            // Moves to the next multiple of 8, always by at least one cell: column 3 goes to 8,
            // column 8 to 16.
            column = (column / kTabCells + 1) * kTabCells;
            continue;
        }
        const int index = glyphIndex(codePoint);
        const float left = x + static_cast<float>(column * kGlyphWidth);
        // Advances before the blank test, so a space still takes up its width.
        ++column;
        if (isBlank(index)) {
            continue;
        }
        const float x0 = left;
        const float x1 = left + static_cast<float>(kGlyphWidth);
        const float y0 = top;
        const float y1 = top + static_cast<float>(kGlyphHeight);
        // Index 70 starts at column 6 of 64, so u0 is 0.09375. u1 and v1 add the glyph size, not
        // the cell size, to leave out the blank pixel.
        const float u0 = static_cast<float>(index % kAtlasColumns * kCellWidth) / kAtlasWidth;
        const float u1 = u0 + static_cast<float>(kGlyphWidth) / kAtlasWidth;
        const float v0 = static_cast<float>(index / kAtlasColumns * kCellHeight) / kAtlasHeight;
        const float v1 = v0 + static_cast<float>(kGlyphHeight) / kAtlasHeight;
        float* v = quadVertices.data() + quads * 12;
        // Corners run top left, top right, bottom right, bottom left, with y growing downwards; uv
        // below must keep this order or the glyph is twisted.
        const float corners[12] = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
        std::copy(corners, corners + 12, v);
        float* t = quadTexCoords.data() + quads * 8;
        const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        std::copy(uv, uv + 8, t);
        ++quads;
    }
    return quads;
}

void ofBitmapFont::draw(const std::string& text, float x, float y, float z) {
    const std::size_t quads = layout(text, x, y, z);
    // Empty or all-blank text ends here, before any GL call.
    if (quads == 0) {
        return;
    }
    if (atlasTexture == 0) {
        makeAtlas();
    }
    // Texture, alpha test and fill are this draw's alone: everything returns as it was.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // The current colour tints the text: the alpha-only texture leaves its red, green and blue
    // alone and scales its alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Only lit glyph pixels touch the framebuffer, with or without blending.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointers address the member arrays directly, which holds only while no buffer is bound
    // to GL_ARRAY_BUFFER.
    glVertexPointer(3, GL_FLOAT, 0, quadVertices.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, quadTexCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads * 4));
    glPopClientAttrib();
    glPopAttrib();
}
