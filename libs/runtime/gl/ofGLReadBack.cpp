/*
 * Copies pixels out of GL into memory, either from the framebuffer or from a 2D texture. Both
 * functions work on the current context and wait for GL to finish drawing. They put back the read
 * buffer, pack settings and texture binding they change, so a caller can use them in mid-frame.
 * Only the framebuffer path turns the rows over; texture rows stay in GL's order.
 */
#include "ofGLReadBack.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

void of::priv::readFramebufferRgb(int width, int height, std::vector<unsigned char>& pixels) {
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    // Saved one by one: a core profile has no client attribute stack.
    const GLenum packNames[4] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,
                                 GL_PACK_SKIP_PIXELS};
    GLint pack[4] = {4, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        glGetIntegerv(packNames[i], &pack[i]);
    }
    // Rows must be packed without padding: at an alignment of 4, a row of 5 RGB pixels (15 bytes)
    // would take 16 and run past width * height * 3.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    for (int i = 0; i < 4; ++i) {
        glPixelStorei(packNames[i], pack[i]);
    }
    // GL's rows start at the bottom; files and the drawing convention start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    unsigned char* data = pixels.data();
    // Swapped in place from both ends: of 5 rows, 0 and 4, then 1 and 3, while row 2 stays. A
    // height of 0 or 1 swaps nothing.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(data + top * row, data + (top + 1) * row, data + bottom * row);
    }
}

bool of::priv::readTextureRgba(unsigned int texture, TextureImage& image) {
    // The order matters: glGetString() gives null without a current context, which is found out
    // before glIsTexture() needs one.
    if (texture == 0 || glGetString(GL_VERSION) == nullptr || !glIsTexture(texture)) {
        return false;
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0, filter = GL_LINEAR, pack = 4;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    // A texture without storage at level 0 reports a size of 0; `image` is then left untouched.
    const bool ok = width > 0 && height > 0;
    if (ok) {
        image.width = width;
        image.height = height;
        image.nearest = filter == GL_NEAREST;
        image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        glPixelStorei(GL_PACK_ALIGNMENT, pack);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return ok && glGetError() == GL_NO_ERROR;
}
