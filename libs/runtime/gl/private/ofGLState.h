#pragma once

// GL state calls both back ends make the same way.

#include <GL/glew.h>

#include "ofGraphicsConstants.h"

namespace of {
namespace priv {

void setCapabilityGL(GLenum capability, bool on);
// Blending as the style's mode asks; a value that is no mode makes no GL call.
// Into a canvas the alpha channel accumulates as compositing does (source plus
// destination times one minus source alpha), so an opaque canvas stays opaque;
// the colour channels blend as on the window.
void setBlendModeGL(ofBlendMode mode, bool intoCanvas = false);
// glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), with a canvas's alpha as above.
void setAlphaBlendFuncGL(bool intoCanvas);
// The alpha channel to opaque everywhere, colour channels untouched.
void clearAlphaChannelGL();

} // namespace priv
} // namespace of
