#pragma once

// The X11 side of the GLFW window, private to the runtime: what GLFW does not
// tell about a key event. No X11 type appears here.

#include <cstdint>

namespace of {
namespace priv {

// Modifiers GLFW reported with a key event.
struct KeyModifiersLinux {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
};

// The GLFW modifier bits of a key event as X modifiers.
KeyModifiersLinux keyModifiersLinux(int glfwMods);

// The Unicode code point of the character the key event of X key code
// `scancode` (GLFW's scancode is the X key code) produces with the
// modifiers GLFW reported, or 0xFFFFFFFF when it produces none.
uint32_t keyEventCodePointLinux(int scancode, int glfwMods);

// X modifier state and layout group to look a key event up with: the event's
// modifiers over the keyboard's current group, locks and AltGr.
unsigned int keyStateLinux(void* x11Display, const KeyModifiersLinux& held);

// Unicode code point of the character that X key code `keycode` produces in
// modifier state `state` (Control does not turn letters into control codes),
// or 0xFFFFFFFF when it produces none.
uint32_t keyCodePointLinux(void* x11Display, int keycode, unsigned int state);

} // namespace priv
} // namespace of
