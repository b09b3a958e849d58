#pragma once

// How the GLFW window translates window-system input: GLFW keys to the
// runtime's key codes, and screen coordinates to oriented framebuffer pixels.

#include "ofWindowSettings.h"

namespace of {
namespace priv {

// The runtime's key code for a GLFW key: the key table's code, else the
// character the key event produces, else OF_KEY_WITHOUT_CHARACTER plus the
// scancode, so that every physical key counts on its own.
int systemKeyCode(int glfwKey, int scancode, unsigned int codepoint);

// Orientation mapping of pointer coordinates; w and h are pixels.
void rotateMouseXY(ofOrientation orientation, int w, int h, double& x, double& y);

// A pointer position in screen coordinates as the program sees it: scaled to
// framebuffer pixels first, so that the orientation mapping works in the unit
// of the window's pixel size w and h, then truncated.
void pointerToPixels(ofOrientation orientation, int w, int h, float pixelScale, double x, double y, int& px,
                     int& py);

// Scroll offsets are directions, not positions: they turn with the
// orientation but are not mirrored about the window size.
void rotateScrollXY(ofOrientation orientation, double& dx, double& dy);

} // namespace priv
} // namespace of
