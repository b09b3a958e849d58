// WebGL reads only RGBA bytes without row-length or skip settings, and always
// from the canvas's drawing buffer (the frame being drawn).
#include "ofGLReadBack.h"

#include <GL/glew.h>

#include <cstring>

void of::priv::readFramebufferRgb(int width, int height, std::vector<unsigned char>& pixels) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    static std::vector<unsigned char> rgba;
    rgba.resize(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom.
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = rgba.data() + row * static_cast<std::size_t>(height - 1 - y);
        unsigned char* to = pixels.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            std::memcpy(to + x * 3, from + x * 4, 3);
        }
    }
}

// NOTE: WebGL has no glGetTexImage; textures are not read back there.
bool of::priv::readTextureRgba(unsigned int, TextureImage&) {
    return false;
}
