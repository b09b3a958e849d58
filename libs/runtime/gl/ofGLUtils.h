#pragma once

// Questions about the running OpenGL implementation, and the GL constants
// for the runtime's drawing enumerations. The extension check needs a
// current context with GLEW initialised.

#include <memory>
#include <string>

#include "ofBaseTypes.h"

// The current window's renderer viewed as a GL renderer (sharing its
// ownership); empty when that renderer does not speak OpenGL.
std::shared_ptr<ofBaseGLRenderer> ofGetGLRenderer();

bool ofGLCheckExtension(std::string searchName);
bool ofGLSupportsNPOTTextures();
// Three digits, e.g. "120" for OpenGL 2.1 and "330" for 3.3.
std::string ofGLSLVersionFromGL(int major, int minor);

// Unknown values log an error and fall back to GL_FILL and GL_TRIANGLES.
int ofGetGLPolyMode(ofPolyRenderMode mode);
int ofGetGLPrimitiveMode(ofPrimitiveMode mode);

namespace of {
namespace priv {
// A GL context is current and a renderer draws into it: textures may be made.
bool glContextIsCurrent();
} // namespace priv
} // namespace of
