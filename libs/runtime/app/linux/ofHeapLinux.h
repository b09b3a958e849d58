#pragma once

// How the C library's heap behaves between frames.

namespace of {
namespace priv {

// Keeps freed heap for the next frame instead of handing it back to the system:
// the GL driver frees and reallocates its vertex storage every frame, and
// glibc's default trimming turned that into page faults costing a quarter of a
// frame. A GLIBC_TUNABLES naming a malloc setting is the user's choice and is
// left alone. Called once by ofInit.
void keepHeapForFramesLinux();

} // namespace priv
} // namespace of
