#pragma once

// The renderer handle of the current window, as the drawing front end and the
// GL queries reach it: the main loop points it at a window's handle whenever
// that window becomes current and clears it when none is, so a drawing call
// costs a load instead of a walk through the main loop.

#include <memory>

class ofBaseRenderer;
class ofBaseGLRenderer;

namespace of {
namespace priv {

// Read inline: every drawing call starts here.
extern std::shared_ptr<ofBaseRenderer>* currentRendererHandleValue;

// Null when no window is current. Points into the window, so it follows a
// renderer the window replaces.
inline std::shared_ptr<ofBaseRenderer>* currentRendererHandle() {
    return currentRendererHandleValue;
}
void setCurrentRendererHandle(std::shared_ptr<ofBaseRenderer>* handle);

// The current renderer, or null when no window is current or it has none.
inline ofBaseRenderer* currentRenderer() {
    std::shared_ptr<ofBaseRenderer>* handle = currentRendererHandle();
    return handle ? handle->get() : nullptr;
}

// The current renderer if it is a GL one; otherwise null, with an error entry
// of `module` saying that `caller` was ignored.
ofBaseGLRenderer* currentGLRenderer(const char* module, const char* caller);

} // namespace priv
} // namespace of
