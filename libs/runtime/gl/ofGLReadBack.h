#pragma once

// Reading the framebuffer of the current GL context back into memory.

#include <vector>

namespace of {
namespace priv {

// The colour buffer of the current context, `width` x `height` from its bottom-left
// corner, as 8-bit RGB with rows from the top. Reads the back buffer of a double-buffered
// framebuffer, else the front one; `pixels` must hold width * height * 3 bytes.
void readFramebufferRgb(int width, int height, std::vector<unsigned char>& pixels);

} // namespace priv
} // namespace of
