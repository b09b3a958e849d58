/*
 * Walks the text once as a grid of cells, then scales the widest line's columns and the line count
 * to pixels. The three public functions share this walk, so box, width and height agree.
 */
#include "ofBitmapFontMetrics.h"

#include <algorithm>

#include "ofBitmapFont.h"
#include "ofUtf8.h"

namespace {

constexpr int kTabCells = 8;

struct Extent {
    int columns = 0;
    int lines = 0;
};

Extent measure(const std::string& text) {
    Extent e;
    if (text.empty()) {
        return e;
    }
    e.lines = 1;
    int column = 0;
    for (std::size_t i = 0; i < text.size();) {
        // decodeUtf8() advances i itself; the loop has no step of its own.
        const char32_t c = of::priv::decodeUtf8(text, i);
        if (c == '\n') {
            column = 0;
            ++e.lines;
            continue;
        }
        // A tab at column 3 goes to (3 / 8 + 1) * 8 = 8, and one at column 8 to 16.
        column = c == '\t' ? (column / kTabCells + 1) * kTabCells : column + 1;
        e.columns = std::max(e.columns, column);
    }
    return e;
}

} // namespace

ofRectangle ofBitmapStringBoundingBox(const std::string& text, float x, float y) {
    const Extent e = measure(text);
    return ofRectangle(x, y - static_cast<float>(ofBitmapFont::ascent()),
                       static_cast<float>(e.columns * ofBitmapFont::glyphWidth()),
                       static_cast<float>(e.lines * ofBitmapFont::glyphHeight()));
}

float ofBitmapStringWidth(const std::string& text) {
    return static_cast<float>(measure(text).columns * ofBitmapFont::glyphWidth());
}

float ofBitmapStringHeight(const std::string& text) {
    return static_cast<float>(measure(text).lines * ofBitmapFont::glyphHeight());
}
