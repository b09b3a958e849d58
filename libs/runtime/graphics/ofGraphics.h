#pragma once

// Free drawing functions. Each forwards to the renderer of the window that
// is current at the moment of the call; all state lives in that renderer's
// style. Colours are on the 0 to 255 scale and are not clamped.

#include <string>

// Background brightness for r, g and b; clears at once, and every later
// frame starts with a clear to it while background auto is on.
void ofBackground(int brightness, int alpha = 255);
void ofSetColor(int r, int g, int b, int a = 255);
// Corners in window pixels on the plane z = 0, origin top-left, y down.
void ofDrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
// UTF-8 text in the built-in 8x13 bitmap font and the current colour, (x, y) on the
// baseline at the left of the first glyph; "\n" starts a line one glyph height down,
// "\t" moves to the next multiple of 8 cells. Follows the current matrix.
void ofDrawBitmapString(const std::string& text, float x, float y);
