#pragma once

// GL state calls both back ends make the same way.

#include <GL/glew.h>

#include "ofGraphicsConstants.h"

namespace of {
namespace priv {

void setCapabilityGL(GLenum capability, bool on);
// Blending as the style's mode asks; a value that is no mode makes no GL call.
void setBlendModeGL(ofBlendMode mode);
// The alpha channel to opaque everywhere, colour channels untouched.
void clearAlphaChannelGL();

} // namespace priv
} // namespace of
