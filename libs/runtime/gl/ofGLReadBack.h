#pragma once

// Reading the framebuffer of the current GL context back into memory.

#include <vector>

namespace of {
namespace priv {

// The colour buffer of the current context, `width` x `height` from its bottom-left
// corner, as 8-bit RGB with rows from the top. Reads the back buffer of a double-buffered
// framebuffer, else the front one; `pixels` must hold width * height * 3 bytes.
void readFramebufferRgb(int width, int height, std::vector<unsigned char>& pixels);

// A GL_TEXTURE_2D texture's level 0 as 8-bit RGBA, rows as uploaded (the first row is
// texture coordinate v = 0), and whether it is magnified with GL_NEAREST. False when no GL
// context is current, the name is no texture, or the platform cannot read textures back.
struct TextureImage {
    int width = 0;
    int height = 0;
    bool nearest = false;
    std::vector<unsigned char> rgba;
};
bool readTextureRgba(unsigned int texture, TextureImage& image);

} // namespace priv
} // namespace of
