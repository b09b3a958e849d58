#pragma once

// What the runner and the window leave to the platform. Who drives the frames: on the
// desktop the runner loops until the run ends; in the browser the page's animation frames
// do, since a loop that never returns would keep the page from ever showing a frame. And
// which GL a window gets.

namespace of {
namespace priv {

// True when the platform took over: it calls `pass` once per frame until `pass`
// answers false, and this returns at once. False when the caller is to loop itself.
bool runFramesFromPlatform(bool (*pass)());

// Turns the GL version a window asks for into the one its context gets: the desktop
// gives what is asked; the browser only has WebGL 2 (OpenGL ES 3.0), which the
// programmable renderer draws, so every window there gets 3.3.
void platformGLVersion(int& major, int& minor);

} // namespace priv
} // namespace of
