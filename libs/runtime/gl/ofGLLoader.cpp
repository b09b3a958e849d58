#include "ofGLLoader.h"

#include <GL/glew.h>

#include <algorithm>

#include "ofLog.h"

namespace {
// The loader runs on behalf of the runner's start-up, whose module its entry keeps.
const char* const moduleName = "ofAppRunner";
} // namespace

bool of::priv::loadGLEntryPoints() {
    // Once per process: the entry points serve every later context too.
    static bool loaded = false;
    if (loaded) {
        return true;
    }
    glewExperimental = GL_TRUE;
    const GLenum err = glewInit();
    if (err != GLEW_OK) {
        ofLogError(moduleName) << "couldn't init GLEW: " << glewGetErrorString(err);
        return false;
    }
    // GLEW asks for extensions the old way, which a core profile refuses with an error.
    while (glGetError() != GL_NO_ERROR) {
    }
    loaded = true;
    return true;
}

void of::priv::getGLContextVersion(int& major, int& minor) {
    GLint value = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &value);
    major = value;
    value = 0;
    glGetIntegerv(GL_MINOR_VERSION, &value);
    minor = value;
    // GL 2.1 has no such query: read the version string instead.
    if (major == 0) {
        const std::string version = getGLVersionString();
        if (version.size() >= 3 && version[1] == '.') {
            major = version[0] - '0';
            minor = version[2] - '0';
        }
    }
    while (glGetError() != GL_NO_ERROR) {
    }
}

std::string of::priv::getGLVersionString() {
    const GLubyte* version = glGetString(GL_VERSION);
    return version ? reinterpret_cast<const char*>(version) : "";
}

int of::priv::getMaxDrawableSize() {
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    GLint renderbuffer = 0;
    // Core only from OpenGL 3.0: an older context may not know it.
    if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object || GLEW_EXT_framebuffer_object) {
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    }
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
