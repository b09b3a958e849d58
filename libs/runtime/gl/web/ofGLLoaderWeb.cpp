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

void of::priv::getGLContextVersion(int& major, int& minor) {
    GLint value = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &value);
    major = value;
    value = 0;
    glGetIntegerv(GL_MINOR_VERSION, &value);
    minor = value;
}

// WebGL 2 shaders are GLSL ES 3.00, which the desktop's 3.30 core shaders are apart
// from the version line and a default float precision.
const char* of::priv::shaderPreamble() {
    return "#version 300 es\nprecision highp float;\n";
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
