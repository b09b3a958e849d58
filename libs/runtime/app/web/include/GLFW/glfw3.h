#pragma once
// NOTE: a system header, so that the include_next below (a compiler extension) warns nowhere.
#pragma GCC system_header

// Emscripten's window library speaks an older GLFW 3: what the window uses
// from later versions is filled in here. A canvas has no decorations and
// reports no lock keys, so those calls change nothing.

#include_next <GLFW/glfw3.h>

#ifndef GLFW_LOCK_KEY_MODS
#define GLFW_LOCK_KEY_MODS 0x00033004
#endif

inline void glfwSetWindowAttrib(GLFWwindow*, int, int) {}

// Asked for the lock keys, the browser's window library logs an unknown mode.
inline void ofWebGLFWSetInputMode(GLFWwindow* window, int mode, int value) {
    if (mode != GLFW_LOCK_KEY_MODS) {
        glfwSetInputMode(window, mode, value);
    }
}
#define glfwSetInputMode ofWebGLFWSetInputMode
