#pragma once

// Measures of text in the built-in 8x13 bitmap font, laid out as ofDrawBitmapString lays
// it out: (x, y) on the baseline at the left of the first glyph, "\n" one cell down,
// "\t" to the next multiple of 8 cells, one cell for every other code point (invalid
// UTF-8 bytes each count as one U+FFFD). The box is the cells the text covers, so centred
// labels stay put while their glyphs change.

#include <string>

#include "ofRectangle.h"

// Empty text gives an empty box at (x, y - ascent).
ofRectangle ofBitmapStringBoundingBox(const std::string& text, float x, float y);
float ofBitmapStringWidth(const std::string& text);
float ofBitmapStringHeight(const std::string& text);
