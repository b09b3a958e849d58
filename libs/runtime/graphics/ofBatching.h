#pragma once

// Batched drawing, off by default. While it is on, the current renderer
// collects consecutive shapes (lines, rectangles, triangles, circles,
// ellipses) with their colours in one vertex array and draws them with as
// few GL calls as the state allows. The frame is the same, pixel for pixel:
// whatever changes GL state other than the colour (matrices, viewport, fill
// mode, line width, blend mode, background and clear, ...) draws the pending
// shapes first, and so do the end of the frame and ofSaveScreen. ofGLRenderer.h
// lists every flush.
//
// The one rule: code that makes its own GL calls between drawing calls calls
// ofFlush() before them, so that what was drawn before reaches GL first.

void ofEnableBatching();
// Draws what is pending, then draws every call at once again.
void ofDisableBatching();
bool ofIsBatching();
// Draws whatever batched drawing is pending; nothing otherwise.
void ofFlush();
