// WebGL 2's entry points are linked in, not loaded.
#include "ofGLLoader.h"

#include <GL/glew.h>

#include <algorithm>

bool of::priv::loadGLEntryPoints() {
    return true;
}

std::string of::priv::getGLVersionString() {
    const GLubyte* version = glGetString(GL_VERSION);
    return version ? reinterpret_cast<const char*>(version) : "";
}

int of::priv::getMaxDrawableSize() {
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    int size = 0;
    for (GLint v : {viewport[0], viewport[1], renderbuffer}) {
        if (v > 0) {
            size = size == 0 ? v : std::min(size, static_cast<int>(v));
        }
    }
    return size;
}

void of::priv::flushGL() {
    glFlush();
}
