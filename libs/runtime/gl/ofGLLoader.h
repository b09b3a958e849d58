#pragma once

// The OpenGL entry points and the context's own description, for the window
// that owns the context. Every call needs that context current.

#include <string>

namespace of {
namespace priv {

// Loads the entry points the first time it succeeds and only then; false,
// with an error entry, when loading fails (the next window tries again).
bool loadGLEntryPoints();

// The context's GL_VERSION string, or "" when it has none.
std::string getGLVersionString();
// The current context's version as GL reports it.
void getGLContextVersion(int& major, int& minor);

// What every shader of the programmable back end starts with: the GLSL dialect's version
// line, and the default precision where the dialect needs one.
const char* shaderPreamble();

// The largest framebuffer side the implementation can draw: the smaller of
// its maximum viewport and renderbuffer sizes, or 0 when it tells neither.
int getMaxDrawableSize();

// Whether the context has this entry point: the desktop's are pointers, null until loaded
// or where the driver lacks them; the browser's are linked functions, always there.
template <typename Function> bool hasGLEntry(Function* entry) {
    return entry != nullptr;
}

// Hands the queued commands to the implementation (single-buffered drawing).
void flushGL();

} // namespace priv
} // namespace of
