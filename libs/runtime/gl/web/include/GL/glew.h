#pragma once

// The browser build's stand-in for the desktop loader's header: WebGL 2 is
// OpenGL ES 3.0, whose entry points Emscripten links directly, so there is
// nothing to load. The desktop declarations stay, so the shared sources
// compile unchanged; calls WebGL lacks link to stand-ins that log once.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

// Every ES 3.0 context has what these desktop versions and extensions add.
#define GLEW_VERSION_3_0 1
#define GLEW_VERSION_3_3 1
#define GLEW_ARB_framebuffer_object 1
#define GLEW_EXT_framebuffer_object 1

inline GLboolean glewGetExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (extension && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0) {
            return GL_TRUE;
        }
    }
    return GL_FALSE;
}
