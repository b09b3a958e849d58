// The browser's side of the GLFW window: the canvas has no X server behind it.
// The declarations keep their desktop names so the window stays one source.
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include "ofAppGLFWWindowLinux.h"

namespace {

// The character of the key event being dispatched: the window library calls
// the key callback from inside the page's keydown handler, whose event names
// the character it types ("a", "A", "é") or the key ("Shift", "Escape").
// clang-format off
EM_JS(unsigned int, currentKeyEventCodePoint, (), {
    var e = (typeof window !== 'undefined') ? window.event : null;
    if (!e || typeof e.key !== 'string') return 0xFFFFFFFF;
    var chars = Array.from(e.key);
    if (chars.length !== 1) return 0xFFFFFFFF;
    return chars[0].codePointAt(0) >>> 0;
});
// clang-format on

} // namespace

of::priv::KeyModifiersLinux of::priv::keyModifiersLinux(int glfwMods) {
    KeyModifiersLinux held;
    held.shift = (glfwMods & GLFW_MOD_SHIFT) != 0;
    held.control = (glfwMods & GLFW_MOD_CONTROL) != 0;
    held.alt = (glfwMods & GLFW_MOD_ALT) != 0;
    held.super = (glfwMods & GLFW_MOD_SUPER) != 0;
    return held;
}

uint32_t of::priv::keyEventCodePointLinux(int, int) {
    return currentKeyEventCodePoint();
}

// The page reports keyboard changes with each event.
void of::priv::takeKeyboardChangesLinux() {}

// The canvas's size is known to the page without asking anyone.
void of::priv::framebufferSizeLinux(GLFWwindow* window, int& width, int& height) {
    glfwGetFramebufferSize(window, &width, &height);
}

void of::priv::followFramebufferSizeLinux(GLFWwindow*) {}
void of::priv::forgetFramebufferSizeLinux(GLFWwindow*) {}
void of::priv::framebufferResizeRequestedLinux(GLFWwindow*) {}
// The page's pixel ratio is the canvas's business; the window keeps 1.
float of::priv::contentScaleLinux(GLFWwindow*) {
    return 1.f;
}
void of::priv::followContentScaleLinux(GLFWwindow*, void (*)(GLFWwindow*, float, float)) {}
